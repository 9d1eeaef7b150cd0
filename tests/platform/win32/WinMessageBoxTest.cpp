/*
 * Checks the message box in the mode that prints to stderr and answers by itself, so that no test
 * waits for a user. Environment variables choose the mode, and ScopedEnv sets them for one scope
 * and then restores them. The tests capture stderr around each call and compare the printed line
 * and the button returned. The last test checks only the choice between window and stderr and
 * opens no box.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "win32/WinError.h"
#include "win32/WinMessageBox.h"

namespace {

// Sets or clears one environment variable for the test's life and puts the old value back after it.
class ScopedEnv
{
public:
    // A null value clears the variable. Only the pointer to the name is kept, so the name has to
    // outlive the object, as the literals used here do.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before Set runs, because changing the environment may invalidate
        // the pointer from getenv. The separate flag tells a variable that was unset from one that
        // was empty.
        const char* old = std::getenv(name);
        m_hadOld = old != nullptr;
        if (old)
            m_old = old;
        Set(value);
    }
    ~ScopedEnv() { Set(m_hadOld ? m_old.c_str() : nullptr); }

private:
    void Set(const char* value)
    {
        if (value)
            setenv(m_name, value, 1);
        else
            unsetenv(m_name);
    }

    const char* m_name;
    std::string m_old;
    bool m_hadOld = false;
};

// Global because the hooks are plain functions without a context argument. A test that uses it has
// to clear it first.
std::vector<std::string> g_hookCalls;

void RecordBegin() { g_hookCalls.push_back("begin"); }
void RecordEnd() { g_hookCalls.push_back("end"); }

}

TEST(WinMessageBox, StderrModeAnswersWithTheDefaultButton)
{
    ScopedEnv mode("VNH_MESSAGE_BOX", "stderr");
    // The default button number counts through the buttons of the type, so the second of yes and
    // no is IDNO. A number beyond the last button falls back to the first: the third of a lone OK
    // is IDOK, the fourth of yes and no is IDYES. Icon and modality bits don't change the answer.
    struct Case { UINT type; int answer; } cases[] = {
        { MB_OK, IDOK },
        { MB_ICONERROR | MB_SYSTEMMODAL, IDOK },
        { MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL },
        { MB_YESNO, IDYES },
        { MB_YESNO | MB_DEFBUTTON2, IDNO },
        { MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL },
        { MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY },
        { MB_RETRYCANCEL, IDRETRY },
        { MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE },
        { MB_OK | MB_DEFBUTTON3, IDOK },
        { MB_YESNO | MB_DEFBUTTON4, IDYES },
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        int answer = MessageBoxW(nullptr, L"text", L"caption", c.type);
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.answer) << std::hex << c.type;
        EXPECT_EQ(printed, "caption: text\n") << std::hex << c.type;
    }
}

TEST(WinMessageBox, PrintsWideTextAsUtf8)
{
    ScopedEnv mode("VNH_MESSAGE_BOX", "stderr");
    // A null caption is printed as "Error" and a null text as nothing.
    struct Case { const wchar_t* text; const wchar_t* caption; std::string printed; } cases[] = {
        { L"Could Not Find \u00C4rger.x", L"Not Found", "Not Found: Could Not Find \xC3\x84rger.x\n" },
        { nullptr, nullptr, "Error: \n" },
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        MessageBoxW(nullptr, c.text, c.caption, MB_OK);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.printed);
    }
    testing::internal::CaptureStderr();
    // The narrow version takes its text as UTF-8 already and prints the bytes unchanged.
    EXPECT_EQ(MessageBoxA(nullptr, "\xC3\x84rger", "Not Found", MB_OKCANCEL), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Not Found: \xC3\x84rger\n");
}

TEST(WinMessageBox, UnknownButtonTypeFails)
{
    ScopedEnv mode("VNH_MESSAGE_BOX", "stderr");
    // Cleared first, so the error read below must come from this call. The value 0x7 lies just
    // past the last known set of buttons.
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(MessageBoxW(nullptr, L"text", L"caption", 0x7), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(WinMessageBox, ModalHookSurroundsTheBox)
{
    ScopedEnv mode("VNH_MESSAGE_BOX", "stderr");
    g_hookCalls.clear();
    SetMessageBoxModalHook(RecordBegin, RecordEnd);
    testing::internal::CaptureStderr();
    MessageBoxW(nullptr, L"text", L"caption", MB_OK);
    testing::internal::GetCapturedStderr();
    // With the hooks removed the second box must record nothing, so exactly one begin and one end
    // remain. It also keeps the hooks from running in later tests.
    SetMessageBoxModalHook(nullptr, nullptr);
    testing::internal::CaptureStderr();
    MessageBoxW(nullptr, L"text", L"caption", MB_OK);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(g_hookCalls, (std::vector<std::string>{ "begin", "end" }));
}

TEST(WinMessageBox, SettingChoosesWindowOrStderr)
{
    // A known setting wins over the display variables: "stderr" holds although a display is there,
    // "window" although there is none. Without a setting, either display variable is enough for a
    // window.
    struct Case { const char* setting; const char* display; const char* wayland; bool window; } cases[] = {
        { "stderr", ":0", nullptr, false },
        { "window", nullptr, nullptr, true },
        { nullptr, ":0", nullptr, true },
        { nullptr, nullptr, "wayland-0", true },
        { nullptr, nullptr, nullptr, false },
        { "something", nullptr, nullptr, false },
    };
    for (const Case& c : cases) {
        // All three are set or cleared in each round, so the display of the machine running the
        // test can't affect the result. They are restored at the end of the round.
        ScopedEnv setting("VNH_MESSAGE_BOX", c.setting);
        ScopedEnv display("DISPLAY", c.display);
        ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland);
        EXPECT_EQ(MessageBoxShowsWindow(), c.window)
            << (c.setting ? c.setting : "-") << " " << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-");
    }
}
