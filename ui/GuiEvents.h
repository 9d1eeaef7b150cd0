#pragma once
// The event callback of the interface's dialog: every control of every screen reports here, and the
// program sends 9 (back to the title after a game) and 30 (Tab in a game) without a control.

#include "win32/WinTypes.h"

class CDXUTControl;

// Turns one control event into its action; the control id decides, the event code matters only for the
// edit boxes, which act on Enter.
void CALLBACK OnGUIEvent(UINT nEvent, int nControlID, CDXUTControl* pControl);
