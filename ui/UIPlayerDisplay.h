#pragma once
// The players' display with the interface's part answered: the width is the UI manager's back buffer, and the
// connection, lag and disconnection icons are its screen sprites.

#include "game/TextPlayerDisplay.h"

class UIPlayerDisplay : public TextPlayerDisplay
{
public:
    // UIState::m_backBufferWidth.
    int BackBufferWidth() override;

    // Shows or hides the screen sprite of that image; nothing for an image the screens do not have.
    void ShowSprite(const std::string& textureName, bool visible) override;
};
