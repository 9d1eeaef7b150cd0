// The game program itself, started as a player starts it, on archives and displays that stop it:
// each failure says what it is on the standard error and ends with a failing exit code.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ScratchFolder.h"
#include "ZipBytes.h"
#include "core/ErrorLog.h"

namespace fs = std::filesystem;

namespace {

const fs::path kRun = VNH_RUN_DIR;
const size_t kEndRecordSize = 22, kEndDirectoryOffset = 16;

// The settings a start runs with: SDL's window-less driver asked for, or no display at all. Through that
// driver Mesa's software renderer leaks a little and is unloaded before LeakSanitizer looks, so no line of
// tools/lsan.supp can name it: those starts are not leak-checked (the game on a display is, by the audio tests).
const char* const kOffscreen = "-u DISPLAY -u WAYLAND_DISPLAY VNH_OFFSCREEN=1 ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"";
const char* const kNoDisplay = "-u DISPLAY -u WAYLAND_DISPLAY -u VNH_OFFSCREEN -u SDL_VIDEODRIVER";

enum class Archive { Built, CutShort, BadDirectory, Missing };

u32 Read32(const std::string& bytes, size_t pos)
{
    return u32(u8(bytes[pos])) | u32(u8(bytes[pos + 1])) << 8 | u32(u8(bytes[pos + 2])) << 16 |
           u32(u8(bytes[pos + 3])) << 24;
}

// Lays out the working folder: "vnh.dll" as asked beside the built Assets.
void LayOut(Archive archive)
{
    fs::create_directory_symlink(kRun / "Assets", "Assets");
    if (archive == Archive::Missing)
        return;
    std::string bytes = ReadBytes((kRun / "vnh.dll").string());
    ASSERT_GT(bytes.size(), kEndRecordSize);
    if (archive == Archive::CutShort)
        bytes.resize(bytes.size() / 2);
    if (archive == Archive::BadDirectory)
        bytes[Read32(bytes, bytes.size() - kEndRecordSize + kEndDirectoryOffset)] = 'Q';  // first signature
    WriteBytes("vnh.dll", bytes);
}

struct Outcome
{
    int exitCode;
    std::string errors;
};

// Runs the game for a few frames with env's changes to the environment; its exit code and error output.
Outcome RunGame(const std::string& environment)
{
    const std::string command = "env " + environment + " '" + (kRun / "vornhollow").string() +
                                "' -quitafterframe:3 >/dev/null 2>errors.txt";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes("errors.txt")};
}

}  // namespace

TEST(GameStart, FailuresSayWhatStoppedTheProgramAndExitAsFailures)
{
    struct Case
    {
        const char* what;
        Archive archive;
        const char* environment;
        int exitCode;
        const char* says;     // a line of the error output, or "" for a clean start
    } cases[] = {
        {"the built archive", Archive::Built, kOffscreen, 0, ""},
        {"an archive cut short", Archive::CutShort, kOffscreen, kFailureExitCode,
         "Cannot Be Read: vnh.dll is there but damaged\n"},
        {"a damaged central directory", Archive::BadDirectory, kOffscreen, kFailureExitCode,
         "Cannot Be Read: vnh.dll is there but damaged\n"},
        {"no archive", Archive::Missing, kOffscreen, kFailureExitCode, "Not Found: vnh.dll\n"},
        {"no display", Archive::Built, kNoDisplay, kFailureExitCode, "No display: "},
    };
    for (const Case& c : cases) {
        ScratchFolder folder;
        LayOut(c.archive);
        const Outcome outcome = RunGame(c.environment);
        EXPECT_EQ(outcome.exitCode, c.exitCode) << c.what << "\n" << outcome.errors;
        if (*c.says) {
            EXPECT_NE(outcome.errors.find(c.says), std::string::npos) << c.what << "\n" << outcome.errors;
        }
        if (c.archive != Archive::Missing) {
            EXPECT_EQ(outcome.errors.find("Not Found"), std::string::npos) << c.what << "\n" << outcome.errors;
        }
    }
}
