#include "framework/CDXUTTextHelper.h"

#include <cstdarg>
#include <cwchar>
#include <string>

#include "framework/DXUTMisc.h"

namespace {

const int kFormattedLineLength = 512;
const DWORD kNoClip = 0x0100;   // DT_NOCLIP: a line at the insertion point is not clipped

// The D3DX font's DrawText lands with the D3DX font layer; until then a line moves the insertion point
// without drawing, so the text module's layout already runs.
HRESULT DrawWithFont(ID3DXFont*, ID3DXSprite*, const WCHAR*, RECT*, DWORD, const D3DXCOLOR&)
{
    return S_OK;
}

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
    RECT rect = { m_pt.x, m_pt.y, 0, 0 };
    return DrawTextLine(rect, kNoClip, text);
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
    if (std::vswprintf(text, kFormattedLineLength, portable.c_str(), arguments) < 0)
        text[kFormattedLineLength - 1] = L'\0';
    va_end(arguments);
    return DrawTextLine(text);
}

HRESULT CDXUTTextHelper::DrawTextLine(RECT& rect, DWORD flags, const WCHAR* text)
{
    if (!m_pFont || !text)
        return DXUT_ERR_MSGBOX(L"DrawTextLine", E_INVALIDARG);
    HRESULT hr = DrawWithFont(m_pFont, m_pSprite, text, &rect, flags, m_clr);
    if (FAILED(hr))
        return DXUT_ERR_MSGBOX(L"DrawText", hr);
    m_pt.y += m_nLineHeight;
    return S_OK;
}
