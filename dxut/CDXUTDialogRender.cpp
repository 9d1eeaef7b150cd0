// Drawing of the dialog: the background gradient, the caption and the controls, with the resource
// manager's sprite and fonts and a state block around it all.

#include <cwchar>

#include "d3d9/d3d9.h"
#include "d3dx9/D3DXSprite.h"
#include "dxut/CDXUTControl.h"
#include "dxut/CDXUTDialog.h"
#include "dxut/DXUTRect.h"
#include "framework/DXUT.h"

namespace {

// OnRender turns the depth test off, so this value does not order anything; it only has to lie
// within the 0 to 1 depth range.
const float kScreenZ = 0.5f;
// A reciprocal w of 1 marks the positions as already transformed: x and y are taken as screen
// pixels, without perspective.
const float kScreenRhw = 1.0f;

// The caption text starts this far right of the bar's left edge.
const LONG kCaptionTextIndent = 5;

DXUT_SCREEN_VERTEX ScreenVertex(float x, float y, D3DCOLOR color)
{
    return DXUT_SCREEN_VERTEX{ x, y, kScreenZ, kScreenRhw, color, 0.0f, 0.0f };
}

// Colour and alpha both come from the vertex alone, so the untextured background can be drawn
// whatever texture is bound. Note that colour uses argument 2 and alpha argument 1.
void SetStageDiffuseOnly(IDirect3DDevice9* device)
{
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
}

// Multiplies texture by vertex colour, which is how an element's blend colour tints and fades its
// skin cell. It also leaves argument 2 of both operations at the diffuse colour, and DrawRect
// relies on that.
void SetStageModulate(IDirect3DDevice9* device)
{
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
}

} // namespace

// Dialog coordinates start below the caption bar. With m_y at 100 and a caption 18 high, y 0
// becomes 118, and the caption's own y of -18 becomes 100, the top of the dialog.
RECT CDXUTDialog::ToScreen(const RECT& rc) const
{
    return DXUTRectOffset(rc, m_x, m_y + (m_bCaption ? m_nCaptionHeight : 0));
}

HRESULT CDXUTDialog::OnRender(float fElapsedTime)
{
    // The refresh comes before the visibility test, so a hidden dialog takes part too. The time is
    // stamped first, and the test then stays false until s_fTimeRefresh moves past it.
    if (m_fTimeLastRefresh < s_fTimeRefresh) {
        m_fTimeLastRefresh = DXUTGetTime();
        Refresh();
    }
    if (!m_bVisible)
        return S_OK;

    CDXUTDialogResourceManager* manager = DXUTGetGlobalDialogResourceManager();
    IDirect3DDevice9* device = manager->m_pd3dDevice;
    // Capture records the device's present state into the block, and Apply at the end puts it
    // back. The early return for a hidden dialog lies before this, so it has nothing to restore.
    if (manager->m_pStateBlock)
        manager->m_pStateBlock->Capture();
    if (device) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
        SetStageDiffuseOnly(device);
        // Without shaders the fixed-function pipeline is in force, which is what makes the texture
        // stage settings take effect.
        device->SetVertexShader(nullptr);
        device->SetPixelShader(nullptr);
        // With the depth test off, whatever is drawn later lies on top, so the order of calls
        // below is the stacking order.
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        if (!m_bMinimized)
            DrawBackground(device);
        // This must follow the background, which needs the diffuse-only stage, and precede the
        // controls, whose DrawRect changes only the operations and not the arguments.
        SetStageModulate(device);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        DXUTTextureNode* texture = GetTexture(0);
        device->SetTexture(0, texture ? texture->pTexture : nullptr);
    }
    BeginSprite();

    // The caption is drawn for a minimized dialog too; only the background and the controls are
    // left out.
    if (m_bCaption)
        DrawCaption();
    if (!m_bMinimized) {
        // The control with the focus is held back and drawn last, so that whatever it draws beyond
        // its own area covers its neighbours.
        for (int i = 0; i < m_Controls.GetSize(); ++i)
            if (m_Controls[i] != s_pControlFocus)
                m_Controls[i]->Render(device, fElapsedTime);
        if (FocusBelongsHere())
            s_pControlFocus->Render(device, fElapsedTime);
    }

    // Ending the sprite draws what is still batched, so it has to happen before the saved state is
    // applied; otherwise those sprites would be drawn with the program's state.
    EndSprite();
    if (manager->m_pStateBlock)
        manager->m_pStateBlock->Apply();
    return S_OK;
}

// The gradient starts at m_y itself and so runs behind the caption bar as well. The device blends
// the four corner colours across the area.
void CDXUTDialog::DrawBackground(IDirect3DDevice9* pd3dDevice)
{
    const float left = float(m_x), top = float(m_y);
    const float right = float(m_x + m_width), bottom = float(m_y + m_height);
    const DXUT_SCREEN_VERTEX vertices[4] = {
        ScreenVertex(left, top, m_colorTopLeft),
        ScreenVertex(right, top, m_colorTopRight),
        ScreenVertex(right, bottom, m_colorBottomRight),
        ScreenVertex(left, bottom, m_colorBottomLeft),
    };
    pd3dDevice->SetFVF(DXUT_SCREEN_VERTEX::FVF);
    // Four corners in clockwise order make a fan of two triangles: 0, 1, 2 and 0, 2, 3.
    pd3dDevice->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, vertices, sizeof(DXUT_SCREEN_VERTEX));
}

void CDXUTDialog::DrawCaption()
{
    // The caption lies above the client area, so its rectangle has negative dialog coordinates.
    RECT bar = DXUTMakeRect(0, -m_nCaptionHeight, m_width, 0);
    DrawSprite(&m_CapElement, &bar);
    WCHAR text[256];
    swprintf(text, 256, m_bMinimized ? L"%ls (Minimized)" : L"%ls", m_wszCaption);
    // Only the text moves right; the bar's sprite is already queued at full width.
    bar.left += kCaptionTextIndent;
    DrawText(text, &m_CapElement, &bar, true);
}

// Fills a rectangle given in dialog coordinates with one colour. It is meant to run between
// BeginSprite and EndSprite, with the stage set by SetStageModulate, and it leaves the stage that
// way again.
HRESULT CDXUTDialog::DrawRect(const RECT* pRect, D3DCOLOR color)
{
    IDirect3DDevice9* device = DXUTGetGlobalDialogResourceManager()->m_pd3dDevice;
    if (!device)
        return S_OK;
    // Pixel centres lie half a pixel in: the shift makes the fill cover exactly the rectangle's pixels.
    const RECT rc = ToScreen(*pRect);
    const float left = float(rc.left) - 0.5f, top = float(rc.top) - 0.5f;
    const float right = float(rc.right) - 0.5f, bottom = float(rc.bottom) - 0.5f;
    const DXUT_SCREEN_VERTEX vertices[4] = {
        ScreenVertex(left, top, color),
        ScreenVertex(right, top, color),
        ScreenVertex(right, bottom, color),
        ScreenVertex(left, bottom, color),
    };
    // Sprites are batched, so those queued earlier are drawn now; otherwise they would appear over
    // this rectangle instead of under it.
    FlushSprite();
    // SetFVF replaces the current vertex declaration, so the one in force is kept and put back for
    // the sprites that follow. GetVertexDeclaration adds a reference, which the Release below
    // gives up.
    IDirect3DVertexDeclaration9* savedDeclaration = nullptr;
    device->GetVertexDeclaration(&savedDeclaration);
    device->SetFVF(DXUT_SCREEN_VERTEX::FVF);
    // Changing the operations is enough, since argument 2 is already the diffuse colour for both
    // colour and alpha.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    device->DrawPrimitiveUP(D3DPT_TRIANGLEFAN, 2, vertices, sizeof(DXUT_SCREEN_VERTEX));
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    device->SetVertexDeclaration(savedDeclaration);
    if (savedDeclaration)
        savedDeclaration->Release();
    return S_OK;
}

HRESULT CDXUTDialog::DrawSprite(CDXUTElement* pElement, const RECT* prcDest)
{
    // A fully transparent element is skipped before any lookup, as with a button highlight in its
    // normal state.
    if (pElement->TextureColor.Current.a == 0.0f)
        return S_OK;
    ID3DXSprite* sprite = DXUTGetGlobalDialogResourceManager()->m_pSprite;
    DXUTTextureNode* texture = GetTexture(pElement->iTexture);
    const RECT& source = pElement->rcTexture;
    // A missing sprite or texture, or an empty source, draws nothing rather than dividing by zero.
    if (!sprite || !texture || !texture->pTexture || DXUTRectWidth(source) == 0 || DXUTRectHeight(source) == 0)
        return S_OK;

    // The sprite draws source pixels 1:1, so the transform stretches the source over the destination.
    const RECT screen = ToScreen(*prcDest);
    const float scaleX = float(DXUTRectWidth(screen)) / float(DXUTRectWidth(source));
    const float scaleY = float(DXUTRectHeight(screen)) / float(DXUTRectHeight(source));
    D3DXMATRIX transform;
    D3DXMatrixScaling(&transform, scaleX, scaleY, 1.0f);
    sprite->SetTransform(&transform);
    // The transform scales the position too, so it is divided by the scale beforehand. A source 20
    // wide stretched to 40 at screen x 100 has scale 2 and position 50, which the transform brings
    // back to 100.
    const D3DXVECTOR3 position(float(screen.left) / scaleX, float(screen.top) / scaleY, 0.0f);
    return sprite->Draw(texture->pTexture, &source, nullptr, &position, D3DCOLOR(pElement->TextureColor.Current));
}

HRESULT CDXUTDialog::DrawText(const WCHAR* strText, CDXUTElement* pElement, const RECT* prcDest, bool bShadow,
                              int nCount)
{
    if (pElement->FontColor.Current.a == 0.0f)
        return S_OK;
    ID3DXSprite* sprite = DXUTGetGlobalDialogResourceManager()->m_pSprite;
    DXUTFontNode* font = GetFont(pElement->iFont);
    if (!sprite || !font || !font->pFont)
        return S_OK;

    RECT screen = ToScreen(*prcDest);
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // DrawSprite leaves its stretch in the sprite, and the text would be scaled by it without this
    // reset.
    sprite->SetTransform(&identity);
    // The shadow is the same text one pixel right and down, drawn first so the real text covers
    // it. It takes the text's alpha, so both fade together: 0.5 gives 127.
    if (bShadow) {
        RECT shadow = DXUTRectOffset(screen, 1, 1);
        const D3DCOLOR black = D3DCOLOR_ARGB(int(pElement->FontColor.Current.a * 255.0f), 0, 0, 0);
        font->pFont->DrawTextW(sprite, strText, nCount, &shadow, pElement->dwTextFormat, black);
    }
    font->pFont->DrawTextW(sprite, strText, nCount, &screen, pElement->dwTextFormat,
                           D3DCOLOR(pElement->FontColor.Current));
    return S_OK;
}

void CDXUTDialog::BeginSprite()
{
    // The flag keeps the sprite from saving and restoring device state itself; the state block in
    // OnRender does that once for the whole dialog.
    if (ID3DXSprite* sprite = DXUTGetGlobalDialogResourceManager()->m_pSprite)
        sprite->Begin(D3DXSPRITE_DONOTSAVESTATE);
}

void CDXUTDialog::EndSprite()
{
    if (ID3DXSprite* sprite = DXUTGetGlobalDialogResourceManager()->m_pSprite)
        sprite->End();
}

void CDXUTDialog::FlushSprite()
{
    if (ID3DXSprite* sprite = DXUTGetGlobalDialogResourceManager()->m_pSprite)
        sprite->Flush();
}
