#pragma once
// Message boxes over SDL. The VNH_MESSAGE_BOX setting chooses how they appear: "window" shows a modal box,
// "stderr" prints caption and text to the standard error stream and answers with the default button at once.
// Without the setting, a box is a window when a display exists (DISPLAY or WAYLAND_DISPLAY set).

#include "win32/WinTypes.h"

// Buttons.
#define MB_OK 0x0u
#define MB_OKCANCEL 0x1u
#define MB_ABORTRETRYIGNORE 0x2u
#define MB_YESNOCANCEL 0x3u
#define MB_YESNO 0x4u
#define MB_RETRYCANCEL 0x5u
#define MB_CANCELTRYCONTINUE 0x6u
#define MB_TYPEMASK 0xFu

// Icons.
#define MB_ICONHAND 0x10u
#define MB_ICONQUESTION 0x20u
#define MB_ICONEXCLAMATION 0x30u
#define MB_ICONASTERISK 0x40u
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0xF0u

// Default button.
#define MB_DEFBUTTON1 0x000u
#define MB_DEFBUTTON2 0x100u
#define MB_DEFBUTTON3 0x200u
#define MB_DEFBUTTON4 0x300u
#define MB_DEFMASK 0xF00u

// Modality and placement; every box here is modal to the whole program.
#define MB_APPLMODAL 0x0000u
#define MB_SYSTEMMODAL 0x1000u
#define MB_TASKMODAL 0x2000u
#define MB_SETFOREGROUND 0x10000u
#define MB_TOPMOST 0x40000u

// Answers.
#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDTRYAGAIN 10
#define IDCONTINUE 11

typedef void (*MessageBoxModalFunc)();

// Shows a box with the buttons and icon of type and waits for an answer; returns the ID* of the button
// chosen (closing the box chooses Cancel where there is one, else the default button), or 0 when no box
// could be shown.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// MessageBoxW for UTF-8 text and caption.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Says whether boxes show as windows under the current setting (else they go to stderr).
bool MessageBoxShowsWindow();

// Registers the functions called just before a box appears and just after it closes (null: none), so that
// the main loop can hold its callbacks while a box is up.
void SetMessageBoxModalHook(MessageBoxModalFunc begins, MessageBoxModalFunc ends);
