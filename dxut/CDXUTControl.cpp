/*
 * Supplies the neutral behaviour that control kinds override: nothing is drawn and no input is
 * taken. A control owns its skin elements, filled through SetElement and freed with it. Every
 * change of position or size goes through the virtual UpdateRects, so hit tests use current
 * rectangles.
 */
#include "dxut/CDXUTControl.h"

#include <new>

#include "dxut/DXUTRect.h"

CDXUTControl::CDXUTControl(CDXUTDialog* pDialog) : m_pDialog(pDialog) {}

CDXUTControl::~CDXUTControl()
{
    for (int i = 0; i < m_Elements.GetSize(); ++i)
        delete m_Elements[i];
    m_Elements.RemoveAll();
}

void CDXUTControl::Refresh()
{
    m_bMouseOver = false;
    m_bHasFocus = false;
    for (int i = 0; i < m_Elements.GetSize(); ++i)
        m_Elements[i]->Refresh();
}

void CDXUTControl::Render(IDirect3DDevice9*, float) {}

bool CDXUTControl::MsgProc(UINT, WPARAM, LPARAM) { return false; }

bool CDXUTControl::HandleKeyboard(UINT, WPARAM, LPARAM) { return false; }

bool CDXUTControl::HandleMouse(UINT, POINT, WPARAM, LPARAM) { return false; }

bool CDXUTControl::ContainsPoint(POINT pt) { return DXUTRectContains(m_rcBoundingBox, pt); }

void CDXUTControl::SetTextColor(D3DCOLOR color)
{
    if (CDXUTElement* element = GetElement(0))
        element->FontColor.States[DXUT_STATE_NORMAL] = color;
}

void CDXUTControl::UpdateRects()
{
    m_rcBoundingBox = DXUTMakeRect(m_x, m_y, m_x + m_width, m_y + m_height);
}

void CDXUTControl::SetLocation(int x, int y)
{
    m_x = x;
    m_y = y;
    UpdateRects();
}

void CDXUTControl::SetSize(int width, int height)
{
    m_width = width;
    m_height = height;
    UpdateRects();
}

CDXUTElement* CDXUTControl::GetElement(UINT iElement)
{
    return int(iElement) < m_Elements.GetSize() ? m_Elements[int(iElement)] : nullptr;
}

HRESULT CDXUTControl::SetElement(UINT iElement, const CDXUTElement* pElement)
{
    if (!pElement)
        return E_INVALIDARG;
    // Fills the gap so that no slot is null: setting element 2 on an empty control adds slots 0, 1
    // and 2, and only the last receives the copy.
    while (m_Elements.GetSize() <= int(iElement)) {
        CDXUTElement* empty = new (std::nothrow) CDXUTElement();
        if (!empty)
            return E_OUTOFMEMORY;
        // The list has not taken the element when Add fails, so it is freed here; slots added
        // before it stay.
        if (FAILED(m_Elements.Add(empty))) {
            delete empty;
            return E_OUTOFMEMORY;
        }
    }
    *m_Elements[int(iElement)] = *pElement;
    return S_OK;
}
