#pragma once
// The fade of "Game Over!": moves and fades by the frame time and, when it ends, tells its owner (the user
// interface returns to the title screen then). The faded line stays in the module's list.

#include <functional>

#include "scene/TextFadeProcess.h"

class TextFadeNotifyProcess : public TextFadeProcess
{
public:
    // A fade over duration seconds that calls finished (may be empty) when it ends.
    TextFadeNotifyProcess(TextItem* item, const D3DXCOLOR& from, const D3DXCOLOR& to, int y0, int y1,
                          float duration, std::function<void()> finished);

    // Moves y and alpha by the frame time's share of the way; at the end calls the notice and stops,
    // leaving the item alive.
    bool Update(float elapsedSeconds) override;

private:
    std::function<void()> m_finished;
};
