// Fuzzes the recorded-game reader: every recording loads, and whatever it loads survives a save: saving what a
// saved copy loads writes that copy again, byte for byte.

#include <fstream>
#include <sstream>
#include <string>

#include "net/Replay.h"
#include "net/TurnManager.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const u32 kFinalTurn = 40;

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Loads from, saves what it loaded to to, and returns the saved text.
std::string LoadAndSave(Replay& replay, const std::string& from, const std::string& to)
{
    replay.Load(from.c_str());
    replay.StartRecording(to.c_str());
    replay.Save(kFinalTurn);
    return ReadWhole(to);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    static const std::string first = fuzz::WriteInput("first.vnp", nullptr, 0);
    static const std::string second = fuzz::Folder().Root() / "second.vnp";
    static const std::string third = fuzz::Folder().Root() / "third.vnp";
    fuzz::WriteInput("first.vnp", data, size);
    Replay replay(*TurnManager::Instance());
    const std::string saved = LoadAndSave(replay, first, second);
    if (LoadAndSave(replay, second, third) != saved)
        __builtin_trap();
    return 0;
}
