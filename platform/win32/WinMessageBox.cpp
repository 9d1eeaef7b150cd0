/*
 * Shows a message box as an SDL window or prints it to stderr, with the button row looked up by
 * type. MessageBoxW checks the type, converts the text and runs the registered hooks around the
 * box; MessageBoxA converts to wide text and forwards to it. A printed box answers with its
 * default button, while a window that SDL fails to show is printed and answers 0.
 */
#include "win32/WinMessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <SDL.h>

#include "win32/WinError.h"
#include "win32/WinText.h"

namespace {

const int kMaxButtons = 3;
const int kNoButton = 0;

// The buttons of one MB_ type, left to right, and the answer that closing the box gives.
struct ButtonSet {
    int count;
    int ids[kMaxButtons];
    const char* labels[kMaxButtons];
    int closeId;
};

// Indexed by the MB_ type value, so the rows must stay in the order MB_OK (0) to
// MB_CANCELTRYCONTINUE (6). kNoButton as the last field makes closing give the default button.
const ButtonSet kButtonSets[] = {
    { 1, { IDOK }, { "OK" }, IDOK },
    { 2, { IDOK, IDCANCEL }, { "OK", "Cancel" }, IDCANCEL },
    { 3, { IDABORT, IDRETRY, IDIGNORE }, { "Abort", "Retry", "Ignore" }, kNoButton },
    { 3, { IDYES, IDNO, IDCANCEL }, { "Yes", "No", "Cancel" }, IDCANCEL },
    { 2, { IDYES, IDNO }, { "Yes", "No" }, kNoButton },
    { 2, { IDRETRY, IDCANCEL }, { "Retry", "Cancel" }, IDCANCEL },
    { 3, { IDCANCEL, IDTRYAGAIN, IDCONTINUE }, { "Cancel", "Try Again", "Continue" }, IDCANCEL },
};
const UINT kButtonSetCount = sizeof(kButtonSets) / sizeof(kButtonSets[0]);

struct ModalHook {
    std::mutex lock;
    MessageBoxModalFunc begins = nullptr;
    MessageBoxModalFunc ends = nullptr;
};

ModalHook& Hook()
{
    // Built on first use, so a call during static initialization already finds it ready.
    static ModalHook hook;
    return hook;
}

// Windows falls back to the first button when the default names one the box does not have.
int DefaultIndex(const ButtonSet& buttons, UINT type)
{
    // MB_DEFBUTTON3 (0x200) gives index 2; an MB_YESNO box has two buttons, so it falls back to 0,
    // Yes.
    int index = (int)((type & MB_DEFMASK) >> 8);
    return index < buttons.count ? index : 0;
}

Uint32 SdlIconFlags(UINT type)
{
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return SDL_MESSAGEBOX_ERROR;
    case MB_ICONEXCLAMATION:
        return SDL_MESSAGEBOX_WARNING;
    default:
        return SDL_MESSAGEBOX_INFORMATION;
    }
}

int PrintBox(const std::string& text, const std::string& caption, int answer)
{
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    std::fflush(stderr);
    return answer;
}

int ShowWindowBox(const std::string& text, const std::string& caption, const ButtonSet& buttons, UINT type)
{
    int defaultIndex = DefaultIndex(buttons, type);
    // Closing an MB_YESNO box with MB_DEFBUTTON2 thus answers IDNO.
    int closeId = buttons.closeId != kNoButton ? buttons.closeId : buttons.ids[defaultIndex];
    SDL_MessageBoxButtonData sdlButtons[kMaxButtons] = {};
    for (int i = 0; i < buttons.count; i++) {
        sdlButtons[i].buttonid = buttons.ids[i];
        sdlButtons[i].text = buttons.labels[i];
        // One button can carry both key flags, as the single OK of MB_OK does.
        if (i == defaultIndex)
            sdlButtons[i].flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
        if (buttons.ids[i] == closeId)
            sdlButtons[i].flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    }
    SDL_MessageBoxData box = {};
    box.flags = SdlIconFlags(type) | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
    box.title = caption.c_str();
    box.message = text.c_str();
    box.numbuttons = buttons.count;
    box.buttons = sdlButtons;
    int chosen = -1;
    if (SDL_ShowMessageBox(&box, &chosen) < 0) {
        std::fprintf(stderr, "message box failed (%s): ", SDL_GetError());
        return PrintBox(text, caption, 0);
    }
    // SDL reports -1 when the box is closed without a button, which no ID* value equals.
    return chosen < 0 ? closeId : chosen;
}

}

bool MessageBoxShowsWindow()
{
    const char* setting = std::getenv("VNH_MESSAGE_BOX");
    if (setting && std::strcmp(setting, "window") == 0)
        return true;
    if (setting && std::strcmp(setting, "stderr") == 0)
        return false;
    return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

void SetMessageBoxModalHook(MessageBoxModalFunc begins, MessageBoxModalFunc ends)
{
    std::lock_guard<std::mutex> guard(Hook().lock);
    Hook().begins = begins;
    Hook().ends = ends;
}

int MessageBoxW(HWND, LPCWSTR text, LPCWSTR caption, UINT type)
{
    // The mask lets through 0 to 15 but the table has 7 rows, so 7 and up must be refused before
    // indexing.
    if ((type & MB_TYPEMASK) >= kButtonSetCount) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const ButtonSet& buttons = kButtonSets[type & MB_TYPEMASK];
    std::string utf8Text = WideToUtf8(text);
    std::string utf8Caption = caption ? WideToUtf8(caption) : "Error";

    MessageBoxModalFunc begins, ends;
    {
        // The pair is copied under the lock and called outside it, so a hook may itself call
        // SetMessageBoxModalHook without deadlock, and the ends that runs belongs to the begins
        // that ran.
        std::lock_guard<std::mutex> guard(Hook().lock);
        begins = Hook().begins;
        ends = Hook().ends;
    }
    if (begins)
        begins();
    int answer = MessageBoxShowsWindow()
        ? ShowWindowBox(utf8Text, utf8Caption, buttons, type)
        : PrintBox(utf8Text, utf8Caption, buttons.ids[DefaultIndex(buttons, type)]);
    if (ends)
        ends();
    return answer;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    std::wstring wideText = Utf8ToWide(text);
    std::wstring wideCaption = Utf8ToWide(caption);
    // A null caption is passed on as null, not as empty text, so that MessageBoxW puts "Error"
    // there.
    return MessageBoxW(owner, wideText.c_str(), caption ? wideCaption.c_str() : nullptr, type);
}
