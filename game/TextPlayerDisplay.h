#pragma once
// The players' display over the text module: heads-up lines are its static lines, messages its floating ones,
// and the width is the framework's back buffer. Connection icons belong to the interface's screen sprites,
// which this display does not have: the interface derives from it and shows them.

#include "game/PlayerDisplay.h"

class TextPlayerDisplay : public PlayerDisplay
{
public:
    // Adds a static line of font 0 at (x, y) in the colour to the text module; returns its index.
    int AddLine(int x, int y, float r, float g, float b, float a) override;

    // Rewrites the static line; nothing for an index the module does not have.
    void SetLine(int index, const std::string& text) override;

    // Moves the static line; nothing for an index the module does not have.
    void MoveLine(int index, int x, int y) override;

    // Text::AddFloatingText.
    void AddFloatingText(const std::string& text, int x, int y0, int y1, float duration) override;

    // The back buffer's width, or the window's 1024 before there is one.
    int BackBufferWidth() override;

    // Does nothing: the interface's screen sprites show the icons.
    void ShowSprite(const std::string& textureName, bool visible) override;
};
