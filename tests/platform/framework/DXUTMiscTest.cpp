/*
 * Checks the framework's helpers for error traces, result names, debug output and media search.
 * Trace and debug text is read back from a captured stderr. The media test builds a temporary
 * folder tree and moves the process's working folder through it, so it has to put the old one back
 * at the end.
 */
#include "framework/DXUTMisc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "framework/DXUT.h"
#include "win32/WinText.h"

namespace {

namespace fs = std::filesystem;

TEST(DXUTTrace, ReturnsTheResultAfterWritingItAndShowsABoxOnlyWhenAsked)
{
    struct Case { const wchar_t* commandLine; bool showBox; bool boxShown; } cases[] = {
        { L"", true, true }, { L"", false, false }, { L"-noerrormsgboxes", true, false },
    };
    // The framework is started and shut down per case because the option that suppresses the box
    // comes from its command line.
    for (const Case& c : cases) {
        DXUTInit(false, true, true, c.commandLine);
        testing::internal::CaptureStderr();
        HRESULT hr = DXUTTrace("Callback", 164, E_FAIL, L"pd3dDevice->EndScene()", c.showBox);
        std::string output = testing::internal::GetCapturedStderr();
        DXUTShutdown();
        EXPECT_EQ(hr, E_FAIL);
        EXPECT_NE(output.find("Callback(164): pd3dDevice->EndScene() hr=E_FAIL (0x80004005)"), std::string::npos)
            << output;
        // The box is recognised by its text on stderr; the trace line above is expected in all
        // three cases.
        EXPECT_EQ(output.find("Unexpected error encountered") != std::string::npos, c.boxShown) << output;
    }
}

TEST(DXUTTrace, NamesTheCodesItKnows)
{
    EXPECT_STREQ(DXUTResultName(D3DERR_INVALIDCALL), L"D3DERR_INVALIDCALL");
    EXPECT_STREQ(DXUTResultName(DXUTERR_MEDIANOTFOUND), L"DXUTERR_MEDIANOTFOUND");
    EXPECT_STREQ(DXUTResultName(HRESULT(0x81234567u)), L"Unknown");
}

TEST(DXUTOutputDebugString, WindowsWideFormatsPrintAsOnWindows)
{
    // In Windows wide formats %s takes a wide string and %S a narrow one; the portable forms are
    // %ls and %s. Flags, width and precision stay, as in %-8.3s to %-8.3ls, and so does a lone %
    // at the end.
    struct Case { const wchar_t* format; const wchar_t* portable; } cases[] = {
        { L"%s", L"%ls" }, { L"%S", L"%s" }, { L"%c%C", L"%lc%c" }, { L"%-8.3s|%ls", L"%-8.3ls|%ls" },
        { L"100%% %d %5.2f", L"100%% %d %5.2f" }, { L"%hs %lc", L"%hs %lc" }, { L"end %", L"end %" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DXUTPortableWideFormat(c.format), c.portable) << WideToUtf8(c.format);

    testing::internal::CaptureStderr();
    DXUTOutputDebugStringW(L"%s has %d %S, %c\n", L"Red", 3, "lives", L'!');
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Red has 3 lives, !\n");
}

// Media files are found from a folder several levels below the one that has them.
TEST(DXUTFindDXSDKMediaFile, LooksInTheWorkingFolderAndItsParents)
{
    // The process id keeps test runs at the same time out of each other's folders.
    fs::path root = fs::temp_directory_path() / ("vnh-media-" + std::to_string(::getpid()));
    fs::create_directories(root / "Assets" / "UI");
    fs::create_directories(root / "a" / "b" / "c");
    std::fclose(std::fopen((root / "Assets" / "UI" / "DXUTControls.dds").c_str(), "w"));
    fs::path oldDir = fs::current_path();

    WCHAR path[MAX_PATH];
    fs::current_path(root);
    EXPECT_EQ(DXUTFindDXSDKMediaFileCch(path, MAX_PATH, L"Assets\\UI\\DXUTControls.dds"), S_OK);
    EXPECT_STREQ(path, L"Assets\\UI\\DXUTControls.dds");
    fs::current_path(root / "a" / "b" / "c");
    EXPECT_EQ(DXUTFindDXSDKMediaFileCch(path, MAX_PATH, L"Assets\\UI\\DXUTControls.dds"), S_OK);
    EXPECT_STREQ(path, L"..\\..\\..\\Assets\\UI\\DXUTControls.dds");
    // Ten characters cannot hold the path found.
    EXPECT_EQ(DXUTFindDXSDKMediaFileCch(path, 10, L"Assets\\UI\\DXUTControls.dds"), E_INVALIDARG);
    EXPECT_EQ(DXUTFindDXSDKMediaFileCch(path, MAX_PATH, L"Assets\\UI\\Missing.dds"), DXUTERR_MEDIANOTFOUND);
    EXPECT_EQ(DXUTFindDXSDKMediaFileCch(nullptr, MAX_PATH, L"x"), E_INVALIDARG);

    fs::current_path(oldDir);
    fs::remove_all(root);
}

}
