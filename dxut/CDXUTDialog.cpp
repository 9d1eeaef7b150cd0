#include "dxut/CDXUTDialog.h"

#include <cwchar>
#include <new>

#include "d3d9/d3d9.h"
#include "dxut/CDXUTButton.h"
#include "dxut/CDXUTCheckBox.h"
#include "dxut/CDXUTComboBox.h"
#include "dxut/CDXUTEditBox.h"
#include "dxut/CDXUTListBox.h"
#include "dxut/CDXUTRadioButton.h"
#include "dxut/CDXUTStatic.h"
#include "dxut/DXUTRect.h"
#include "framework/DXUT.h"
#include "win32/WinInput.h"

// Not an owning pointer, and it may name a control of another dialog. Code that acts for one
// dialog asks FocusBelongsHere first, and RemoveAllControls clears it before the control goes.
CDXUTControl* CDXUTDialog::s_pControlFocus = nullptr;
double CDXUTDialog::s_fTimeRefresh = 0;
bool CDXUTDialog::s_bDrag = false;

// The flags follow the order of the struct's fields: 16 bytes of position with its reciprocal w, 4
// of colour and 8 for one texture pair, 28 together.
const DWORD DXUT_SCREEN_VERTEX::FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

namespace {

// A walk around the ring of dialogs that has not come back by then never will.
const int kMaxFocusSteps = 0xFFFF;

// The macros keep the sign of each 16-bit half, so a point left of or above the client area, as a
// captured mouse can report, stays negative.
POINT MessagePoint(LPARAM lParam) { return POINT{ GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam) }; }

bool IsMouseMessage(UINT uMsg) { return uMsg >= WM_MOUSEMOVE && uMsg <= WM_XBUTTONDBLCLK; }

} // namespace

// A new dialog is a ring of one: both links name itself, so walking past its last control wraps to
// its first.
CDXUTDialog::CDXUTDialog() : m_pNextDialog(this), m_pPrevDialog(this)
{
    InitDefaultElements();
}

CDXUTDialog::~CDXUTDialog()
{
    RemoveAllControls();
    for (int i = 0; i < m_DefaultElements.GetSize(); ++i)
        delete m_DefaultElements[i];
    m_DefaultElements.RemoveAll();
    m_Fonts.RemoveAll();
    m_Textures.RemoveAll();
}

// --- Controls ---

template <typename Control>
HRESULT CDXUTDialog::CreateControl(Control** ppCreated, int ID, int x, int y, int width, int height)
{
    // The control joins the dialog before its id, position and size are set, so its OnInit runs
    // while these still have their start values.
    Control* control = new (std::nothrow) Control(this);
    *ppCreated = control;
    if (!control)
        return E_OUTOFMEMORY;
    const HRESULT hr = AddControl(control);
    if (FAILED(hr)) {
        // A control that AddControl refused is not in the list, so nobody else would free it.
        delete control;
        *ppCreated = nullptr;
        return hr;
    }
    control->SetID(ID);
    control->SetLocation(x, y);
    control->SetSize(width, height);
    return S_OK;
}

template <typename Control>
HRESULT CDXUTDialog::CreateControl(Control** ppCreated, int ID, const WCHAR* strText, int x, int y, int width,
                                   int height)
{
    // The text goes in only after success, because the out pointer is null after a failure.
    const HRESULT hr = CreateControl(ppCreated, ID, x, y, width, height);
    if (SUCCEEDED(hr))
        (*ppCreated)->SetText(strText);
    return hr;
}

HRESULT CDXUTDialog::AddStatic(int ID, const WCHAR* strText, int x, int y, int width, int height, bool bIsDefault,
                               CDXUTStatic** ppCreated)
{
    // A local pointer receives the control because ppCreated may be null. When the caller did pass
    // one, it is written on failure too, as null.
    CDXUTStatic* label = nullptr;
    const HRESULT hr = CreateControl(&label, ID, strText, x, y, width, height);
    if (ppCreated)
        *ppCreated = label;
    if (FAILED(hr))
        return hr;
    label->m_bIsDefault = bIsDefault;
    return S_OK;
}

HRESULT CDXUTDialog::AddButton(int ID, const WCHAR* strText, int x, int y, int width, int height, UINT nHotkey,
                               int litIndex, int dimIndex, bool enabled, bool bIsDefault, CDXUTButton** ppCreated)
{
    CDXUTButton* button = nullptr;
    const HRESULT hr = CreateControl(&button, ID, strText, x, y, width, height);
    if (ppCreated)
        *ppCreated = button;
    if (FAILED(hr))
        return hr;
    button->SetHotkey(nHotkey);
    button->m_litIndex = litIndex;
    button->m_bIsDefault = bIsDefault;
    button->m_dimIndex = dimIndex;
    // The qualified call skips any override and runs the base version, which does no more than
    // store the flag.
    button->CDXUTControl::SetEnabled(enabled);
    return S_OK;
}

HRESULT CDXUTDialog::AddCheckBox(int ID, const WCHAR* strText, int x, int y, int width, int height, bool bChecked,
                                 UINT nHotkey, bool bIsDefault, CDXUTCheckBox** ppCreated)
{
    CDXUTCheckBox* checkBox = nullptr;
    const HRESULT hr = CreateControl(&checkBox, ID, strText, x, y, width, height);
    if (ppCreated)
        *ppCreated = checkBox;
    if (FAILED(hr))
        return hr;
    checkBox->SetHotkey(nHotkey);
    checkBox->m_bIsDefault = bIsDefault;
    checkBox->SetChecked(bChecked);
    return S_OK;
}

HRESULT CDXUTDialog::AddRadioButton(int ID, UINT nButtonGroup, const WCHAR* strText, int x, int y, int width,
                                    int height, bool bChecked, UINT nHotkey, bool bIsDefault,
                                    CDXUTRadioButton** ppCreated)
{
    CDXUTRadioButton* radio = nullptr;
    const HRESULT hr = CreateControl(&radio, ID, strText, x, y, width, height);
    if (ppCreated)
        *ppCreated = radio;
    if (FAILED(hr))
        return hr;
    radio->SetButtonGroup(nButtonGroup);
    radio->SetHotkey(nHotkey);
    radio->SetChecked(bChecked);
    radio->m_bIsDefault = bIsDefault;
    radio->SetChecked(bChecked);
    return S_OK;
}

HRESULT CDXUTDialog::AddComboBox(int ID, int x, int y, int width, int height, UINT nHotkey, bool bIsDefault,
                                 CDXUTComboBox** ppCreated)
{
    CDXUTComboBox* comboBox = nullptr;
    const HRESULT hr = CreateControl(&comboBox, ID, x, y, width, height);
    if (ppCreated)
        *ppCreated = comboBox;
    if (FAILED(hr))
        return hr;
    comboBox->SetHotkey(nHotkey);
    comboBox->m_bIsDefault = bIsDefault;
    return S_OK;
}

HRESULT CDXUTDialog::AddListBox(int ID, int x, int y, int width, int height, DWORD dwStyle, CDXUTListBox** ppCreated)
{
    CDXUTListBox* listBox = nullptr;
    const HRESULT hr = CreateControl(&listBox, ID, x, y, width, height);
    if (ppCreated)
        *ppCreated = listBox;
    if (FAILED(hr))
        return hr;
    listBox->SetStyle(dwStyle);
    return S_OK;
}

HRESULT CDXUTDialog::AddEditBox(int ID, const WCHAR* strText, int x, int y, int width, int height, bool bIsDefault,
                                CDXUTEditBox** ppCreated)
{
    CDXUTEditBox* editBox = nullptr;
    // The overload without a text is used so that a null strText leaves the box as it was
    // constructed instead of reaching SetText.
    const HRESULT hr = CreateControl(&editBox, ID, x, y, width, height);
    if (ppCreated)
        *ppCreated = editBox;
    if (FAILED(hr))
        return hr;
    editBox->m_bIsDefault = bIsDefault;
    if (strText)
        editBox->SetText(strText);
    return S_OK;
}

HRESULT CDXUTDialog::InitControl(CDXUTControl* pControl)
{
    if (!pControl)
        return E_INVALIDARG;
    // This is the place the control takes when AddControl appends it next. GetNextControl and
    // GetPrevControl start from this number, so it must stay equal to the position in the list;
    // controls are appended at the end and removed all at once, which keeps it so.
    pControl->m_Index = UINT(m_Controls.GetSize());
    for (int i = 0; i < m_DefaultElements.GetSize(); ++i) {
        const DXUTElementHolder* holder = m_DefaultElements[i];
        // Elements are copied into the control, so a later SetDefaultElement changes only controls
        // added after it. They must be in place before OnInit, which may use them.
        if (holder->nControlType == UINT(pControl->GetType()))
            pControl->SetElement(holder->iElement, &holder->Element);
    }
    const HRESULT hr = pControl->OnInit();
    if (FAILED(hr))
        return DXUT_ERR_MSGBOX(L"pControl->OnInit()", hr);
    return S_OK;
}

HRESULT CDXUTDialog::AddControl(CDXUTControl* pControl)
{
    // Initialising comes before appending, so a control whose OnInit fails never enters the list
    // and stays the caller's to delete.
    HRESULT hr = InitControl(pControl);
    if (FAILED(hr))
        return DXUT_ERR(L"CDXUTDialog::InitControl", hr);
    hr = m_Controls.Add(pControl);
    if (FAILED(hr))
        return DXUT_ERR(L"CGrowableArray::Add", hr);
    return S_OK;
}

CDXUTControl* CDXUTDialog::GetControl(int ID, UINT nControlType)
{
    for (int i = 0; i < m_Controls.GetSize(); ++i) {
        CDXUTControl* control = m_Controls[i];
        if (control->GetID() == ID && UINT(control->GetType()) == nControlType)
            return control;
    }
    return nullptr;
}

CDXUTControl* CDXUTDialog::GetControlAtPoint(POINT pt)
{
    for (int i = 0; i < m_Controls.GetSize(); ++i) {
        CDXUTControl* control = m_Controls[i];
        if (control->ContainsPoint(pt) && control->GetEnabled() && control->GetVisible())
            return control;
    }
    return nullptr;
}

void CDXUTDialog::SetControlEnabled(int ID, bool bEnabled)
{
    for (int i = 0; i < m_Controls.GetSize(); ++i)
        if (m_Controls[i]->GetID() == ID) {
            m_Controls[i]->SetEnabled(bEnabled);
            return;
        }
}

void CDXUTDialog::RemoveAllControls()
{
    // This test reads the focus control's dialog, so it has to come before the deletions. A focus
    // held by another dialog is left alone.
    if (FocusBelongsHere())
        s_pControlFocus = nullptr;
    m_pControlMouseOver = nullptr;
    for (int i = 0; i < m_Controls.GetSize(); ++i)
        delete m_Controls[i];
    m_Controls.RemoveAll();
    // Counted even when the list was empty; callers compare the number for equality only, so
    // wrapping around does no harm.
    ++m_nRemovals;
}

// --- Messages ---

bool CDXUTDialog::FocusBelongsHere() const { return s_pControlFocus && s_pControlFocus->m_pDialog == this; }

bool CDXUTDialog::MsgProc(HWND, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    if (!m_bVisible)
        return false;
    if (m_bCaption && HandleCaption(uMsg, lParam))
        return true;
    if (m_bMinimized)
        return false;

    // A handler may have deleted every control: once that happened, no control is touched again. Events
    // that left the controls alone do not end the handling, so a press that closes an open list still
    // reaches the control under the point.
    const UINT removalsBefore = m_nRemovals;
    auto controlsChanged = [&] { return m_nRemovals != removalsBefore; };

    const bool focusHere = FocusBelongsHere() && s_pControlFocus->GetEnabled();
    if (focusHere && (s_pControlFocus->MsgProc(uMsg, wParam, lParam) || controlsChanged()))
        return true;

    switch (uMsg) {
    case WM_ACTIVATEAPP:
        if (focusHere) {
            if (wParam)
                s_pControlFocus->OnFocusIn();
            else
                s_pControlFocus->OnFocusOut();
        }
        return false;

    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
        if (focusHere && (s_pControlFocus->HandleKeyboard(uMsg, wParam, lParam) || controlsChanged()))
            return true;
        if (uMsg != WM_KEYDOWN)
            return false;
        if (!s_pControlFocus || s_pControlFocus->GetType() != DXUT_CONTROL_EDITBOX) {
            for (int i = 0; i < m_Controls.GetSize(); ++i)
                if (m_Controls[i]->GetHotkey() == wParam) {
                    m_Controls[i]->OnHotkey();
                    return true;
                }
        }
        return m_bKeyboardInput && HandleFocusKeys(wParam);

    default:
        if (IsMouseMessage(uMsg) && m_bMouseInput)
            return HandleMouseMessage(uMsg, wParam, lParam);
        return false;
    }
}

// The bar is compared in the message's own coordinates, before any shift into dialog coordinates.
// A press on it captures the mouse, and a release on it toggles the minimized state; the dialog
// itself does not move. A double click counts as a press, so the second of two quick clicks
// toggles as well.
bool CDXUTDialog::HandleCaption(UINT uMsg, LPARAM lParam)
{
    const POINT pt = MessagePoint(lParam);
    const RECT bar = DXUTMakeRect(m_x, m_y, m_x + m_width, m_y + m_nCaptionHeight);
    if ((uMsg == WM_LBUTTONDOWN || uMsg == WM_LBUTTONDBLCLK) && DXUTRectContains(bar, pt)) {
        s_bDrag = true;
        SetCapture(DXUTGetHWND());
        return true;
    }
    if (uMsg == WM_LBUTTONUP && s_bDrag && DXUTRectContains(bar, pt)) {
        ReleaseCapture();
        s_bDrag = false;
        m_bMinimized = !m_bMinimized;
        return true;
    }
    return false;
}

bool CDXUTDialog::HandleFocusKeys(WPARAM wParam)
{
    switch (wParam) {
    case VK_TAB:
        // Without any focus, Tab starts at the default control. With one, the high bit of the key
        // state says whether Shift is down now, which turns the direction backwards. Tab counts as
        // handled even when the focus finds no new place, whereas the arrows are left to the
        // caller while nothing has the focus.
        if (!s_pControlFocus)
            FocusDefaultControl();
        else
            OnCycleFocus((GetAsyncKeyState(VK_SHIFT) & 0x8000) == 0);
        return true;
    case VK_LEFT:
    case VK_UP:
        if (!s_pControlFocus)
            return false;
        OnCycleFocus(false);
        return true;
    case VK_RIGHT:
    case VK_DOWN:
        if (!s_pControlFocus)
            return false;
        OnCycleFocus(true);
        return true;
    default:
        return false;
    }
}

bool CDXUTDialog::HandleMouseMessage(UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    POINT pt = MessagePoint(lParam);
    pt.x -= m_x;
    pt.y -= m_y + (m_bCaption ? m_nCaptionHeight : 0);

    const UINT removalsBefore = m_nRemovals;
    if (FocusBelongsHere() && s_pControlFocus->GetEnabled() &&
        (s_pControlFocus->HandleMouse(uMsg, pt, wParam, lParam) || m_nRemovals != removalsBefore))
        return true;

    CDXUTControl* control = GetControlAtPoint(pt);
    if (control && (control->HandleMouse(uMsg, pt, wParam, lParam) || m_nRemovals != removalsBefore))
        return true;

    if (!control && uMsg == WM_LBUTTONDOWN && FocusBelongsHere()) {
        s_pControlFocus->OnFocusOut();
        s_pControlFocus = nullptr;
    }
    if (uMsg == WM_MOUSEMOVE)
        OnMouseMove(pt);
    return false;
}

void CDXUTDialog::SendEvent(UINT nEvent, bool bTriggeredByUser, CDXUTControl* pControl)
{
    if (!m_pCallbackEvent || (!bTriggeredByUser && !m_bNonUserEvents))
        return;
    if (pControl)
        m_pCallbackEvent(nEvent, pControl->GetID(), pControl);
    else
        m_pCallbackEvent(nEvent, int(nEvent), nullptr);
}

// --- Focus and hover ---

void CDXUTDialog::RequestFocus(CDXUTControl* pControl)
{
    if (s_pControlFocus == pControl || !pControl->CanHaveFocus())
        return;
    // The old control hears of its loss first, and the pointer changes last: during both calls it
    // still names the old control. FocusDefaultControl and OnCycleFocus set it before OnFocusIn
    // instead.
    if (s_pControlFocus)
        s_pControlFocus->OnFocusOut();
    pControl->OnFocusIn();
    s_pControlFocus = pControl;
}

void CDXUTDialog::ClearFocus()
{
    if (s_pControlFocus) {
        s_pControlFocus->OnFocusOut();
        s_pControlFocus = nullptr;
    }
    ReleaseCapture();
}

void CDXUTDialog::FocusDefaultControl()
{
    for (int i = 0; i < m_Controls.GetSize(); ++i) {
        CDXUTControl* control = m_Controls[i];
        // When no control is marked as default the loop ends without effect, and both the focus
        // and the mouse capture stay as they were.
        if (!control->m_bIsDefault)
            continue;
        if (s_pControlFocus)
            s_pControlFocus->OnFocusOut();
        ReleaseCapture();
        s_pControlFocus = control;
        control->OnFocusIn();
        return;
    }
}

CDXUTControl* CDXUTDialog::GetNextControl(CDXUTControl* pControl)
{
    int index = int(pControl->m_Index) + 1;
    CDXUTDialog* dialog = pControl->m_pDialog;
    // Leaving the last control moves to the first of the next dialog, and the loop passes over
    // empty dialogs. From index 2 of 3, for instance, index 3 is past the end, so the walk goes on
    // at index 0 of the next dialog.
    while (index >= dialog->m_Controls.GetSize()) {
        dialog = dialog->m_pNextDialog;
        index = 0;
    }
    return dialog->m_Controls[index];
}

CDXUTControl* CDXUTDialog::GetPrevControl(CDXUTControl* pControl)
{
    int index = int(pControl->m_Index) - 1;
    CDXUTDialog* dialog = pControl->m_pDialog;
    // An empty dialog yields index -1, which keeps the loop going to the one before it. A null
    // previous link counts as a link to the same dialog, so the walk wraps to its last control.
    while (index < 0) {
        dialog = dialog->m_pPrevDialog ? dialog->m_pPrevDialog : dialog;
        index = dialog->m_Controls.GetSize() - 1;
    }
    return dialog->m_Controls[index];
}

void CDXUTDialog::OnCycleFocus(bool bForward)
{
    if (!FocusBelongsHere())
        return;
    CDXUTControl* control = s_pControlFocus;
    // The walk may leave this dialog; what counts is whether the dialog reached takes keyboard
    // input. Arriving back at the focus control means nobody else can take it, and the focus stays
    // without any notification.
    for (int step = 0; step < kMaxFocusSteps; ++step) {
        control = bForward ? GetNextControl(control) : GetPrevControl(control);
        if (control == s_pControlFocus)
            return;
        if (control->m_pDialog->m_bKeyboardInput && control->CanHaveFocus()) {
            s_pControlFocus->OnFocusOut();
            s_pControlFocus = control;
            control->OnFocusIn();
            return;
        }
    }
    DXUT_ERR(L"CDXUTDialog: Multiple dialogs are improperly chained together", E_FAIL);
}

void CDXUTDialog::ClearRadioButtonGroup(UINT nButtonGroup)
{
    // Unchecking may send an event whose handler removes the controls. The removal count ends the
    // loop then, even if the handler has already added new ones.
    const UINT removalsBefore = m_nRemovals;
    for (int i = 0; i < m_Controls.GetSize() && m_nRemovals == removalsBefore; ++i) {
        CDXUTControl* control = m_Controls[i];
        if (control->GetType() != DXUT_CONTROL_RADIOBUTTON)
            continue;
        CDXUTRadioButton* radio = static_cast<CDXUTRadioButton*>(control);
        if (radio->GetButtonGroup() == nButtonGroup)
            radio->SetChecked(false, false);
    }
}

void CDXUTDialog::Refresh()
{
    // The focus is dropped whichever dialog holds it, while the hover is this dialog's own.
    if (s_pControlFocus)
        s_pControlFocus->OnFocusOut();
    if (m_pControlMouseOver)
        m_pControlMouseOver->OnMouseLeave();
    s_pControlFocus = nullptr;
    m_pControlMouseOver = nullptr;
    for (int i = 0; i < m_Controls.GetSize(); ++i)
        m_Controls[i]->Refresh();
    // Must follow the controls' Refresh, which clears their focus flag and would undo the new
    // focus.
    if (m_bKeyboardInput)
        FocusDefaultControl();
}

void CDXUTDialog::OnMouseMove(POINT pt)
{
    CDXUTControl* control = GetControlAtPoint(pt);
    // Leave and enter are sent only when the control under the mouse changes, and the old control
    // is told first. Over empty space the hover becomes null.
    if (control == m_pControlMouseOver)
        return;
    if (m_pControlMouseOver)
        m_pControlMouseOver->OnMouseLeave();
    m_pControlMouseOver = control;
    if (control)
        control->OnMouseEnter();
}

// --- Resource tables and defaults ---

namespace {

// Makes entry index of a table the manager index, filling unset entries below it with -1.
void SetTableEntry(CGrowableArray<int>& table, UINT index, int managerIndex)
{
    // Setting entry 2 of an empty table adds three entries of -1 and then overwrites the last, so
    // entries 0 and 1 read as unset.
    while (table.GetSize() <= int(index))
        table.Add(-1);
    table[int(index)] = managerIndex;
}

int TableEntry(const CGrowableArray<int>& table, UINT index)
{
    return int(index) < table.GetSize() ? table[int(index)] : -1;
}

} // namespace

HRESULT CDXUTDialog::SetFont(UINT index, const WCHAR* strFaceName, LONG height, LONG weight)
{
    // The table keeps the manager's index and not the node, so GetFont looks the node up anew on
    // each call. Setting the same number again just redirects it.
    SetTableEntry(m_Fonts, index, DXUTGetGlobalDialogResourceManager()->AddFont(strFaceName, height, weight));
    return S_OK;
}

HRESULT CDXUTDialog::SetTexture(UINT index, const WCHAR* strFilename)
{
    SetTableEntry(m_Textures, index, DXUTGetGlobalDialogResourceManager()->AddTexture(strFilename));
    return S_OK;
}

DXUTFontNode* CDXUTDialog::GetFont(UINT index)
{
    return DXUTGetGlobalDialogResourceManager()->GetFontNode(TableEntry(m_Fonts, index));
}

DXUTTextureNode* CDXUTDialog::GetTexture(UINT index)
{
    return DXUTGetGlobalDialogResourceManager()->GetTextureNode(TableEntry(m_Textures, index));
}

HRESULT CDXUTDialog::SetDefaultElement(UINT nControlType, UINT iElement, const CDXUTElement* pElement)
{
    // Overwriting a match keeps one holder per pair of type and element number, so the order of
    // the holders never matters to InitControl or GetDefaultElement.
    for (int i = 0; i < m_DefaultElements.GetSize(); ++i) {
        DXUTElementHolder* holder = m_DefaultElements[i];
        if (holder->nControlType == nControlType && holder->iElement == iElement) {
            holder->Element = *pElement;
            return S_OK;
        }
    }
    DXUTElementHolder* holder = new (std::nothrow) DXUTElementHolder{ nControlType, iElement, *pElement };
    if (!holder || FAILED(m_DefaultElements.Add(holder))) {
        // Covers both failures: deleting null does nothing when the allocation failed, and a
        // holder the list refused is freed.
        delete holder;
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

CDXUTElement* CDXUTDialog::GetDefaultElement(UINT nControlType, UINT iElement)
{
    for (int i = 0; i < m_DefaultElements.GetSize(); ++i) {
        DXUTElementHolder* holder = m_DefaultElements[i];
        if (holder->nControlType == nControlType && holder->iElement == iElement)
            return &holder->Element;
    }
    return nullptr;
}

void CDXUTDialog::SetBackgroundColors(D3DCOLOR colorTopLeft, D3DCOLOR colorTopRight, D3DCOLOR colorBottomLeft,
                                      D3DCOLOR colorBottomRight)
{
    m_colorTopLeft = colorTopLeft;
    m_colorTopRight = colorTopRight;
    m_colorBottomLeft = colorBottomLeft;
    m_colorBottomRight = colorBottomRight;
}

void CDXUTDialog::SetCaptionText(const WCHAR* pwszText)
{
    // wcsncpy writes no terminator when the text has 255 characters or more, so the last of the
    // 256 places is set to zero separately. A longer caption is cut, and a null text gives an
    // empty one.
    wcsncpy(m_wszCaption, pwszText ? pwszText : L"", 255);
    m_wszCaption[255] = 0;
}
