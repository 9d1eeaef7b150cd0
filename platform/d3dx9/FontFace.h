#pragma once
// A font face as GDI would size it, over FreeType with the face chosen by fontconfig ("Comic Sans MS" is answered
// by Comic Neue). D3DX fonts draw with these metrics and the Uniscribe layer measures with them, so the caret
// and the drawn glyphs agree: glyphs stand on integer, hinted advances, with no kerning.

#include <map>
#include <memory>
#include <vector>

#include "win32/WinTypes.h"

typedef struct FT_FaceRec_* FT_Face;

// A glyph's grey-scale coverage (0..255, row 0 at the top) and where it stands relative to the pen on the baseline.
struct GlyphBitmap {
    int width = 0;
    int height = 0;
    int left = 0;   // pixels right of the pen
    int top = 0;    // pixels above the baseline
    std::vector<BYTE> coverage;
};

class FontFace
{
public:
    // Loads the face that fontconfig matches to faceName (UTF-32), weight (FW_* 100..900) and italic, sized by the
    // GDI height rule: a negative height is the em height in pixels, a positive one the cell height (ascent +
    // descent), 0 a default of 16. Null when no face can be found or loaded.
    static std::unique_ptr<FontFace> Open(const WCHAR* faceName, int height, unsigned weight, bool italic);
    ~FontFace();

    // Pixels from the top of a line to its baseline, and from the baseline to the line's bottom.
    int Ascent() const { return m_ascent; }
    int Descent() const { return m_descent; }

    // The height of one line of text (ascent + descent).
    int LineHeight() const { return m_ascent + m_descent; }

    // The em size in pixels the glyphs are rendered at.
    int EmPixels() const { return m_emPixels; }

    // The widest advance of the face, in pixels.
    int MaxAdvance() const;

    // The pen's move after drawing character c, in whole pixels (0 for NUL).
    int Advance(WCHAR c);

    // The summed advances of count characters of text.
    int TextWidth(const WCHAR* text, int count);

    // Renders c; false when the face cannot (the glyph then draws nothing but still advances).
    bool Render(WCHAR c, GlyphBitmap* bitmap);

    // The device-context handle under which the Uniscribe layer reaches this face.
    HDC DC() { return reinterpret_cast<HDC>(this); }

    // The face behind a handle from DC(); null for a null handle.
    static FontFace* FromDC(HDC dc) { return reinterpret_cast<FontFace*>(dc); }

private:
    explicit FontFace(FT_Face face) : m_face(face) {}
    void SetGdiHeight(int height);

    FT_Face m_face;
    int m_ascent = 0;
    int m_descent = 0;
    int m_emPixels = 0;
    std::map<WCHAR, int> m_advances;   // by character
};
