#pragma once
// The GUI toolkit: dialogs, their controls, the skin and the shared resource manager.

#include "dxut/CDXUTButton.h"
#include "dxut/CDXUTCheckBox.h"
#include "dxut/CDXUTComboBox.h"
#include "dxut/CDXUTControl.h"
#include "dxut/CDXUTDialog.h"
#include "dxut/CDXUTDialogResourceManager.h"
#include "dxut/CDXUTEditBox.h"
#include "dxut/CDXUTElement.h"
#include "dxut/CDXUTIMEEditBox.h"
#include "dxut/CDXUTListBox.h"
#include "dxut/CDXUTRadioButton.h"
#include "dxut/CDXUTScrollBar.h"
#include "dxut/CDXUTStatic.h"
#include "dxut/CUniBuffer.h"
#include "dxut/DXUTBlendColor.h"
#include "dxut/DXUTControlTypes.h"
