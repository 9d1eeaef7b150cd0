#pragma once
// Moves a floating text line from y0 to y1 and fades its alpha out one step per frame, then marks it dead.

#include "core/Process.h"
#include "d3dx9/D3DXMath.h"

class TextItem;

class TextFadeProcess : public Process
{
public:
    // Steps that take item from colour from and y0 to colour to and y1 in duration units (frames for this
    // fade, seconds for the notifying one); a duration of 0 or less moves and fades nothing and ends at once.
    TextFadeProcess(TextItem* item, const D3DXCOLOR& from, const D3DXCOLOR& to, int y0, int y1, float duration);

    // One step of y and alpha per call whatever the frame time, while the clock adds the frame time; when the
    // clock reaches the duration the item is marked dead and the process ends.
    bool Update(float elapsedSeconds) override;

protected:
    // Moves the item's y to the position, truncated toward zero.
    void PlaceItem();

    // Adds delta to the item's alpha, kept within 0 to 1 so that a faded text stays faded.
    void FadeItem(float delta);

    D3DXCOLOR m_colourStep;   // per duration unit; only the alpha is applied
    float m_positionY;
    float m_stepY;
    float m_clock = 0.0f;
    float m_duration;
    TextItem* m_item;         // owned by the text module
};
