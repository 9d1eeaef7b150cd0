/*
 * Draws its own fixed-size copy of the text through the dialog, so a caller's string need not
 * outlive SetText.
 */
#include "dxut/CDXUTStatic.h"

#include <cwchar>

#include "dxut/CDXUTDialog.h"

CDXUTStatic::CDXUTStatic(CDXUTDialog* pDialog) : CDXUTControl(pDialog) { m_Type = DXUT_CONTROL_STATIC; }

void CDXUTStatic::Render(IDirect3DDevice9*, float fElapsedTime)
{
    CDXUTElement* element = GetElement(0);
    if (!m_bVisible || !element)
        return;
    element->FontColor.Blend(m_bEnabled ? DXUT_STATE_NORMAL : DXUT_STATE_DISABLED, fElapsedTime);
    m_pDialog->DrawText(m_strText, element, &m_rcBoundingBox, true);
}

HRESULT CDXUTStatic::SetText(const WCHAR* strText)
{
    wcsncpy(m_strText, strText ? strText : L"", kMaxTextChars);
    // wcsncpy writes no terminator when the source has kMaxTextChars characters or more.
    m_strText[kMaxTextChars] = 0;
    return S_OK;
}
