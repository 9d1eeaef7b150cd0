/*
 * Finds a font file through fontconfig, opens it with FreeType and blends each glyph's coverage
 * into an image. The constructor leaves one open face that measuring and drawing share, and both
 * set its pixel size first, so calls may come in any order. Centring measures the text, then draws
 * it.
 */
#include "tools/assetgen/Lettering.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include "tools/assetgen/Files.h"

namespace
{
std::string MatchFontFile(const std::string& pattern)
{
    FcPattern* wanted = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result;
    FcPattern* found = FcFontMatch(nullptr, wanted, &result);
    std::string path;
    FcChar8* file = nullptr;
    // The string belongs to the found pattern, so it is copied before that pattern is destroyed.
    if (found && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch)
        path = reinterpret_cast<const char*>(file);
    if (found)
        FcPatternDestroy(found);
    FcPatternDestroy(wanted);
    return path;
}
}

Lettering::Lettering(const std::string& pattern)
{
    std::string path = MatchFontFile(pattern);
    // FreeType returns non-zero on failure, and the tests run in order: the face needs the library
    // opened first.
    if (path.empty() || FT_Init_FreeType(&m_library) || FT_New_Face(m_library, path.c_str(), 0, &m_face))
        Die("no font for " + pattern);
}

Lettering::~Lettering()
{
    // The face goes first, since closing the library frees the faces still open in it.
    FT_Done_Face(m_face);
    FT_Done_FreeType(m_library);
}

float Lettering::Measure(const std::string& text, int pixelHeight)
{
    FT_Set_Pixel_Sizes(m_face, 0, pixelHeight);
    float width = 0;
    for (unsigned char ch : text)
        if (!FT_Load_Char(m_face, ch, FT_LOAD_DEFAULT))
            width += m_face->glyph->advance.x / 64.0f;
    return width;
}

void Lettering::Draw(Image& image, const std::string& text, float x, float baseline, int pixelHeight, Colour c)
{
    FT_Set_Pixel_Sizes(m_face, 0, pixelHeight);
    float pen = x;
    for (unsigned char ch : text)
    {
        // A glyph that fails takes no width, as in Measure.
        if (FT_Load_Char(m_face, ch, FT_LOAD_RENDER))
            continue;
        const FT_GlyphSlot glyph = m_face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        // bitmap_top counts upward from the baseline: baseline 100 and bitmap_top 12 put the first
        // row at 88.
        int left = int(pen) + glyph->bitmap_left, top = int(baseline) - glyph->bitmap_top;
        for (unsigned row = 0; row < bitmap.rows; ++row)
            for (unsigned column = 0; column < bitmap.width; ++column)
            {
                u8 coverage = bitmap.buffer[row * bitmap.pitch + column];
                if (coverage)
                    image.Blend(left + int(column), top + int(row), c, coverage / 255.0f);
            }
        pen += glyph->advance.x / 64.0f;
    }
}

void Lettering::DrawCentred(Image& image, const std::string& text, float x, float baseline, int pixelHeight, Colour c)
{
    Draw(image, text, x - Measure(text, pixelHeight) * 0.5f, baseline, pixelHeight, c);
}
