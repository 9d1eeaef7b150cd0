/*
 * Lays out text and draws it as glyph quads through a sprite. DrawTextW first has BreakLines,
 * helped by WrapParagraph, split the text into ranges with pixel widths, then positions each line
 * and passes its glyphs from the cache to DrawGlyph for clipping and queueing. Measuring and pen
 * movement both use the same face, so alignment matches what is drawn. The font holds a device
 * reference for its lifetime and creates a private sprite only when a caller first draws without
 * one.
 */
#include "d3dx9/D3DXFont.h"

#include <algorithm>
#include <cwchar>

#include "d3dx9/D3DXMesh.h"

namespace {

bool IsBlank(WCHAR c)
{
    return c == L' ' || c == L'\t';
}

// GDI breaks lines at CR, LF and CR LF.
bool IsLineBreak(WCHAR c)
{
    return c == L'\n' || c == L'\r';
}

}

// The glyph cache receives a raw pointer to the face, so m_face must stay declared before
// m_glyphs: it is then constructed first and destroyed last.
ID3DXFont::ID3DXFont(IDirect3DDevice9* device, std::unique_ptr<FontFace> face, UINT weight, bool italic)
    : m_device(device), m_face(std::move(face)), m_glyphs(device, m_face.get()), m_weight(weight), m_italic(italic)
{
    m_device->AddRef();
}

ID3DXFont::~ID3DXFont()
{
    if (m_ownSprite)
        m_ownSprite->Release();
    m_device->Release();
}

HRESULT ID3DXFont::GetDevice(IDirect3DDevice9** device)
{
    if (!device)
        return D3DERR_INVALIDCALL;
    m_device->AddRef();
    *device = m_device;
    return D3D_OK;
}

BOOL ID3DXFont::GetTextMetricsW(TEXTMETRICW* metrics)
{
    if (!metrics)
        return FALSE;
    *metrics = {};
    metrics->tmHeight = m_face->LineHeight();
    metrics->tmAscent = m_face->Ascent();
    metrics->tmDescent = m_face->Descent();
    // The part of the line height beyond the em square: a 20 pixel line with a 16 pixel em gives
    // 4.
    metrics->tmInternalLeading = m_face->LineHeight() - m_face->EmPixels();
    metrics->tmAveCharWidth = m_face->Advance(L'x');
    metrics->tmMaxCharWidth = m_face->MaxAdvance();
    metrics->tmWeight = LONG(m_weight);
    metrics->tmDigitizedAspectX = metrics->tmDigitizedAspectY = 96;
    metrics->tmFirstChar = L' ';
    metrics->tmLastChar = 0xFFFF;
    metrics->tmDefaultChar = L'?';
    metrics->tmBreakChar = L' ';
    metrics->tmItalic = m_italic ? 1 : 0;
    metrics->tmPitchAndFamily = VARIABLE_PITCH;
    metrics->tmCharSet = DEFAULT_CHARSET;
    return TRUE;
}

HRESULT ID3DXFont::PreloadCharacters(UINT first, UINT last)
{
    // The wide counter can step past 0xFFFF and end the loop; a 16-bit one would wrap to 0 and
    // never finish. A first above last loads nothing.
    for (UINT c = first; c <= last && c <= 0xFFFF; ++c)
        m_glyphs.Get(WCHAR(c));
    return D3D_OK;
}

HRESULT ID3DXFont::PreloadTextW(const WCHAR* text, INT count)
{
    if (!text)
        return D3DERR_INVALIDCALL;
    if (count < 0)
        count = INT(std::wcslen(text));
    for (INT i = 0; i < count; ++i)
        m_glyphs.Get(text[i]);
    return D3D_OK;
}

// Greedy wrapping: words (runs of non-blanks) join a line while they fit; a word wider than the whole line stands
// alone. The blanks where a line breaks belong to neither line's width.
void ID3DXFont::WrapParagraph(const WCHAR* text, int begin, int end, int maxWidth, std::vector<Line>& lines)
{
    int lineStart = begin;
    // The body runs at least once, so an empty paragraph still yields a line and keeps its height
    // in the block.
    do {
        int width = 0, lineEnd = -1, lineWidth = 0, i = lineStart;
        while (i < end) {
            int wordEnd = i;
            while (wordEnd < end && !IsBlank(text[wordEnd]))
                ++wordEnd;
            int wordWidth = m_face->TextWidth(text + i, wordEnd - i);
            // The test needs a word already on the line, so an overlong first word is accepted and
            // the loop advances. With maxWidth 100, a 60 pixel word and a 10 pixel blank leave
            // room for a 30 pixel word, but not for one of 40.
            if (lineEnd >= 0 && width + wordWidth > maxWidth)
                break;
            width += wordWidth;
            lineEnd = wordEnd;
            lineWidth = width;
            int blanksEnd = wordEnd;
            while (blanksEnd < end && IsBlank(text[blanksEnd]))
                ++blanksEnd;
            // Blanks count towards the next word's fit, while lineWidth keeps the width up to the
            // last word, so trailing blanks do not shift centred or right-aligned lines.
            width += m_face->TextWidth(text + wordEnd, blanksEnd - wordEnd);
            i = blanksEnd;
        }
        // Reached only for an empty range, where no word was scanned.
        if (lineEnd < 0)
            lineEnd = lineStart;
        lines.push_back({ lineStart, lineEnd - lineStart, lineWidth });
        lineStart = i;
    } while (lineStart < end);
}

std::vector<ID3DXFont::Line> ID3DXFont::BreakLines(const WCHAR* text, int count, int maxWidth, DWORD format)
{
    std::vector<Line> lines;
    // Line breaks in the text are not looked for here; the whole string becomes one line.
    if (format & DT_SINGLELINE) {
        lines.push_back({ 0, count, m_face->TextWidth(text, count) });
        return lines;
    }
    int start = 0;
    while (true) {
        int end = start;
        while (end < count && !IsLineBreak(text[end]))
            ++end;
        if (format & DT_WORDBREAK)
            WrapParagraph(text, start, end, maxWidth, lines);
        else
            lines.push_back({ start, end - start, m_face->TextWidth(text + start, end - start) });
        if (end >= count)
            return lines;
        // CR LF is skipped as one break: in "a\r\nb" the first line ends at 1 and the next starts
        // at 3. A break at the very end adds no empty line, but two in a row do produce one
        // between them.
        start = end + (text[end] == L'\r' && end + 1 < count && text[end + 1] == L'\n' ? 2 : 1);
        if (start >= count)
            return lines;
    }
}

// Queues one glyph with its top-left at (penX + left, baseline - top), cut to clip when there is one.
void ID3DXFont::DrawGlyph(ID3DXSprite* sprite, const CachedGlyph& glyph, int penX, int baseline, const RECT* clip,
                          D3DCOLOR color)
{
    // A glyph without a page has nothing to draw; the caller still advances the pen for it.
    if (!glyph.page)
        return;
    RECT source = glyph.source;
    LONG x = penX + glyph.left, y = baseline - glyph.top;
    if (clip) {
        // Each cut is how far the quad sticks out on that side, never negative. A quad 10 wide at
        // x = 95 with a clip edge at 100 loses 5 source columns, so it is cropped rather than
        // squeezed.
        LONG cutLeft = std::max<LONG>(0, clip->left - x), cutTop = std::max<LONG>(0, clip->top - y);
        LONG cutRight = std::max<LONG>(0, x + (source.right - source.left) - clip->right);
        LONG cutBottom = std::max<LONG>(0, y + (source.bottom - source.top) - clip->bottom);
        source = { source.left + cutLeft, source.top + cutTop, source.right - cutRight, source.bottom - cutBottom };
        if (source.left >= source.right || source.top >= source.bottom)
            return;
        // The left and top cuts also move the position, keeping the remaining pixels where they
        // were.
        x += cutLeft;
        y += cutTop;
    }
    D3DXVECTOR3 position(float(x), float(y), 0.0f);
    sprite->Draw(glyph.page, &source, nullptr, &position, color);
}

INT ID3DXFont::DrawTextW(ID3DXSprite* sprite, const WCHAR* text, INT count, RECT* rect, DWORD format,
                         D3DCOLOR color)
{
    if (!text || !rect)
        return 0;
    if (count < 0)
        count = INT(std::wcslen(text));
    // An inverted rectangle counts as zero width, which puts each word on its own line when
    // wrapping.
    std::vector<Line> lines = BreakLines(text, count, std::max<LONG>(0, rect->right - rect->left), format);
    const int lineHeight = m_face->LineHeight();
    const int blockHeight = int(lines.size()) * lineHeight;
    // Measuring returns before a sprite is touched, so it needs no open batch.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines)
            widest = std::max(widest, line.width);
        rect->right = rect->left + widest;
        rect->bottom = rect->top + blockHeight;
        return blockHeight;
    }

    bool ownBatch = !sprite;
    if (ownBatch) {
        if (!m_ownSprite && FAILED(D3DXCreateSprite(m_device, &m_ownSprite)))
            return 0;
        sprite = m_ownSprite;
        if (FAILED(sprite->Begin(D3DXSPRITE_ALPHABLEND)))
            return 0;
    }
    int top = rect->top;
    // Vertical placement works on the whole block, also for several lines, and DT_VCENTER takes
    // precedence over DT_BOTTOM. A block taller than the rectangle starts above its top when
    // centred or bottom-aligned.
    if (format & DT_VCENTER)
        top = rect->top + (rect->bottom - rect->top - blockHeight) / 2;
    else if (format & DT_BOTTOM)
        top = rect->bottom - blockHeight;
    const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        int penX = rect->left;
        if (format & DT_CENTER)
            penX = rect->left + (rect->right - rect->left - line.width) / 2;
        else if (format & DT_RIGHT)
            penX = rect->right - line.width;
        // Glyphs hang from the baseline, not the line top: with top 10, line height 20 and ascent
        // 15, line index 2 has its baseline at 65.
        int baseline = top + int(n) * lineHeight + m_face->Ascent();
        for (int i = line.start; i < line.start + line.count; ++i) {
            DrawGlyph(sprite, m_glyphs.Get(text[i]), penX, baseline, clip, color);
            penX += m_face->Advance(text[i]);
        }
    }
    // Only the font's own batch is ended; a caller's sprite stays open for further drawing.
    if (ownBatch)
        sprite->End();
    return blockHeight;
}

HRESULT ID3DXFont::OnLostDevice()
{
    return m_ownSprite ? m_ownSprite->OnLostDevice() : D3D_OK;
}

HRESULT ID3DXFont::OnResetDevice()
{
    return D3D_OK;
}

HRESULT D3DXCreateFontW(IDirect3DDevice9* device, INT height, UINT, UINT weight, UINT, BOOL italic, DWORD, DWORD,
                        DWORD, DWORD, LPCWSTR faceName, ID3DXFont** font)
{
    // The unnamed parameters have no effect on the font. Once the arguments pass this check, the
    // output is cleared, so a face that fails to open leaves it null.
    if (!device || !font)
        return D3DERR_INVALIDCALL;
    *font = nullptr;
    std::unique_ptr<FontFace> face = FontFace::Open(faceName, height, weight, italic != FALSE);
    if (!face)
        return D3DXERR_INVALIDDATA;
    *font = new ID3DXFont(device, std::move(face), weight, italic != FALSE);
    return D3D_OK;
}
