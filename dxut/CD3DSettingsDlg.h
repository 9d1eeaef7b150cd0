#pragma once
// The framework's device settings dialog: windowed or full screen, the resolution of the window and
// vertical sync. OK applies the choices through one device reset; Cancel and Escape drop them. While
// DXUTGetShowSettingsDialog is true the framework draws it over every frame and gives it the window's
// messages instead of the program.

#include <vector>

#include "dxut/CDXUTDialog.h"
#include "framework/DXUT.h"

class CD3DSettingsDlg
{
public:
    // The ids of the dialog's controls.
    enum ControlId {
        kTitle = 1,
        kDisplayLabel,
        kWindowed,
        kFullScreen,
        kResolutionLabel,
        kResolution,
        kVSync,
        kOk,
        kCancel,
    };

    // The radio-button group of windowed and full screen.
    static const UINT kDisplayGroup = 1;

    // The dialog's size in pixels; it stands centred on the back buffer.
    static const int kWidth = 360;
    static const int kHeight = 230;

    // Installs the skin and the event callback; the controls come when the dialog is shown.
    CD3DSettingsDlg();

    // Rebuilds the controls from the device's settings and the adapter's modes, and has every dialog
    // refresh at its next render.
    void OnShow();

    // Centres the dialog on the back buffer and draws it; the caller has begun the scene.
    HRESULT OnRender(float fElapsedTime);

    // Routes one window message to the dialog; true when the dialog took it.
    bool MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    // Returns the toolkit dialog that holds the controls.
    CDXUTDialog* GetDialog() { return &m_Dialog; }

    // Returns the sizes the resolution box offers, smallest first.
    const std::vector<SIZE>& GetResolutions() const { return m_resolutions; }

    // The framework's hooks, each for the one dialog of DXUTGetD3DSettingsDialog.
    static void StaticOnShow();
    static void StaticOnRender(IDirect3DDevice9* pd3dDevice, float fElapsedTime);
    static bool StaticMsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

private:
    static void CALLBACK OnEvent(UINT nEvent, int nControlID, CDXUTControl* pControl);

    void AddControls(bool windowed, bool vsync);
    void FillResolutions();
    // Shows the size the display choice would give: the desktop's in full screen (not to be chosen), the
    // window's otherwise.
    void ShowResolutionFor(bool windowed);
    bool WindowedChosen();
    CDXUTComboBox* ResolutionBox();
    void CentreOnBackBuffer();
    // Hides the dialog, then resets the device when a choice differs from the device's settings.
    void Apply();

    CDXUTDialog m_Dialog;
    DXUTDeviceSettings m_shownSettings = {};   // the device's settings when the controls were built
    std::vector<SIZE> m_resolutions;
    SIZE m_windowedSize = { 0, 0 };
    SIZE m_desktopSize = { 0, 0 };
};

// Returns the framework's one settings dialog.
CD3DSettingsDlg* DXUTGetD3DSettingsDialog();
