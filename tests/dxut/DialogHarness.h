/*
 * Turns clicks, keys and wheel turns into window messages, passes them to the dialog's MsgProc and
 * collects what the dialog reports through its callback. A fixture has its own dialog, but the
 * event list and the hook are static, because the callback is a plain function without an object.
 * The constructor therefore resets both before it registers the callback. A test acts through the
 * helpers and then compares the list.
 */
#pragma once
// Drives a dialog as a user would, through the window messages its owner forwards, and records the events
// its callback receives.

#include <vector>

#include <gtest/gtest.h>

#include "dxut/DXUTgui.h"
#include "win32/WinInput.h"

struct RecordedEvent {
    UINT code;
    int id;
    CDXUTControl* control;
    bool operator==(const RecordedEvent&) const = default;
};

class DialogHarness : public ::testing::Test
{
protected:
    DialogHarness()
    {
        s_events.clear();
        s_onEvent = nullptr;
        dialog.SetCallback(Record);
    }
    ~DialogHarness() override
    {
        // Key state is set outside the dialog, so a modifier left down by a failed test is
        // released here before the next one.
        SetVirtualKeyDown(VK_SHIFT, false);
        SetVirtualKeyDown(VK_CONTROL, false);
    }

public:
    static void CALLBACK Record(UINT code, int id, CDXUTControl* control)
    {
        // The event is stored before the hook runs, so it is on record even if the hook removes
        // the control. The stored pointer may dangle after that and is fit for comparing, not for
        // use.
        s_events.push_back({ code, id, control });
        if (s_onEvent)
            s_onEvent();
    }

    bool Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return dialog.MsgProc(nullptr, message, wParam, lParam);
    }
    bool Mouse(UINT message, int x, int y, WPARAM keys = 0) { return Send(message, keys, MAKELPARAM(x, y)); }
    void Click(int x, int y, WPARAM keys = 0)
    {
        Mouse(WM_LBUTTONDOWN, x, y, keys);
        Mouse(WM_LBUTTONUP, x, y, keys);
    }
    bool KeyDown(UINT vk, LPARAM lParam = 0) { return Send(WM_KEYDOWN, vk, lParam); }
    bool KeyUp(UINT vk) { return Send(WM_KEYUP, vk, 0); }
    bool Char(WCHAR c) { return Send(WM_CHAR, WPARAM(c), 0); }
    bool Wheel(int delta, int x, int y)
    {
        // The delta belongs in the high word: -120 becomes 0xFF88 and then 0xFF880000. The cast to
        // WORD cuts off the sign extension.
        return Send(WM_MOUSEWHEEL, WPARAM(DWORD(WORD(short(delta))) << 16), MAKELPARAM(x, y));
    }

    std::vector<UINT> EventCodes() const
    {
        std::vector<UINT> codes;
        for (const RecordedEvent& e : s_events)
            codes.push_back(e.code);
        return codes;
    }

    CDXUTDialog dialog;
    static inline std::vector<RecordedEvent> s_events;
    static inline void (*s_onEvent)() = nullptr;
};
