#include "dxut/CD3DSettingsDlg.h"

#include <algorithm>
#include <cwchar>

#include "d3d9/Direct3D9.h"
#include "dxut/CDXUTButton.h"
#include "dxut/CDXUTCheckBox.h"
#include "dxut/CDXUTComboBox.h"
#include "dxut/CDXUTRadioButton.h"
#include "dxut/CDXUTStatic.h"
#include "framework/DXUT.h"

namespace {

// Passed both to the mode count and to each enumeration call: a mode index has a meaning only
// within one format.
const D3DFORMAT kDisplayFormat = D3DFMT_X8R8G8B8;

// Window sizes offered besides the display's own modes: a window need not match a mode of the screen.
const SIZE kStandardWindowSizes[] = { { 640, 480 }, { 800, 600 }, { 1024, 768 }, { 1280, 1024 } };

// Opaque: the title art or the game must not show through the settings.
const D3DCOLOR kBackgroundTop = 0xFF303850;
const D3DCOLOR kBackgroundBottom = 0xFF101420;

// The skin's button pairs: OK draws the face over the highlight, Cancel its highlight slot alone, which the
// dialog fills with the face (the skin's highlight is clear until the mouse is over it), so both are framed.
const int kFace = 0;
const int kOkLit = kFace, kOkDim = 1;
const int kCancelLit = 1, kCancelDim = 1;

const int kMargin = 16;
const int kLabelWidth = 100;
// 16 + 100 + 4 = 120, which leaves 360 - 120 - 16 = 224 pixels of field width, or 112 for each
// radio button.
const int kFieldX = kMargin + kLabelWidth + 4;
const int kFieldWidth = CD3DSettingsDlg::kWidth - kFieldX - kMargin;
const int kRowHeight = 24;
const int kTitleY = 8;
const int kDisplayY = 44;
const int kResolutionY = 80;
const int kVSyncY = 116;
const int kButtonY = 180;
const int kButtonWidth = 100;
const int kButtonHeight = 32;

bool SameSize(const SIZE& a, const SIZE& b) { return a.cx == b.cx && a.cy == b.cy; }
// Orders by width and uses the height only for equal widths: 1024 x 768, then 1280 x 720, then
// 1280 x 1024. Equal sizes give false both ways, as std::sort requires.
bool Smaller(const SIZE& a, const SIZE& b) { return a.cx != b.cx ? a.cx < b.cx : a.cy < b.cy; }
bool Fits(const SIZE& size, const SIZE& desktop) { return size.cx <= desktop.cx && size.cy <= desktop.cy; }

// Drops empty sizes and repeats. The adapter lists a size once for each refresh rate, so repeats
// are normal.
void AddUnique(std::vector<SIZE>& sizes, const SIZE& size)
{
    const bool known = std::any_of(sizes.begin(), sizes.end(), [&](const SIZE& s) { return SameSize(s, size); });
    if (size.cx > 0 && size.cy > 0 && !known)
        sizes.push_back(size);
}

// The default interval and those of several frames count as on too, so settings that differ only
// among these are the same to SameDisplay.
bool HasVSync(const DXUTDeviceSettings& settings)
{
    return settings.pp.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE;
}

// Whether two settings give the same back buffer and presentation: the only parts the dialog changes.
bool SameDisplay(const DXUTDeviceSettings& a, const DXUTDeviceSettings& b)
{
    return a.pp.Windowed == b.pp.Windowed && a.pp.BackBufferWidth == b.pp.BackBufferWidth &&
           a.pp.BackBufferHeight == b.pp.BackBufferHeight && HasVSync(a) == HasVSync(b);
}

// Without a Direct3D object, or when the mode query fails, the back buffer's size stands in for
// the desktop's.
SIZE DesktopSize(IDirect3D9* d3d)
{
    D3DDISPLAYMODE mode = {};
    if (d3d && SUCCEEDED(d3d->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, &mode)))
        return SIZE{ LONG(mode.Width), LONG(mode.Height) };
    const D3DSURFACE_DESC* backBuffer = DXUTGetBackBufferSurfaceDesc();
    return SIZE{ LONG(backBuffer->Width), LONG(backBuffer->Height) };
}

} // namespace

// The dialog is constructed on the first call. Its constructor must not call this function,
// directly or through a callback, since the static would still be under construction.
CD3DSettingsDlg* DXUTGetD3DSettingsDialog()
{
    static CD3DSettingsDlg dialog;
    return &dialog;
}

void CD3DSettingsDlg::StaticOnShow() { DXUTGetD3DSettingsDialog()->OnShow(); }

void CD3DSettingsDlg::StaticOnRender(IDirect3DDevice9*, float fElapsedTime)
{
    DXUTGetD3DSettingsDialog()->OnRender(fElapsedTime);
}

bool CD3DSettingsDlg::StaticMsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return DXUTGetD3DSettingsDialog()->MsgProc(hWnd, uMsg, wParam, lParam);
}

CD3DSettingsDlg::CD3DSettingsDlg()
{
    m_Dialog.SetCallback(OnEvent);
    m_Dialog.SetSize(kWidth, kHeight);
    m_Dialog.SetBackgroundColors(kBackgroundTop, kBackgroundTop, kBackgroundBottom, kBackgroundBottom);
    // This also lets a button keep the focus after a click, and the combo box after its dropdown
    // closes.
    m_Dialog.EnableKeyboardInput(true);
}

void CD3DSettingsDlg::OnShow()
{
    // The snapshot has to be renewed on each build: OnRender compares it with the device, and a
    // stale one would rebuild the controls on every frame.
    m_shownSettings = DXUTGetDeviceSettings();
    const bool windowed = m_shownSettings.pp.Windowed != FALSE;
    m_windowedSize = DXUTGetWindowedSize();
    m_desktopSize = DesktopSize(DXUTGetD3DObject());
    FillResolutions();
    AddControls(windowed, HasVSync(m_shownSettings));
    ShowResolutionFor(windowed);
    CentreOnBackBuffer();
    CDXUTDialog::s_fTimeRefresh = DXUTGetTime();
}

void CD3DSettingsDlg::FillResolutions()
{
    // From here until AddControls removes the old controls, their combo items point at entries
    // that are gone, so nothing may read the old selection in between.
    m_resolutions.clear();
    IDirect3D9* d3d = DXUTGetD3DObject();
    const UINT modes = d3d ? d3d->GetAdapterModeCount(D3DADAPTER_DEFAULT, kDisplayFormat) : 0;
    for (UINT i = 0; i < modes; ++i) {
        D3DDISPLAYMODE mode = {};
        if (SUCCEEDED(d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, kDisplayFormat, i, &mode)))
            AddUnique(m_resolutions, SIZE{ LONG(mode.Width), LONG(mode.Height) });
    }
    for (const SIZE& size : kStandardWindowSizes)
        AddUnique(m_resolutions, size);
    // A window larger than the screen cannot be shown whole; the current window and the desktop always stay.
    std::erase_if(m_resolutions, [this](const SIZE& size) { return !Fits(size, m_desktopSize); });
    // Added after the size filter so that it cannot remove them: ShowResolutionFor searches the
    // list for exactly these two sizes.
    AddUnique(m_resolutions, m_windowedSize);
    AddUnique(m_resolutions, m_desktopSize);
    // Sorting moves the entries, so it has to come before AddControls takes their addresses.
    std::sort(m_resolutions.begin(), m_resolutions.end(), Smaller);
}

void CD3DSettingsDlg::AddControls(bool windowed, bool vsync)
{
    m_Dialog.RemoveAllControls();
    m_Dialog.AddStatic(kTitle, L"Direct3D Settings", kMargin, kTitleY, kWidth - 2 * kMargin, kRowHeight);
    m_Dialog.AddStatic(kDisplayLabel, L"Display", kMargin, kDisplayY, kLabelWidth, kRowHeight);
    m_Dialog.AddRadioButton(kWindowed, kDisplayGroup, L"Windowed", kFieldX, kDisplayY, kFieldWidth / 2, kRowHeight,
                            windowed);
    m_Dialog.AddRadioButton(kFullScreen, kDisplayGroup, L"Full Screen", kFieldX + kFieldWidth / 2, kDisplayY,
                            kFieldWidth / 2, kRowHeight, !windowed);
    m_Dialog.AddStatic(kResolutionLabel, L"Resolution", kMargin, kResolutionY, kLabelWidth, kRowHeight);
    CDXUTComboBox* resolution = nullptr;
    m_Dialog.AddComboBox(kResolution, kFieldX, kResolutionY, kFieldWidth, kRowHeight, 0, false, &resolution);
    for (SIZE& size : m_resolutions) {
        WCHAR text[32];
        swprintf(text, 32, L"%ld x %ld", long(size.cx), long(size.cy));
        if (resolution)
            resolution->AddItem(text, &size);
    }
    m_Dialog.AddCheckBox(kVSync, L"Vertical Sync", kFieldX, kVSyncY, kFieldWidth, kRowHeight, vsync);
    m_Dialog.AddButton(kOk, L"OK", kFieldX, kButtonY, kButtonWidth, kButtonHeight, VK_RETURN, kOkLit, kOkDim, true,
                       true);
    CDXUTButton* cancel = nullptr;
    m_Dialog.AddButton(kCancel, L"Cancel", kFieldX + kButtonWidth + 12, kButtonY, kButtonWidth, kButtonHeight,
                       VK_ESCAPE, kCancelLit, kCancelDim, true, false, &cancel);
    if (cancel)
        cancel->SetElement(kCancelLit, m_Dialog.GetDefaultElement(DXUT_CONTROL_BUTTON, kFace));
}

CDXUTComboBox* CD3DSettingsDlg::ResolutionBox()
{
    return static_cast<CDXUTComboBox*>(m_Dialog.GetControl(kResolution, DXUT_CONTROL_COMBOBOX));
}

void CD3DSettingsDlg::ShowResolutionFor(bool windowed)
{
    CDXUTComboBox* resolution = ResolutionBox();
    if (!resolution)
        return;
    // A size picked by the user is not remembered here: switching to full screen and back shows
    // the window's size from the last OnShow again.
    const SIZE shown = windowed ? m_windowedSize : m_desktopSize;
    for (SIZE& size : m_resolutions)
        if (SameSize(size, shown))
            resolution->SetSelectedByData(&size);
    resolution->SetEnabled(windowed);
}

bool CD3DSettingsDlg::WindowedChosen()
{
    CDXUTRadioButton* windowed = static_cast<CDXUTRadioButton*>(m_Dialog.GetControl(kWindowed, DXUT_CONTROL_RADIOBUTTON));
    return windowed && windowed->GetChecked();
}

void CD3DSettingsDlg::CentreOnBackBuffer()
{
    const D3DSURFACE_DESC* backBuffer = DXUTGetBackBufferSurfaceDesc();
    // On a 1024 x 768 back buffer this gives (1024 - 360) / 2 = 332 and (768 - 230) / 2 = 269. A
    // back buffer smaller than the dialog gives negative positions.
    m_Dialog.SetLocation((int(backBuffer->Width) - kWidth) / 2, (int(backBuffer->Height) - kHeight) / 2);
}

// When the settings have changed, the rebuild discards choices not yet applied.
HRESULT CD3DSettingsDlg::OnRender(float fElapsedTime)
{
    // Alt+Enter or the program may have reset the device under the dialog: what it shows would be stale.
    if (!SameDisplay(m_shownSettings, DXUTGetDeviceSettings()))
        OnShow();
    CentreOnBackBuffer();
    return m_Dialog.OnRender(fElapsedTime);
}

bool CD3DSettingsDlg::MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return m_Dialog.MsgProc(hWnd, uMsg, wParam, lParam);
}

void CALLBACK CD3DSettingsDlg::OnEvent(UINT nEvent, int nControlID, CDXUTControl*)
{
    CD3DSettingsDlg* dialog = DXUTGetD3DSettingsDialog();
    // Whichever of the two buttons sent the event, the state is read from the Windowed button.
    if (nEvent == EVENT_RADIOBUTTON_CHANGED && (nControlID == kWindowed || nControlID == kFullScreen))
        dialog->ShowResolutionFor(dialog->WindowedChosen());
    else if (nEvent == EVENT_BUTTON_CLICKED && nControlID == kOk)
        dialog->Apply();
    else if (nEvent == EVENT_BUTTON_CLICKED && nControlID == kCancel)
        DXUTSetShowSettingsDialog(false);
}

void CD3DSettingsDlg::Apply()
{
    DXUTSetShowSettingsDialog(false);
    const DXUTDeviceSettings current = DXUTGetDeviceSettings();
    // Starting from a copy keeps every setting the dialog does not offer as the program had it.
    DXUTDeviceSettings chosen = current;
    const bool windowed = WindowedChosen();
    chosen.pp.Windowed = windowed ? TRUE : FALSE;
    CDXUTComboBox* resolution = ResolutionBox();
    // Null when the box is missing or nothing is selected; the back buffer then keeps its current
    // size.
    const SIZE* size = resolution ? static_cast<const SIZE*>(resolution->GetSelectedData()) : nullptr;
    if (windowed && size) {
        chosen.pp.BackBufferWidth = UINT(size->cx);
        chosen.pp.BackBufferHeight = UINT(size->cy);
    }
    // Any interval but immediate waits for the display; the program's own choice stays unless the box changed.
    CDXUTCheckBox* vsync = static_cast<CDXUTCheckBox*>(m_Dialog.GetControl(kVSync, DXUT_CONTROL_CHECKBOX));
    // With an interval of two frames and the box left ticked, two stays. Clearing the box gives
    // immediate, and ticking it when the interval was immediate gives one.
    if (vsync && vsync->GetChecked() != HasVSync(current))
        chosen.pp.PresentationInterval = vsync->GetChecked() ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;

    // A reset costs the program all its default-pool resources: only a real change is worth one.
    if (!SameDisplay(chosen, current))
        DXUTChangeDeviceSettings(&chosen);
}
