#pragma once
// A line or block of text. It cannot be clicked, hovered or focused: controls below it get the mouse.

#include "dxut/CDXUTControl.h"

class CDXUTStatic : public CDXUTControl
{
public:
    explicit CDXUTStatic(CDXUTDialog* pDialog = nullptr);

    // Draws the text with a shadow in element 0's format, fading toward the enabled or disabled colour.
    void Render(IDirect3DDevice9* pd3dDevice, float fElapsedTime) override;

    // Never: a static takes no mouse input.
    bool ContainsPoint(POINT) override { return false; }

    // Copies at most kMaxTextChars characters; null gives an empty text. S_OK always.
    HRESULT SetText(const WCHAR* strText);
    const WCHAR* GetText() const { return m_strText; }

    static const int kMaxTextChars = MAX_PATH - 1;

protected:
    WCHAR m_strText[MAX_PATH] = {};
};
