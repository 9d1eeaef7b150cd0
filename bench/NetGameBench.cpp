// A LAN game of a host and three clients on loopback, each machine a process of the game (the network-game
// driver of the tests). Figures: the host's turn rate and frame time, the turn rate's share of the turn
// clock's own (a turn every 0.03 s plus one of the host's frames; below 1 when lag pauses or late packets
// hold turns back), and the time from a client's command to its turn running on each machine (issued after
// turn T, run at T + 2), with no loss and with a tenth of the datagrams lost.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <unistd.h>

#include "net/TurnManager.h"
#include "tests/core/ScratchFolder.h"
#include "tests/net/driver/NetGameRun.h"

namespace {

constexpr u32 kClients = 3;
constexpr u32 kTurns = 200;
constexpr u32 kCommandEvery = 10;
constexpr double kPlaySeconds = 150.0;

// Every client sends a first grader every ten turns; most are refused for want of money, but each one is
// carried to every machine and runs there on its turn all the same.
std::vector<std::string> ClientScript()
{
    std::vector<std::string> commands;
    for (u32 turn = kCommandEvery; turn + 2 < kTurns; turn += kCommandEvery)
        commands.push_back(std::to_string(turn) + ":troop:33");
    return commands;
}

void LanGame(benchmark::State& state, const char* faults)
{
    for (auto _ : state) {
        ScratchFolder folder;
        NetGameRun game(kClients, kTurns, u16(63000 + (getpid() % 400) * 5));
        game.SetFaults(faults);
        for (size_t i = 1; i < game.Size(); ++i)
            game[i].commands = ClientScript();
        if (!game.Play(kPlaySeconds)) {
            state.SkipWithError("a machine did not finish its game");
            return;
        }
        const std::map<u32, double>& host = game[0].turnSeconds;
        const std::map<u32, u64>& hostFrames = game[0].turnFrames;
        if (!host.count(2) || !host.count(kTurns)) {
            state.SkipWithError("the host's turn times are missing");
            return;
        }
        const double playSeconds = host.at(kTurns) - host.at(2);
        const double frameSeconds = playSeconds / double(hostFrames.at(kTurns) - hostFrames.at(2));
        const double clockRate = 1.0 / (TurnManager::kTurnLength + frameSeconds);
        double latencySum = 0.0, latencyMax = 0.0;
        u32 latencies = 0;
        for (size_t sender = 1; sender < game.Size(); ++sender)
            for (u32 turn = kCommandEvery; turn + 2 < kTurns; turn += kCommandEvery)
                for (size_t m = 0; m < game.Size(); ++m) {
                    const double latency = game[m].turnSeconds.at(turn + 2) - game[sender].turnSeconds.at(turn);
                    latencySum += latency;
                    latencyMax = std::max(latencyMax, latency);
                    ++latencies;
                }
        const double turnRate = double(kTurns - 2) / playSeconds;
        state.SetIterationTime(playSeconds);
        state.counters["turns_per_s"] = turnRate;
        state.counters["frame_ms"] = 1000.0 * frameSeconds;
        state.counters["frames_per_turn"] = double(hostFrames.at(kTurns) - hostFrames.at(2)) / double(kTurns - 2);
        state.counters["clock_share"] = turnRate / clockRate;
        state.counters["command_ms_mean"] = 1000.0 * latencySum / latencies;
        state.counters["command_ms_max"] = 1000.0 * latencyMax;
    }
}

BENCHMARK_CAPTURE(LanGame, NoLoss, "")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(LanGame, TenthLost, "drop:0.1,seed:7")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}
