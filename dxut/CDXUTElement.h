#pragma once
// One drawable part of a control: a rectangle of a skin texture, a font and text format, and the blended
// colours of the sprite and the text. Plain value, copied by assignment.

#include "d3dx9/D3DXFont.h"
#include "dxut/DXUTBlendColor.h"

class CDXUTElement
{
public:
    // Sets the texture number and source rectangle; the sprite colours start from defaultColor.
    void SetTexture(UINT texture, const RECT* prcTexture, D3DCOLOR defaultTextureColor = 0xFFFFFFFF);

    // Sets the font number and text format; the text colours start from defaultColor.
    void SetFont(UINT font, D3DCOLOR defaultFontColor = 0xFFFFFFFF, DWORD textFormat = DT_CENTER | DT_VCENTER);

    // Puts both current colours at their hidden colour, so the owner fades in again.
    void Refresh();

    UINT iTexture;          // number in the owning dialog's texture table
    UINT iFont;             // number in the owning dialog's font table
    DWORD dwTextFormat;     // DT_* flags of DrawText
    RECT rcTexture;         // source rectangle in texture pixels
    DXUTBlendColor TextureColor;
    DXUTBlendColor FontColor;
};
