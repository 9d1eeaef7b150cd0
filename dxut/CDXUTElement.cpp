/*
 * The setters fill in an element's sprite and font settings, and Refresh drops the current colours
 * to the hidden state for later blending.
 */
#include "dxut/CDXUTElement.h"

void CDXUTElement::SetTexture(UINT texture, const RECT* prcTexture, D3DCOLOR defaultTextureColor)
{
    iTexture = texture;
    // Null gives an empty source rectangle.
    rcTexture = prcTexture ? *prcTexture : RECT{ 0, 0, 0, 0 };
    TextureColor.Init(defaultTextureColor);
}

void CDXUTElement::SetFont(UINT font, D3DCOLOR defaultFontColor, DWORD textFormat)
{
    iFont = font;
    dwTextFormat = textFormat;
    FontColor.Init(defaultFontColor);
}

void CDXUTElement::Refresh()
{
    TextureColor.Current = D3DXCOLOR(TextureColor.States[DXUT_STATE_HIDDEN]);
    FontColor.Current = D3DXCOLOR(FontColor.States[DXUT_STATE_HIDDEN]);
}
