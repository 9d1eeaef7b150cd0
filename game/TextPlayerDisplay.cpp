/*
 * Puts the players' heads-up lines and messages on screen through the Text singleton. The index
 * AddLine returns is the handle for SetLine and MoveLine, which look the line up anew on every
 * call and so hold no pointer into the module.
 */
#include "game/TextPlayerDisplay.h"

#include "framework/DXUT.h"
#include "scene/Text.h"
#include "scene/TextItem.h"

namespace {

const int kHudFont = 0;
const int kDefaultWidth = 1024;

}

int TextPlayerDisplay::AddLine(int x, int y, float r, float g, float b, float a)
{
    TextItem line(kHudFont, x, y);
    line.SetColour(r, g, b, a);
    return Text::Instance()->AddStaticText(line);
}

void TextPlayerDisplay::SetLine(int index, const std::string& text)
{
    if (TextItem* line = Text::Instance()->GetStaticText(index))
        line->SetText(text);
}

void TextPlayerDisplay::MoveLine(int index, int x, int y)
{
    if (TextItem* line = Text::Instance()->GetStaticText(index))
        line->SetPosition(x, y);
}

void TextPlayerDisplay::AddFloatingText(const std::string& text, int x, int y0, int y1, float duration)
{
    Text::Instance()->AddFloatingText(text, x, y0, y1, duration);
}

int TextPlayerDisplay::BackBufferWidth()
{
    const D3DSURFACE_DESC* backBuffer = DXUTGetBackBufferSurfaceDesc();
    // A back buffer of width 0 counts as none, so a layout never gets a width of zero.
    return backBuffer && backBuffer->Width ? int(backBuffer->Width) : kDefaultWidth;
}

void TextPlayerDisplay::ShowSprite(const std::string&, bool)
{
}
