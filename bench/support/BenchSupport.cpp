/*
 * Gives benchmarks a folder lookup, a direct way into the event handlers and memory readings.
 * SendTroop fills a payload and hands it to Dispatch, which triggers it before returning, so
 * callers can check the result straight away.
 */
#include "bench/support/BenchSupport.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/EventNames.h"
#include "scene/ObjectType.h"
#include "core/SendTroopData.h"

std::filesystem::path RunFolder()
{
    if (const char* folder = std::getenv("VNH_RUN_DIR"))
        return folder;
    // The first parent_path drops the program's name and the second its folder: /build/bench/app
    // gives /build/run. An unreadable link throws.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "run";
}

void Dispatch(EventType type, EventData* data)
{
    Event* e = new Event(type, data, 0);
    EventManager::Instance()->Trigger(e);
    Event::Free(e);
}

void SendTroop(u32 player, u32 turn)
{
    static const s32 kKinds[] = { kObjectFirstGrader, kObjectSecondGrader, kObjectThirdGrader };
    SendTroopData* data = new SendTroopData;
    data->playerId = player;
    // The turn picks the grade: turn 7 gives 7 % 3 = 1, a second grader.
    data->troopKind = kKinds[turn % 3];
    Dispatch(Events::SendTroop, data);
}

namespace {

// A memory line of /proc/self/status ("VmHWM:", "VmRSS:"), in megabytes; 0 when /proc does not tell.
double StatusMegabytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    // A match must start the line; strtod skips the blanks and stops at the unit, so 2048 kB gives
    // 2.0.
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::strtod(line.c_str() + field.size(), nullptr) / 1024.0;   // the line gives kilobytes
    return 0.0;
}

}

double PeakResidentMegabytes()
{
    return StatusMegabytes("VmHWM:");
}

double ResidentMegabytes()
{
    return StatusMegabytes("VmRSS:");
}
