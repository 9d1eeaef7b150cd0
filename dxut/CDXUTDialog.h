#pragma once
// The toolkit's container: a rectangle with an optional caption bar and a colour gradient behind a list of
// owned controls. It routes window messages to them (focus, hotkeys, mouse capture and hover), draws them
// with the resource manager's shared objects and reports what the user did through one event callback.
// The keyboard focus, the refresh time and the caption drag are process-wide: the toolkit runs on the
// main thread only.

#include "d3d9/D3D9Types.h"
#include "dxut/CDXUTDialogResourceManager.h"
#include "dxut/CDXUTElement.h"
#include "framework/CGrowableArray.h"

class CDXUTButton;
class CDXUTCheckBox;
class CDXUTComboBox;
class CDXUTEditBox;
class CDXUTListBox;
class CDXUTControl;
class CDXUTRadioButton;
class CDXUTStatic;

// A skin element installed for every new control of one type at one element number.
struct DXUTElementHolder {
    UINT nControlType;
    UINT iElement;
    CDXUTElement Element;
};

// The vertex of the dialog's background and filled rectangles: pre-transformed, coloured, one texture pair.
struct DXUT_SCREEN_VERTEX {
    float x, y, z, h;
    D3DCOLOR color;
    float tu, tv;
    static const DWORD FVF;
};
static_assert(sizeof(DXUT_SCREEN_VERTEX) == 28, "the screen vertex is the 28 bytes of its vertex format");

class CDXUTDialog
{
public:
    // Sets the fields to their start values and installs the skin.
    CDXUTDialog();
    // Removes every control and deletes the default elements.
    ~CDXUTDialog();

    // Each Add call creates a control owned by the dialog; the out pointer receives it (null when it cannot
    // be allocated). E_OUTOFMEMORY or the failure of AddControl is returned.
    HRESULT AddStatic(int ID, const WCHAR* strText, int x, int y, int width, int height, bool bIsDefault = false,
                      CDXUTStatic** ppCreated = nullptr);
    HRESULT AddButton(int ID, const WCHAR* strText, int x, int y, int width, int height, UINT nHotkey = 0,
                      int litIndex = 0, int dimIndex = 1, bool enabled = true, bool bIsDefault = false,
                      CDXUTButton** ppCreated = nullptr);
    HRESULT AddCheckBox(int ID, const WCHAR* strText, int x, int y, int width, int height, bool bChecked = false,
                        UINT nHotkey = 0, bool bIsDefault = false, CDXUTCheckBox** ppCreated = nullptr);
    HRESULT AddRadioButton(int ID, UINT nButtonGroup, const WCHAR* strText, int x, int y, int width, int height,
                           bool bChecked = false, UINT nHotkey = 0, bool bIsDefault = false,
                           CDXUTRadioButton** ppCreated = nullptr);
    HRESULT AddComboBox(int ID, int x, int y, int width, int height, UINT nHotkey = 0, bool bIsDefault = false,
                        CDXUTComboBox** ppCreated = nullptr);
    HRESULT AddListBox(int ID, int x, int y, int width, int height, DWORD dwStyle = 0,
                       CDXUTListBox** ppCreated = nullptr);
    HRESULT AddEditBox(int ID, const WCHAR* strText, int x, int y, int width, int height, bool bIsDefault = false,
                       CDXUTEditBox** ppCreated = nullptr);

    // Gives the control its type's default elements and runs its OnInit.
    HRESULT InitControl(CDXUTControl* pControl);
    // Initialises the control and appends it; a control that fails stays out of the dialog.
    HRESULT AddControl(CDXUTControl* pControl);

    // Returns the first control, in add order, with this id and type; null when none.
    CDXUTControl* GetControl(int ID, UINT nControlType);
    // Returns the first enabled, visible control containing pt (dialog coordinates); null when none.
    CDXUTControl* GetControlAtPoint(POINT pt);
    // Enables or disables the first control with this id, of any type.
    void SetControlEnabled(int ID, bool bEnabled);
    // Deletes every control; the focus and hover go without notifications.
    void RemoveAllControls();

    // Routes one window message; true when the dialog handled it and the caller should not process it further.
    bool MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    // Calls the event callback when there is one and the event is the user's or non-user events are on.
    void SendEvent(UINT nEvent, bool bTriggeredByUser, CDXUTControl* pControl);

    // Gives the focus to a control that can take it, telling the old and the new focus control.
    static void RequestFocus(CDXUTControl* pControl);
    // Takes the focus away and releases the mouse capture.
    static void ClearFocus();
    // Returns the next control in the ring of dialogs, and the previous one.
    static CDXUTControl* GetNextControl(CDXUTControl* pControl);
    static CDXUTControl* GetPrevControl(CDXUTControl* pControl);

    // Focuses the first default control, whatever its state.
    void FocusDefaultControl();
    // Moves the focus to the next (or previous) control that can take it, in a dialog with keyboard input.
    void OnCycleFocus(bool bForward);
    // Unchecks every radio button of the group, as program changes.
    void ClearRadioButtonGroup(UINT nButtonGroup);
    // Drops focus and hover and fades every control in again.
    void Refresh();
    // Moves the hover to the control under pt.
    void OnMouseMove(POINT pt);

    // Draws the background, the caption and the controls, the focus control last.
    HRESULT OnRender(float fElapsedTime);
    // Draw helpers for the controls' Render; rectangles are in dialog coordinates.
    HRESULT DrawRect(const RECT* pRect, D3DCOLOR color);
    HRESULT DrawSprite(CDXUTElement* pElement, const RECT* prcDest);
    HRESULT DrawText(const WCHAR* strText, CDXUTElement* pElement, const RECT* prcDest, bool bShadow = false,
                     int nCount = -1);

    // Maps a dialog font or texture number to a manager entry; S_OK always.
    HRESULT SetFont(UINT index, const WCHAR* strFaceName, LONG height, LONG weight);
    HRESULT SetTexture(UINT index, const WCHAR* strFilename);
    // Returns the manager node of a dialog number; null for an unset number.
    DXUTFontNode* GetFont(UINT index);
    DXUTTextureNode* GetTexture(UINT index);

    // Sets or reads the element that new controls of a type receive at an element number.
    HRESULT SetDefaultElement(UINT nControlType, UINT iElement, const CDXUTElement* pElement);
    CDXUTElement* GetDefaultElement(UINT nControlType, UINT iElement);
    // Installs the skin: the texture, the four fonts, the caption and every default element.
    void InitDefaultElements();

    void SetCallback(PCALLBACKDXUTGUIEVENT pCallback) { m_pCallbackEvent = pCallback; }
    void SetLocation(int x, int y) { m_x = x; m_y = y; }
    void SetSize(int width, int height) { m_width = width; m_height = height; }
    void SetBackgroundColors(D3DCOLOR colorTopLeft, D3DCOLOR colorTopRight, D3DCOLOR colorBottomLeft,
                             D3DCOLOR colorBottomRight);
    void SetCaptionText(const WCHAR* pwszText);
    void EnableCaption(bool bEnable) { m_bCaption = bEnable; }
    void EnableKeyboardInput(bool bEnable) { m_bKeyboardInput = bEnable; }
    void EnableMouseInput(bool bEnable) { m_bMouseInput = bEnable; }
    void EnableNonUserEvents(bool bEnable) { m_bNonUserEvents = bEnable; }
    bool GetVisible() const { return m_bVisible; }
    void SetVisible(bool bVisible) { m_bVisible = bVisible; }
    bool GetMinimized() const { return m_bMinimized; }
    bool IsKeyboardInputEnabled() const { return m_bKeyboardInput; }
    int GetNumControls() const { return m_Controls.GetSize(); }
    CDXUTControl* GetControlAt(int index) { return m_Controls[index]; }

    // Counts the controls' removals, so that a control can tell whether the handler of an event it sent
    // deleted it.
    UINT GetRemovalCount() const { return m_nRemovals; }

    bool m_bNonUserEvents = false;
    bool m_bKeyboardInput = false;
    bool m_bMouseInput = true;
    double m_fTimeLastRefresh = 0;
    CDXUTControl* m_pControlMouseOver = nullptr;
    bool m_bVisible = true;
    bool m_bCaption = false;
    bool m_bMinimized = false;
    WCHAR m_wszCaption[256] = {};
    int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
    int m_nCaptionHeight = 18;
    D3DCOLOR m_colorTopLeft = 0, m_colorTopRight = 0, m_colorBottomLeft = 0, m_colorBottomRight = 0;
    PCALLBACKDXUTGUIEVENT m_pCallbackEvent = nullptr;
    CGrowableArray<int> m_Textures;
    CGrowableArray<int> m_Fonts;
    CGrowableArray<DXUTElementHolder*> m_DefaultElements;
    CDXUTElement m_CapElement;
    CGrowableArray<CDXUTControl*> m_Controls;
    CDXUTDialog* m_pNextDialog;
    CDXUTDialog* m_pPrevDialog;

    static CDXUTControl* s_pControlFocus;
    static double s_fTimeRefresh;

private:
    // A newly added control with its text (NULL gives an empty one); null when it cannot be allocated.
    template <typename Control>
    HRESULT CreateControl(Control** ppCreated, int ID, const WCHAR* strText, int x, int y, int width, int height);
    // The same for a control without a text.
    template <typename Control>
    HRESULT CreateControl(Control** ppCreated, int ID, int x, int y, int width, int height);

    bool HandleCaption(UINT uMsg, LPARAM lParam);
    bool HandleFocusKeys(WPARAM wParam);
    bool HandleMouseMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    bool FocusBelongsHere() const;
    void DrawBackground(IDirect3DDevice9* pd3dDevice);
    void DrawCaption();
    // Moves a rectangle from dialog to screen coordinates: by the position, and below the caption.
    RECT ToScreen(const RECT& rc) const;
    // The shared sprite's batch around the controls' drawing; nothing while the sprite is missing.
    void BeginSprite();
    void EndSprite();
    void FlushSprite();

    UINT m_nRemovals = 0;

    static bool s_bDrag;
};
