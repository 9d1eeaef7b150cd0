#pragma once
// The toolkit's shared codes: control states (colour table indices), control types (the type codes of
// CDXUTDialog::GetControl), the event codes of the event callback, and the callback's signature.

#include "d3d9/D3D9Types.h"
#include "win32/WinTypes.h"

class CDXUTControl;

enum DXUT_CONTROL_STATE {
    DXUT_STATE_NORMAL = 0,
    DXUT_STATE_DISABLED = 1,
    DXUT_STATE_HIDDEN = 2,
    DXUT_STATE_FOCUS = 3,
    DXUT_STATE_MOUSEOVER = 4,
    DXUT_STATE_PRESSED = 5,
};
const int MAX_CONTROL_STATES = 6;

// 5 and 7 name no control; the numbers are the ones the interface's descriptions use.
enum DXUT_CONTROL_TYPE {
    DXUT_CONTROL_BUTTON = 0,
    DXUT_CONTROL_STATIC = 1,
    DXUT_CONTROL_CHECKBOX = 2,
    DXUT_CONTROL_RADIOBUTTON = 3,
    DXUT_CONTROL_COMBOBOX = 4,
    DXUT_CONTROL_EDITBOX = 6,
    DXUT_CONTROL_LISTBOX = 8,
    DXUT_CONTROL_SCROLLBAR = 9,
};

#define EVENT_BUTTON_CLICKED 0x0101u
#define EVENT_COMBOBOX_SELECTION_CHANGED 0x0201u
#define EVENT_RADIOBUTTON_CHANGED 0x0301u
#define EVENT_CHECKBOX_CHANGED 0x0401u
#define EVENT_EDITBOX_STRING 0x0601u
#define EVENT_EDITBOX_CHANGE 0x0602u
#define EVENT_LISTBOX_ITEM_DBLCLK 0x0701u
#define EVENT_LISTBOX_SELECTION 0x0702u

// Every dialog reports to one function: (event code, control id, control); an event sent without a control
// carries its code in the id place and a null control.
typedef void(CALLBACK* PCALLBACKDXUTGUIEVENT)(UINT nEvent, int nControlID, CDXUTControl* pControl);
