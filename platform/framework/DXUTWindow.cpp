// The framework's window: creation, the message pump and the window procedure.
#include <vector>

#include "d3d9/D3D9Window.h"
#include "framework/DXUTState.h"
#include "win32/WinInput.h"
#include "win32/WinMessageBox.h"
#include "win32/WinQuit.h"
#include "win32/WinText.h"

namespace {

void ModalBoxBegins()
{
    ++GetDXUTState().modalDepth;
}

// Windows throws away the clicks and keys aimed at a window under a system-modal box; so do we, or a click
// made while the box was up would reach the game the moment it closes.
void ModalBoxEnds()
{
    DXUTState& state = GetDXUTState();
    --state.modalDepth;
    if (state.modalDepth == 0 && MessageBoxShowsWindow()) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_KEYDOWN, SDL_MOUSEWHEEL);
        ReleaseAllVirtualKeys();
    }
}

// The command line's place overrules the caller's.
void ChoosePlace(int x, int y)
{
    DXUTState& state = GetDXUTState();
    state.windowX = state.options.haveStartX ? state.options.startX : x;
    state.windowY = state.options.haveStartY ? state.options.startY : y;
}

bool IsKeyMessage(UINT message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

// The framework's own answers to what the program left alone. WM_SIZE needs none: the window cannot be
// resized by hand, and every size change of the framework's own resets the device where it is made. Escape
// is left to the program: players press it to close a list or drop a tool, and a game must not end on it.
LRESULT DefaultHandling(HWND window, UINT message, WPARAM wParam)
{
    DXUTState& state = GetDXUTState();
    switch (message) {
    case WM_SYSKEYDOWN:
        if (wParam == VK_RETURN && state.handleDefaultHotkeys)
            DXUTToggleFullScreen();
        else if (wParam == VK_F4)
            SendMessageW(window, WM_CLOSE, 0, 0);
        return 0;
    case WM_CLOSE:
        PostQuitMessage(0);
        return 0;
    default:
        return 0;
    }
}

}

HRESULT DXUTCreateWindow(const WCHAR* title, HINSTANCE, HICON, HMENU, int x, int y)
{
    DXUTState& state = GetDXUTState();
    if (state.window)
        return S_OK;
    if (state.options.width > 0)
        state.windowedWidth = state.options.width;
    if (state.options.height > 0)
        state.windowedHeight = state.options.height;
    std::string utf8Title = WideToUtf8(title);
    state.window = CreateDeviceWindow(utf8Title.c_str(), state.windowedWidth, state.windowedHeight, SDL_WINDOW_HIDDEN);
    if (!state.window)
        return DXUT_ERR_MSGBOX(L"CreateDeviceWindow", E_FAIL);
    ChoosePlace(x, y);
    DXUTPlaceWindow();
    state.translator = std::make_unique<MessageTranslator>(DXUTGetHWND());
    SetMessageBoxModalHook(ModalBoxBegins, ModalBoxEnds);
    SDL_StartTextInput();
    return S_OK;
}

bool DXUTScreenBounds(SDL_Rect* screen)
{
    const int display = SDL_GetWindowDisplayIndex(GetDXUTState().window);
    return SDL_GetDisplayBounds(display < 0 ? 0 : display, screen) == 0;
}

void DXUTPlaceWindow()
{
    DXUTState& state = GetDXUTState();
    SDL_Rect screen = {};
    if (!DXUTScreenBounds(&screen))
        return;
    int width = 0, height = 0;
    SDL_GetWindowSize(state.window, &width, &height);
    const int x = state.windowX != CW_USEDEFAULT ? state.windowX : screen.x + (screen.w - width) / 2;
    const int y = state.windowY != CW_USEDEFAULT ? state.windowY : screen.y + (screen.h - height) / 2;
    SDL_SetWindowPosition(state.window, x, y);
}

LRESULT DXUTStaticWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DXUTState& state = GetDXUTState();
    if (state.modalDepth > 0)
        return 0;
    if (state.toolkit.staticMsgProc && state.toolkit.staticMsgProc(message, wParam, lParam))
        return 0;
    // The settings dialog stands in for the program while it is shown: the game must not act on clicks and
    // keys aimed at the dialog.
    if (state.showSettingsDialog && state.toolkit.settingsDialogMsgProc) {
        if (state.toolkit.settingsDialogMsgProc(window, message, wParam, lParam))
            return 0;
        return DefaultHandling(window, message, wParam);
    }
    if (state.msgProc) {
        bool noFurtherProcessing = false;
        LRESULT result = state.msgProc(window, message, wParam, lParam, &noFurtherProcessing);
        if (noFurtherProcessing)
            return result;
    }
    if (state.keyboard && IsKeyMessage(message)) {
        bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
        state.keyboard(UINT(wParam), down, GetKeyState(VK_MENU) < 0);
    }
    return DefaultHandling(window, message, wParam);
}

void DXUTPumpMessages()
{
    DXUTState& state = GetDXUTState();
    std::vector<MSG> messages;
    SDL_Event event;
    while (state.translator && SDL_PollEvent(&event)) {
        messages.clear();
        state.translator->Translate(event, messages);
        for (const MSG& msg : messages)
            DXUTStaticWndProc(msg.hwnd, msg.message, msg.wParam, msg.lParam);
    }
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!window || window != DXUTGetHWND())
        return 0;
    return DXUTStaticWndProc(window, message, wParam, lParam);
}
