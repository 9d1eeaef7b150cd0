#pragma once
// One line of text of the text module, drawn through the framework's text helper with one of the module's
// fonts and its sprite, which the module hands it before every draw.

#include <sstream>
#include <string>

#include "core/Types.h"
#include "framework/CDXUTTextHelper.h"

class TextItem : public CDXUTTextHelper
{
public:
    // An empty white line of font fontIndex at (x, y), no font or sprite yet, line height 0.
    TextItem(int fontIndex, int x, int y);

    // Moves the line's top left to (x, y), pixels from the window's top left.
    void SetPosition(int x, int y) { SetInsertionPos(x, y); }

    // Sets the colour, each channel 0 to 1.
    void SetColour(float r, float g, float b, float a) { SetForegroundColor(D3DXCOLOR(r, g, b, a)); }

    // Sets the text from 8-bit text.
    void SetText(const std::string& text);

    // Sets the text from what the stream holds; the stream keeps it.
    void SetTextFromStream(std::ostringstream& stream) { SetText(stream.str()); }

    // The text as it is drawn.
    const std::wstring& GetText() const { return m_text; }

    // The index of the module's font that draws the line.
    int GetFontIndex() const { return m_fontIndex; }

    // A dead floating line is deleted by the module's next Render.
    bool IsDead() const { return m_dead != 0; }
    void SetDead() { m_dead = 1; }

    // Draws the text at the position in the colour with the font and sprite last handed over.
    void Draw() { DrawTextLine(m_text.c_str()); }

private:
    u8 m_dead = 0;
    s32 m_fontIndex;
    std::wstring m_text;
};
