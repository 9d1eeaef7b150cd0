/*
 * Maps a face index to a name and a point size to a pixel height, then asks D3DX for the font. A
 * failure is logged and leaves the D3DX font null, so users of the object must test for it.
 */
#include "scene/Font.h"

#include <cassert>

#include "core/TextConversion.h"
#include "framework/DXUT.h"

namespace {

// Messages of the "font" table.
const int kMsgCreated = 0;
const int kMsgNotCreated = 1;
const int kMsgBadFace = 2;

// The platform has no GDI screen context to ask for LOGPIXELSY; Windows answers 96 at the default DPI.
const int kScreenPixelsPerInch = 96;
const int kPointsPerInch = 72;
const UINT kNormalWeight = 400;

// The array is sized by MAX_FONTS: an extra name would not compile, while a missing one would
// leave a null entry at the end.
const char* const kFaces[MAX_FONTS] = {
    "Arial", "Comic Sans MS", "Verdana", "Courier New", "Impact", "Tahoma", "Lucida Console", "Trebuchet MS",
    "Lucida Sans Unicode", "Georgia", "Bookman Old Style", "Century Gothic", "Book antiqua", "Times New Roman",
};

// number × numerator ÷ denominator rounded half away from zero, as Windows' MulDiv.
int MulDiv(int number, int numerator, int denominator)
{
    // The product is widened before multiplying so that it cannot overflow an int. For 11 points,
    // 11 × 96 = 1056, plus 36 is 1092, and dividing by 72 gives 15.
    const long long product = (long long)number * numerator;
    const long long half = denominator / 2;
    return int(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}

Font::Font(int pointSize, int faceIndex) : Font(pointSize, faceIndex, DXUTGetD3DDevice())
{
}

Font::Font(int pointSize, int faceIndex, IDirect3DDevice9* device) : m_pointSize(pointSize), m_log("font")
{
    m_log.SetFunction("Font");
    // The assertion covers only the upper bound and only in debug builds; the null test below
    // handles negative indices and release builds.
    assert(faceIndex < MAX_FONTS && "fstyle < MAX_FONTS");
    const char* face = FaceName(faceIndex);
    if (!face) {
        m_log.Fatal(kMsgBadFace);
        return;
    }
    m_faceName = face;
    m_log.LogDetail(kMsgCreated, m_faceName);
    // A negative height asks for the character height rather than the cell height, so 12 points
    // become -16.
    m_pixelHeight = -MulDiv(m_pointSize, kScreenPixelsPerInch, kPointsPerInch);
    if (FAILED(D3DXCreateFontW(device, m_pixelHeight, 0, kNormalWeight, 1, FALSE, DEFAULT_CHARSET,
                               OUT_TT_ONLY_PRECIS, ANTIALIASED_QUALITY, 0, StringToWide(m_faceName).c_str(),
                               &m_font))) {
        m_font = nullptr;
        m_log.Fatal(kMsgNotCreated);
    }
}

Font::~Font()
{
    if (m_font)
        m_font->Release();
}

const char* Font::FaceName(int index)
{
    return index >= 0 && index < MAX_FONTS ? kFaces[index] : nullptr;
}
