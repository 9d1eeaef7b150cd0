// A busy single-player game run by the game's own loop (window, device, application, frame move and frame
// render with the heads-up display, minimap, particles, projectiles and outlines), with the frame cap off:
// both players, the local one and the computer, kept at 200 troops, 60 towers and 40 walls each, seen from
// the start view. After the armies are complete the next frames are timed one by one: VNH_BUSY_FRAMES of them
// (default 3000), or, with VNH_BUSY_MINUTES, until the game's own clock (the frames' times added up, from the
// loaded game on) reaches that many minutes. Each resolution plays in a child process of its own, so that its
// resident memory is the game's alone. Figures: the frame median and 95th and 99th percentiles, the worst frame,
// VmHWM at the first and the last timed frame (in MB), draw calls per frame, per unit (troops, towers and walls
// of the game) and per unit in view; from a run past game minute 2, VmHWM and VmRSS at minute 2 and at the end
// and the growth between, and on the error stream VmHWM and VmRSS at every game minute. Run under a display
// (xvfb-run).

#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/support/BenchGame.h"
#include "bench/support/BenchSupport.h"
#include "bench/support/BusyArmies.h"
#include "app/App.h"
#include "app/Callback.h"
#include "d3d9/Direct3DDevice9.h"
#include "net/TurnManager.h"

namespace {

// Each player's share, troops sent four a player every turn until it is complete.
constexpr ArmyShare kShare = { 200, 60, 40, 4, 1 };
constexpr int kDefaultFrames = 3000;
constexpr int kMaxSetUpFrames = 20000;   // for the armies to be complete
constexpr double kMinute = 60.0;          // seconds of the game's clock
constexpr int kMaxMinutes = 120;
// The game minute from which the resident memory must stay flat.
constexpr int kSettledMinute = 2;
// Frames a second at most, to reserve the frame times of a run of minutes (its pages are touched only as used).
constexpr int kMaxFramesPerSecond = 1000;

// The process's memory when the game's clock passed a minute.
struct MinuteMark
{
    double peakMb = 0.0;       // VmHWM
    double residentMb = 0.0;   // VmRSS
    u32 turn = 0;
};

// What a child reports through its pipe: the summary, its minute marks, then one frame time (ms) per timed frame.
struct Summary
{
    int frames = 0;            // 0: the game could not be set up
    int minutes = 0;           // minute marks: one for each game minute the timed frames passed
    bool ended = false;        // the game ended (its turns began again) before the timed frames did
    double firstPeakMb = 0.0;  // VmHWM at the first timed frame
    double lastPeakMb = 0.0;   // at the last
    double drawsPerFrame = 0.0;
    double units = 0.0;        // troops, towers and walls, the mean over the timed frames
    double unitsInView = 0.0;  // of those, the ones the camera's view touches
};

int TimedFrames()
{
    const char* frames = std::getenv("VNH_BUSY_FRAMES");
    return frames && std::atoi(frames) > 0 ? std::atoi(frames) : kDefaultFrames;
}

// The game minutes to play to, or 0 to time a number of frames.
int GameMinutes()
{
    const char* minutes = std::getenv("VNH_BUSY_MINUTES");
    return minutes ? std::clamp(std::atoi(minutes), 0, kMaxMinutes) : 0;
}

MinuteMark MarkMemory()
{
    return { PeakResidentMegabytes(), ResidentMegabytes(), TurnManager::Instance()->GetCurrentTurn() };
}

// The child: plays the game and writes its figures to fd.
void PlayBusyGame(int width, int height, int fd)
{
    {
        BenchGame game;
        Summary summary;
        std::vector<double> frameMs;
        std::vector<MinuteMark> marks;
        std::unique_ptr<BusyArmies> armies;
        double loaded = 0.0;   // the game's clock when the game had loaded
        if (game.Start(width, height)) {
            loaded = game.Time();
            armies = std::make_unique<BusyArmies>(g_app->m_players, kShare);
            u32 lastTurn = 0;
            bool built = armies->Build();
            for (int frame = 0; built && frame < kMaxSetUpFrames && !armies->Complete(); ++frame) {
                const u32 turn = TurnManager::Instance()->GetCurrentTurn();
                if (turn != lastTurn)
                    armies->TopUp(lastTurn = turn);
                game.Frame();
            }
        }
        if (armies && armies->Complete()) {
            const int minutes = GameMinutes();
            const int frames = minutes > 0 ? 0 : TimedFrames();
            const auto playing = [&](int frame) {
                return minutes > 0 ? game.Time() - loaded < minutes * kMinute : frame < frames;
            };
            frameMs.reserve(size_t(std::max(frames, minutes * int(kMinute) * kMaxFramesPerSecond)));
            marks.reserve(size_t(minutes > 0 ? minutes : kMaxMinutes));
            const UINT64 drawsBefore = game.Device()->DrawCalls();
            u32 lastTurn = TurnManager::Instance()->GetCurrentTurn();
            double units = 0.0, unitsInView = 0.0;
            int frame = 0;
            for (; playing(frame); ++frame) {
                const u32 turn = TurnManager::Instance()->GetCurrentTurn();
                if (turn < lastTurn) {
                    summary.ended = true;
                    break;
                }
                if (turn != lastTurn)
                    armies->TopUp(lastTurn = turn);
                units += double(armies->Troops() + armies->Towers() + armies->Walls());
                unitsInView += double(BenchGame::UnitsInView());
                const auto begin = std::chrono::steady_clock::now();
                game.Frame();
                frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin)
                                      .count());
                if (frame == 0)
                    summary.firstPeakMb = PeakResidentMegabytes();
                while (game.Time() - loaded >= double(marks.size() + 1) * kMinute && marks.size() < kMaxMinutes)
                    marks.push_back(MarkMemory());
            }
            summary.frames = frame;
            summary.minutes = int(marks.size());
            summary.lastPeakMb = PeakResidentMegabytes();
            summary.drawsPerFrame = double(game.Device()->DrawCalls() - drawsBefore) / frame;
            summary.units = units / frame;
            summary.unitsInView = unitsInView / frame;
        }
        (void)!write(fd, &summary, sizeof summary);
        (void)!write(fd, marks.data(), marks.size() * sizeof(MinuteMark));
        (void)!write(fd, frameMs.data(), frameMs.size() * sizeof(double));
    }
    _exit(0);   // the parent's benchmark library must not go on in the child
}

bool ReadAll(int fd, void* into, size_t bytes)
{
    char* at = static_cast<char*>(into);
    while (bytes > 0) {
        const ssize_t n = read(fd, at, bytes);
        if (n <= 0)
            return false;
        at += n;
        bytes -= size_t(n);
    }
    return true;
}

// The resident memory at the settled minute and at the end, and how much the peak grew between.
void ReportMinutes(benchmark::State& state, const std::vector<MinuteMark>& marks)
{
    for (size_t i = 0; i < marks.size(); ++i)
        std::fprintf(stderr, "game minute %zu (turn %u): VmHWM %.1f MB, VmRSS %.1f MB\n", i + 1, marks[i].turn,
                     marks[i].peakMb, marks[i].residentMb);
    if (marks.size() < size_t(kSettledMinute))
        return;
    const MinuteMark& settled = marks[kSettledMinute - 1];
    state.counters["VmHWM_min2_MB"] = settled.peakMb;
    state.counters["VmRSS_min2_MB"] = settled.residentMb;
    state.counters["VmRSS_last_MB"] = marks.back().residentMb;
    state.counters["VmHWM_growth_pct"] = 100.0 * (marks.back().peakMb / settled.peakMb - 1.0);
}

double Percentile(const std::vector<double>& sorted, double share)
{
    return sorted[std::min(sorted.size() - 1, size_t(share * double(sorted.size())))];
}

void BM_BusyGame(benchmark::State& state)
{
    const int width = int(state.range(0)), height = int(state.range(1));
    for (auto _ : state) {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            PlayBusyGame(width, height, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        Summary summary;
        std::vector<double> frameMs;
        std::vector<MinuteMark> marks;
        bool read = ReadAll(pipeEnds[0], &summary, sizeof summary) && summary.frames > 0;
        if (read) {
            marks.resize(size_t(summary.minutes));
            frameMs.resize(size_t(summary.frames));
            read = ReadAll(pipeEnds[0], marks.data(), marks.size() * sizeof(MinuteMark)) &&
                   ReadAll(pipeEnds[0], frameMs.data(), frameMs.size() * sizeof(double));
        }
        close(pipeEnds[0]);
        waitpid(child, nullptr, 0);
        if (!read || summary.ended) {
            state.SkipWithError(read ? "the busy game ended before its time" : "the busy game could not be set up");
            return;
        }
        double total = 0.0;
        for (double ms : frameMs)
            total += ms;
        std::sort(frameMs.begin(), frameMs.end());
        state.SetIterationTime(total / 1000.0 / double(frameMs.size()));
        state.counters["median_ms"] = Percentile(frameMs, 0.5);
        state.counters["p95_ms"] = Percentile(frameMs, 0.95);
        state.counters["p99_ms"] = Percentile(frameMs, 0.99);
        state.counters["worst_ms"] = frameMs.back();
        state.counters["VmHWM_first_MB"] = summary.firstPeakMb;
        state.counters["VmHWM_last_MB"] = summary.lastPeakMb;
        ReportMinutes(state, marks);
        state.counters["draws"] = summary.drawsPerFrame;
        state.counters["units"] = summary.units;
        state.counters["draws_per_unit"] = summary.drawsPerFrame / summary.units;
        state.counters["units_in_view"] = summary.unitsInView;
        state.counters["draws_per_unit_in_view"] = summary.drawsPerFrame / std::max(1.0, summary.unitsInView);
    }
}
BENCHMARK(BM_BusyGame)->ArgNames({ "width", "height" })->Args({ 1024, 768 })->Args({ 1280, 1024 })->Iterations(1)
    ->UseManualTime()->Unit(benchmark::kMillisecond);

}
