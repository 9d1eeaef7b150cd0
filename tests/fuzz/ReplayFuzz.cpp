// Fuzzes the recorded games: every recording loads, whatever it loads survives a save (saving what a saved copy
// loads writes that copy again, byte for byte), and it plays back through the turn manager, turn by turn.

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "core/EventManager.h"
#include "core/EventNames.h"
#include "net/PathEventData.h"
#include "net/Replay.h"
#include "net/TurnManager.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const u32 kFinalTurn = 40;
const u32 kPlaybackFrames = 300;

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

// Plays the recording back as a single-player game would, frame by frame, each turn as it becomes due.
void PlayBack(const std::string& path)
{
    TurnManager* turns = TurnManager::Instance();
    Event* replay = new Event(Events::ReplayGame, new PathEventData(path), 0);
    EventManager::Instance()->Trigger(replay);
    Event::Free(replay);
    for (u32 frame = 0; frame < kPlaybackFrames; ++frame) {
        turns->Update(TurnManager::kTurnLength);
        EventManager::Instance()->Tick(INFINITY);
    }
    delete turns;
    delete EventManager::Instance();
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
    PlayBack(first);
    return 0;
}
