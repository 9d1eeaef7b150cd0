/*
 * Finds a font file through fontconfig, loads it with FreeType and answers metrics and glyph
 * bitmaps at one fixed pixel size. Open runs the whole setup: MatchFace names the file,
 * FT_New_Face loads it, and SetGdiHeight sets the size that Advance, MaxAdvance and Render depend
 * on. Advance and Render both load into the face's single glyph slot, so each copies out what it
 * needs before returning.
 */
#include "d3dx9/FontFace.h"

#include <cmath>
#include <string>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace {

const int kDefaultHeight = 16;

// FreeType needs one library object for all faces; it lives until the process ends.
FT_Library Library()
{
    // Initialised once, on first use; a failure is remembered as null, and Open then returns null.
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

// Encodes each WCHAR as one code point, so 0xE9 becomes the bytes 0xC3 0xA9. Null text gives an
// empty string, which MatchFace treats as no family request.
std::string Utf8(const WCHAR* text)
{
    std::string out;
    for (; text && *text; ++text) {
        unsigned c = unsigned(*text);
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | (c >> 18));
            out += char(0x80 | ((c >> 12) & 0x3F));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The file and face index fontconfig chooses for the request.
bool MatchFace(const WCHAR* faceName, unsigned weight, bool italic, std::string* file, int* index)
{
    FcPattern* pattern = FcPatternCreate();
    std::string family = Utf8(faceName);
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // fontconfig has its own weight scale, so the 100..900 value must be converted; 0 stands for
    // 400.
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(int(weight ? weight : 400)));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must run before FcFontMatch: they apply the configured aliases and fill
    // in defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (found) {
        *file = reinterpret_cast<const char*>(path);
        // The path belongs to match, so it is copied out before match is destroyed. The index
        // picks a face within a collection file and falls back to 0.
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch)
            *index = 0;
    }
    FcPatternDestroy(match);
    return found;
}

}

std::unique_ptr<FontFace> FontFace::Open(const WCHAR* faceName, int height, unsigned weight, bool italic)
{
    std::string file;
    int index = 0;
    if (!Library() || !MatchFace(faceName, weight, italic, &file, &index))
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(Library(), file.c_str(), index, &face) != 0)
        return nullptr;
    // From here the FontFace owns the FreeType face and its destructor releases it.
    std::unique_ptr<FontFace> opened(new FontFace(face));
    opened->SetGdiHeight(height == 0 ? -kDefaultHeight : height);
    return opened;
}

FontFace::~FontFace()
{
    FT_Done_Face(m_face);
}

// GDI's rule: a cell height spans the face's Windows ascent and descent; an em height is the em square alone.
void FontFace::SetGdiHeight(int height)
{
    double unitsPerEm = m_face->units_per_EM ? m_face->units_per_EM : 1000;
    // FreeType gives the descender as a negative number below the baseline, hence the sign change.
    double ascentUnits = m_face->ascender, descentUnits = -m_face->descender;
    if (const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
        os2 && os2->usWinAscent + os2->usWinDescent > 0) {
        ascentUnits = os2->usWinAscent;
        descentUnits = os2->usWinDescent;
    }
    // With 2048 units per em, ascent 1900 and descent 500, a height of 24 gives an em of 24 * 2048
    // / 2400 = 20.48, while -16 gives an em of 16.
    double em = height < 0 ? -height : height * unitsPerEm / (ascentUnits + descentUnits);
    // At 72 dpi one point is one pixel, and the size is passed in 1/64 units.
    FT_Set_Char_Size(m_face, 0, FT_F26Dot6(std::lround(em * 64.0)), 72, 72);
    m_emPixels = int(std::lround(em));
    m_ascent = int(std::lround(ascentUnits * em / unitsPerEm));
    // For a cell height the descent is the remainder, so rounding cannot change the line height:
    // in the example above 24 - 19 = 5.
    m_descent = height > 0 ? height - m_ascent : int(std::lround(descentUnits * em / unitsPerEm));
}

int FontFace::MaxAdvance() const
{
    // Adding 32 rounds the 1/64 pixel value to the nearest pixel: 672 (10.5) gives 11.
    return int((m_face->size->metrics.max_advance + 32) >> 6);
}

int FontFace::Advance(WCHAR c)
{
    if (c == 0)
        return 0;
    auto known = m_advances.find(c);
    if (known != m_advances.end())
        return known->second;
    int advance = 0;
    if (FT_Load_Char(m_face, FT_ULong(c), FT_LOAD_DEFAULT) == 0)
        advance = int((m_face->glyph->advance.x + 32) >> 6);
    // A failed load is stored as 0 too and not tried again. Stored advances hold for one size
    // only, so resizing a face would mean clearing this map.
    m_advances[c] = advance;
    return advance;
}

int FontFace::TextWidth(const WCHAR* text, int count)
{
    int width = 0;
    for (int i = 0; i < count; ++i)
        width += Advance(text[i]);
    return width;
}

bool FontFace::Render(WCHAR c, GlyphBitmap* bitmap)
{
    *bitmap = GlyphBitmap();
    // The same load flags as in Advance, plus rendering, keep the bitmap's hinting in step with
    // the advance.
    if (FT_Load_Char(m_face, FT_ULong(c), FT_LOAD_DEFAULT | FT_LOAD_RENDER) != 0)
        return false;
    const FT_GlyphSlot slot = m_face->glyph;
    const FT_Bitmap& source = slot->bitmap;
    if (source.pixel_mode != FT_PIXEL_MODE_GRAY)
        return false;
    bitmap->width = int(source.width);
    bitmap->height = int(source.rows);
    bitmap->left = slot->bitmap_left;
    bitmap->top = slot->bitmap_top;
    bitmap->coverage.resize(size_t(bitmap->width) * bitmap->height);
    // Rows in the source are pitch bytes apart, which can exceed the width; the copy is packed
    // tightly.
    for (int y = 0; y < bitmap->height; ++y)
        for (int x = 0; x < bitmap->width; ++x)
            bitmap->coverage[size_t(y) * bitmap->width + x] = source.buffer[y * source.pitch + x];
    return true;
}
