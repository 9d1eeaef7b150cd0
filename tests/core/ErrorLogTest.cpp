#include "core/ErrorLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScratchFolder.h"
#include "ZipBytes.h"
#include "core/ResourceArchive.h"
#include "win32/WinQuit.h"

namespace {

// Message tables of two modules; "text.txt" ends with a line break, so its last message is empty.
const char* const kTextTable = "Init failed\nFont <Comic> & friends\nLoaded\r\n";
const char* const kFontTable = "Create failed\nCached";

std::string LogFile()
{
    return ReadBytes("LOG.html");
}

void DropQuitMessage()
{
    while (PeekQuitMessage(nullptr)) {
    }
}

}  // namespace

// Runs each test in a fresh folder holding "vnh.dll" with the two tables, opened by the archive module.
class ErrorLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZipBytes zip;
        zip.Add("text.txt", kTextTable, false);
        zip.Add("font.txt", kFontTable, true);
        WriteBytes("vnh.dll", zip.Finish());
        ASSERT_TRUE(ResourceArchive::Instance()->Open("vnh.dll"));
        DropQuitMessage();
    }

    void TearDown() override
    {
        delete ResourceArchive::Instance();
        DropQuitMessage();
    }

    ScratchFolder m_scratch;
};

// The whole file of a scripted run: sections, function items, errors, details, a missing table, a code
// outside the table, escaping, and logs ending in a different order than they began.
TEST_F(ErrorLogTest, WritesTheGoldenLog)
{
    ::testing::internal::CaptureStderr();
    {
        ErrorLog text("text");
        text.SetFunction("Init");
        text.Log(2, false);       // new section 1 with its function item
        text.Log(0, false);       // same log and function: the message alone
        text.SetFunction("Render");
        text.Log(1, true);        // a new function item; an escaped error
        {
            ErrorLog font("font");
            font.SetFunction("Create");
            font.LogDetail(1, "size <12> & bold");  // section 2
            text.Log(0, false);   // back to "text": section 3
            text.Log(7, false);   // outside the table
            text.Log(3, false);   // the empty message after the table's last line break
            {
                ErrorLog missing("tga");  // no "tga.txt": Could Not Find
            }
            text.Log(0, false);   // a log was made since: section 4, though "text" wrote last
            font.FatalDetail(0, "device lost");  // section 5
        }
        text.Log(2, false);       // the file stays open after "font" ended
    }
    std::string boxes = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(LogFile(), ReadBytes(VNH_TEST_DIR "/core/data/LOG.golden.html"));
    EXPECT_NE(boxes.find("Render: Font <Comic> & friends"), std::string::npos) << boxes;
    EXPECT_NE(boxes.find("Could Not Find : tga.txt"), std::string::npos) << boxes;
    EXPECT_NE(boxes.find("Create: Create failed"), std::string::npos) << boxes;
}

TEST_F(ErrorLogTest, FatalErrorsAndMissingTablesPostTheQuitMessage)
{
    struct Case { const char* what; void (*act)(ErrorLog&); } cases[] = {
        {"Fatal", [](ErrorLog& log) { log.Fatal(0); }},
        {"FatalDetail", [](ErrorLog& log) { log.FatalDetail(0, "why"); }},
        {"CouldNotFind", [](ErrorLog& log) { log.CouldNotFind("x.txt"); }},
    };
    ::testing::internal::CaptureStderr();
    ErrorLog text("text");
    text.Log(2, false);
    EXPECT_FALSE(PeekQuitMessage(nullptr));
    for (const Case& c : cases) {
        c.act(text);
        int exitCode = -1;
        EXPECT_TRUE(PeekQuitMessage(&exitCode)) << c.what;
        EXPECT_EQ(exitCode, kFailureExitCode) << c.what;
    }
    ::testing::internal::GetCapturedStderr();
}

// The last log's end closes the file; the next log starts a new "LOG.html" numbered from section 1.
TEST_F(ErrorLogTest, NextLogAfterTheLastReplacesTheFile)
{
    ::testing::internal::CaptureStderr();
    {
        ErrorLog first("text");
        first.Log(0, false);
        first.Log(0, false);
        ErrorLog second("font");
        second.Log(1, false);
    }
    ASSERT_EQ(LogFile().substr(LogFile().size() - 7), "</html>");
    {
        ErrorLog again("font");
        again.Log(1, false);
        EXPECT_EQ(LogFile().find("Cached"), LogFile().rfind("Cached"));
        EXPECT_NE(LogFile().find("toggleSub('1')"), std::string::npos);
        EXPECT_EQ(LogFile().find("toggleSub('2')"), std::string::npos);
    }
    ::testing::internal::GetCapturedStderr();
}

// A log without a file to write (here a folder is in the way) says its messages on stderr as plain lines.
TEST_F(ErrorLogTest, UnwritableLogFileGivesPlainLines)
{
    std::filesystem::create_directory("LOG.html");
    ::testing::internal::CaptureStderr();
    {
        ErrorLog text("text");
        text.Log(1, false);
        text.Log(9, false);
        text.LogDetail(2, "detail");
    }
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Font <Comic> & friends\nmessage 9\nLoaded\r\n  detail\n");
}

// A missing and a damaged archive each have their own words, and each ends the program as a failure.
TEST_F(ErrorLogTest, MissingAndDamagedArchivesShowTheirBoxAndQuit)
{
    struct Case { void (*report)(const char*); const char* name; const char* line; } cases[] = {
        {NotFound, "vnh.dll", "Not Found: vnh.dll\n"},
        {CannotRead, "../vnh.dll", "Cannot Be Read: ../vnh.dll is there but damaged\n"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        c.report(c.name);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
        int exitCode = 0;
        EXPECT_TRUE(PeekQuitMessage(&exitCode)) << c.line;
        EXPECT_EQ(exitCode, kFailureExitCode) << c.line;
    }
}
