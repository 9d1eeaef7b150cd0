#pragma once
// The rendered glyphs of one font, packed row by row into managed A8R8G8B8 pages (white, alpha = coverage) so
// that a sprite tints them with the text colour. Pages are made on first use and survive device resets.

#include <map>
#include <vector>

#include "d3d9/d3d9.h"
#include "d3dx9/FontFace.h"

struct CachedGlyph {
    IDirect3DTexture9* page = nullptr;   // null for a glyph without pixels (a blank)
    RECT source = {};                    // the glyph's pixels in the page
    int left = 0;                        // pixels right of the pen
    int top = 0;                         // pixels above the baseline
};

class GlyphCache
{
public:
    GlyphCache(IDirect3DDevice9* device, FontFace* face) : m_device(device), m_face(face) {}
    ~GlyphCache();
    GlyphCache(const GlyphCache&) = delete;
    GlyphCache& operator=(const GlyphCache&) = delete;

    // Returns the glyph of c, rendering and packing it the first time.
    const CachedGlyph& Get(WCHAR c);

private:
    bool Place(int width, int height, RECT* where);
    bool AddPage();

    IDirect3DDevice9* m_device;
    FontFace* m_face;
    std::map<WCHAR, CachedGlyph> m_glyphs;   // by character
    std::vector<IDirect3DTexture9*> m_pages;
    int m_penX = 0;                           // the free space of the last page's current row
    int m_rowTop = 0;
    int m_rowHeight = 0;
};
