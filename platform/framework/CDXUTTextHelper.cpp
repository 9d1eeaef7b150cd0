/*
 * Draws lines of text one below another by carrying an insertion point from call to call. The
 * plain and formatted calls both end in the rectangle overload, which alone touches the font and
 * moves the point down. A line that fails leaves the point where it was.
 */
#include "framework/CDXUTTextHelper.h"

#include <cstdarg>
#include <cwchar>
#include <string>

#include "d3dx9/D3DXFont.h"
#include "framework/DXUTMisc.h"

namespace {

const int kFormattedLineLength = 512;

}

CDXUTTextHelper::CDXUTTextHelper(ID3DXFont* font, ID3DXSprite* sprite, int lineHeight)
    : m_pFont(font), m_pSprite(sprite), m_clr(1.0f, 1.0f, 1.0f, 1.0f), m_pt{ 0, 0 }, m_nLineHeight(lineHeight)
{
}

void CDXUTTextHelper::SetInsertionPos(int x, int y)
{
    m_pt.x = x;
    m_pt.y = y;
}

void CDXUTTextHelper::SetForegroundColor(const D3DXCOLOR& colour)
{
    m_clr = colour;
}

HRESULT CDXUTTextHelper::DrawTextLine(const WCHAR* text)
{
    // The empty right and bottom edges do no harm because DT_NOCLIP lets the text run past them.
    RECT rect = { m_pt.x, m_pt.y, 0, 0 };
    return DrawTextLine(rect, DT_NOCLIP, text);
}

HRESULT CDXUTTextHelper::DrawFormattedTextLine(const WCHAR* format, ...)
{
    if (!format)
        return E_INVALIDARG;
    std::wstring portable = DXUTPortableWideFormat(format);
    WCHAR text[kFormattedLineLength];
    text[0] = L'\0';
    va_list arguments;
    va_start(arguments, format);
    // A negative result covers text that does not fit, so the last element is set to zero to end a
    // cut line at 511 characters.
    if (std::vswprintf(text, kFormattedLineLength, portable.c_str(), arguments) < 0)
        text[kFormattedLineLength - 1] = L'\0';
    va_end(arguments);
    return DrawTextLine(text);
}

HRESULT CDXUTTextHelper::DrawTextLine(RECT& rect, DWORD flags, const WCHAR* text)
{
    if (!m_pFont || !text)
        return DXUT_ERR_MSGBOX(L"DrawTextLine", E_INVALIDARG);
    // DrawText answers the height it drew, 0 when it could not draw; an empty text is 0 high and no failure.
    const INT height = m_pFont->DrawTextW(m_pSprite, text, -1, &rect, flags, D3DCOLOR(m_clr));
    if (height == 0 && text[0] != L'\0')
        return DXUT_ERR_MSGBOX(L"DrawText", E_FAIL);
    m_pt.y += m_nLineHeight;
    return S_OK;
}
