#pragma once
// ID3DXFont: text drawn as glyph quads through a sprite, laid out like GDI's DrawText with the formats the game
// uses. Metrics come from FontFace, which the Uniscribe layer shares (GetDC), so caret and glyphs agree.

#include <memory>

#include "d3d9/d3d9.h"
#include "d3dx9/D3DXSprite.h"
#include "d3dx9/FontFace.h"
#include "d3dx9/GlyphCache.h"

// DrawText formats.
#define DT_TOP 0x00000000u
#define DT_LEFT 0x00000000u
#define DT_CENTER 0x00000001u
#define DT_RIGHT 0x00000002u
#define DT_VCENTER 0x00000004u
#define DT_BOTTOM 0x00000008u
#define DT_WORDBREAK 0x00000010u
#define DT_SINGLELINE 0x00000020u
#define DT_NOCLIP 0x00000100u
#define DT_CALCRECT 0x00000400u

// Font requests, as GDI names them (accepted; faces are always grey-scale anti-aliased TrueType).
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define OUT_TT_ONLY_PRECIS 7
#define DEFAULT_QUALITY 0
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_SWISS 0x20

typedef struct tagTEXTMETRICW {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    WCHAR tmFirstChar;
    WCHAR tmLastChar;
    WCHAR tmDefaultChar;
    WCHAR tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICW;

class ID3DXFont : public IUnknown
{
public:
    // A font of face on device, which it holds a reference to (layer use: D3DXCreateFontW).
    ID3DXFont(IDirect3DDevice9* device, std::unique_ptr<FontFace> face, UINT weight, bool italic);
    ~ID3DXFont() override;

    // Returns the device with a reference added.
    HRESULT GetDevice(IDirect3DDevice9** device);

    // The handle that the Uniscribe functions measure this font's text with.
    HDC GetDC() { return m_face->DC(); }

    // Fills in the GDI text metrics of the face (height, ascent, descent, leading, average and widest advance).
    BOOL GetTextMetricsW(TEXTMETRICW* metrics);

    // Renders the glyphs of the characters first..last, or of text (count -1: up to its NUL), ahead of drawing.
    HRESULT PreloadCharacters(UINT first, UINT last);
    HRESULT PreloadTextW(const WCHAR* text, INT count);

    // Draws count characters of text (-1: up to its NUL) into rect with the DT_* format and colour, through
    // sprite (the caller's batch) or, when null, a batch of the font's own. Lines break at "\n" and, with
    // DT_WORDBREAK, at blanks to the rectangle's width; DT_CENTER and DT_RIGHT place each line, DT_VCENTER and
    // DT_BOTTOM the whole block; glyphs are clipped to rect unless DT_NOCLIP. DT_CALCRECT draws nothing and sets
    // rect's right and bottom to the text's extent. Returns the height of the text, 0 on failure.
    INT DrawTextW(ID3DXSprite* sprite, const WCHAR* text, INT count, RECT* rect, DWORD format, D3DCOLOR color);

    // The glyph pages are managed: nothing to release or re-create around a reset.
    HRESULT OnLostDevice();
    HRESULT OnResetDevice();

private:
    struct Line {
        int start;
        int count;
        int width;
    };

    std::vector<Line> BreakLines(const WCHAR* text, int count, int maxWidth, DWORD format);
    void WrapParagraph(const WCHAR* text, int begin, int end, int maxWidth, std::vector<Line>& lines);
    void DrawGlyph(ID3DXSprite* sprite, const CachedGlyph& glyph, int penX, int baseline, const RECT* clip,
                   D3DCOLOR color);

    IDirect3DDevice9* m_device;
    std::unique_ptr<FontFace> m_face;
    GlyphCache m_glyphs;
    UINT m_weight;
    bool m_italic;
    ID3DXSprite* m_ownSprite = nullptr;   // made on the first draw without a sprite
};

typedef ID3DXFont* LPD3DXFONT;

// Creates a font: height by the GDI rule (negative: em height in pixels; positive: cell height), weight FW_*,
// face matched by fontconfig. D3DERR_INVALIDCALL for null arguments, D3DXERR_INVALIDDATA when no face loads.
HRESULT D3DXCreateFontW(IDirect3DDevice9* device, INT height, UINT width, UINT weight, UINT mipLevels,
                        BOOL italic, DWORD charSet, DWORD outputPrecision, DWORD quality, DWORD pitchAndFamily,
                        LPCWSTR faceName, ID3DXFont** font);
#define D3DXCreateFont D3DXCreateFontW
