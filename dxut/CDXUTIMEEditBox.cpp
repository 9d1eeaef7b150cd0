/*
 * The hook ignores its three arguments and reports every message as unhandled.
 */
#include "dxut/CDXUTIMEEditBox.h"

bool CDXUTIMEEditBox::StaticMsgProc(UINT, WPARAM, LPARAM) { return false; }
