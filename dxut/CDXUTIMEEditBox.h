#pragma once
// The framework's input-method hook. The game does no input-method editing, so every message passes through.

#include "win32/WinTypes.h"

class CDXUTIMEEditBox
{
public:
    // Consumes nothing: always false, so the window procedure handles the message itself.
    static bool StaticMsgProc(UINT uMsg, WPARAM wParam, LPARAM lParam);
};
