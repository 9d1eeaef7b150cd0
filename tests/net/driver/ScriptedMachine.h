#pragma once
// One machine of a game, played through the interface as a player would: past the logos, into "Single
// Player" (or its playback) or "Multiplayer", hosting or joining by address, "Begin" once every client is in
// the lobby, the scripted commands after their turns as clicks and keys, and back to the title at the last
// turn, which ends the game and writes the recording; then the next game, if any. Every turn's world digest
// (and, if asked, its time) goes to the driver's files. A game that ends by itself (a game over, a host that
// left) is reported with how long after its last turn it ended.

#include "tests/net/driver/DriverOptions.h"

#include <chrono>
#include <deque>
#include <fstream>
#include <functional>
#include <string>

struct D3DXVECTOR3;

class ScriptedMachine
{
public:
    explicit ScriptedMachine(const DriverOptions& options);

    // Called once per frame after the game's frame move: takes the next interface step, or records the turn
    // that ran and starts its commands.
    void AfterFrameMove();

    // 0 when the machine played every game and left; otherwise what went wrong (see below).
    int GetExitCode() const { return m_exitCode; }

    enum ExitCode { kPlayed = 0, kTimedOut = 2, kNoFiles = 3, kFrozen = 4, kGameStarted = 5, kRanPaused = 6 };

private:
    enum Phase { kLogos, kTitle, kStarting, kLobby, kLoading, kPlaying, kWaitingForClients, kLeaving, kDone };
    // One interface step of a command: true when done, else tried again on the next frame.
    using Step = std::function<bool()>;
    // Where a world click goes, looked up again on every try: false when there is no such place.
    using Place = std::function<bool(D3DXVECTOR3*)>;

    void StepInterface();
    void ReportNotice();
    void StartFromTitle();
    void ChooseHostOrAddress();
    void ChooseRecording();
    void StartGame();
    void CheckLoading();
    void PlayFrame();
    void RecordTurn(u32 turn);
    void QueueCommands(u32 turn);
    void QueueCommand(const ScriptedCommand& command);
    void QueueWorldClick(Place place, bool right);
    void QueueCellClick(s32 dx, s32 dy, bool right = false);
    void QueueCameraJump(s32 column, s32 gridRow);
    void QueuePause(u32 frames);
    void QueueChat(const std::string& text);
    void QueueLeave(bool paused = false);
    void EndGame(const char* how);
    void NextGameOrQuit();
    void Quit(int exitCode);
    bool AtTitle() const;
    bool AllClientsLeft() const;
    bool BaseCell(s32 dx, s32 dy, s32* column, s32* gridRow) const;
    double SecondsSinceStart() const;

    const DriverOptions& m_options;
    Phase m_phase = kLogos;
    u32 m_game = 1;
    u32 m_lastTurn = 1; // turn 1 is the start, which no turn has changed yet
    double m_lastTurnAt = 0.0;
    u64 m_frames = 0, m_gameFrames = 0;
    bool m_scriptPaused = false;
    bool m_leaveQueued = false;
    std::deque<Step> m_steps;
    std::string m_state;
    int m_exitCode = kTimedOut;
    bool m_filesWritten = true;
    std::ofstream m_digest, m_timing;
    std::string m_notice; // what the notice line shows now
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};
