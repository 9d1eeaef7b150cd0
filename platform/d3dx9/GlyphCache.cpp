#include "d3dx9/GlyphCache.h"

namespace {

const int kPageSide = 512;
const int kPadding = 1;   // blank texels between glyphs, so linear filtering never reads a neighbour

}

GlyphCache::~GlyphCache()
{
    for (IDirect3DTexture9* page : m_pages)
        page->Release();
}

bool GlyphCache::AddPage()
{
    IDirect3DTexture9* page = nullptr;
    if (FAILED(m_device->CreateTexture(kPageSide, kPageSide, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &page,
                                       nullptr)))
        return false;
    m_pages.push_back(page);
    // The pen describes the newest page only, so space left on earlier pages is not used again.
    m_penX = m_rowTop = m_rowHeight = 0;
    return true;
}

// Finds room for a width x height glyph on the last page, starting a new row or page when needed.
bool GlyphCache::Place(int width, int height, RECT* where)
{
    int paddedWidth = width + kPadding, paddedHeight = height + kPadding;
    // A glyph that passes fits on an empty page, so the new page made below needs no second check.
    if (paddedWidth > kPageSide || paddedHeight > kPageSide)
        return false;
    if (m_pages.empty() && !AddPage())
        return false;
    // The row test must precede the page test, since it moves m_rowTop. At pen 500 a 20 wide glyph
    // would need 521 texels and starts a new row.
    if (m_penX + paddedWidth > kPageSide) {
        m_rowTop += m_rowHeight;
        m_penX = m_rowHeight = 0;
    }
    if (m_rowTop + paddedHeight > kPageSide && !AddPage())
        return false;
    *where = { m_penX, m_rowTop, m_penX + width, m_rowTop + height };
    m_penX += paddedWidth;
    if (paddedHeight > m_rowHeight)
        m_rowHeight = paddedHeight;
    return true;
}

const CachedGlyph& GlyphCache::Get(WCHAR c)
{
    auto known = m_glyphs.find(c);
    if (known != m_glyphs.end())
        return known->second;
    CachedGlyph& glyph = m_glyphs[c];
    GlyphBitmap bitmap;
    if (!m_face->Render(c, &bitmap) || bitmap.width == 0 || bitmap.height == 0)
        return glyph;
    RECT where;
    if (!Place(bitmap.width, bitmap.height, &where))
        return glyph;
    IDirect3DTexture9* page = m_pages.back();
    // Every texel of the glyph's rectangle is written: nothing to read back, and only the rectangle goes up.
    D3DLOCKED_RECT locked;
    if (FAILED(page->LockRect(0, &locked, &where, D3DLOCK_DISCARD)))
        return glyph;
    for (int y = 0; y < bitmap.height; ++y) {
        D3DCOLOR* row = reinterpret_cast<D3DCOLOR*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        for (int x = 0; x < bitmap.width; ++x)
            row[x] = D3DCOLOR_ARGB(bitmap.coverage[size_t(y) * bitmap.width + x], 0xFF, 0xFF, 0xFF);
    }
    page->UnlockRect(0);
    glyph = { page, where, bitmap.left, bitmap.top };
    return glyph;
}
