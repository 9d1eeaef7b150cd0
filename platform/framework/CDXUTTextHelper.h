#pragma once
// Lines of text drawn with a D3DX font and sprite, one under the other from an insertion point.

#include "d3dx9/D3DXMath.h"
#include "win32/WinTypes.h"

class ID3DXFont;
class ID3DXSprite;

class CDXUTTextHelper
{
public:
    // A helper drawing with font and sprite (neither owned), white, at (0, 0), moving lineHeight per line.
    CDXUTTextHelper(ID3DXFont* font, ID3DXSprite* sprite, int lineHeight);
    virtual ~CDXUTTextHelper() = default;

    // Moves the insertion point to (x, y), pixels from the top left.
    void SetInsertionPos(int x, int y);

    // Sets the colour of the lines drawn from now on.
    void SetForegroundColor(const D3DXCOLOR& colour);

    // Draws text with the font, through the sprite's batch (the font's own when null), in the colour at the
    // insertion point and moves the point down one line; E_INVALIDARG without a font, E_FAIL when nothing drew.
    HRESULT DrawTextLine(const WCHAR* text);

    // DrawTextLine of text formatted like Windows' wide printf, cut to 512 characters.
    HRESULT DrawFormattedTextLine(const WCHAR* format, ...);

    // Draws text into rect with the DT_* flags and moves the insertion point down one line.
    HRESULT DrawTextLine(RECT& rect, DWORD flags, const WCHAR* text);

    ID3DXFont* m_pFont;
    ID3DXSprite* m_pSprite;
    D3DXCOLOR m_clr;
    POINT m_pt;
    int m_nLineHeight;
};
