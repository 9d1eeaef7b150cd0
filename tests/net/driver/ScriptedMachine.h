#pragma once
// One machine of a network game, played through the interface as a player would: past the logos, into
// "Multiplayer", hosting or joining by address, "Begin" once every client is in the lobby, the scripted
// commands after their turns, and back to the title at the last turn, which ends the network game and writes
// the recording. Or a watcher of a recording: "Single Player", "Playback" of the recording, and back to the
// title at the last turn. Every turn's world digest (and, if asked, its time) goes to the driver's files.

#include "tests/net/driver/DriverOptions.h"

#include <chrono>
#include <fstream>
#include <string>

class ScriptedMachine
{
public:
    explicit ScriptedMachine(const DriverOptions& options);

    // Called once per frame after the game's frame move: takes the next interface step, or records the turn
    // that ran and issues its commands.
    void AfterFrameMove();

    // 0 when the machine played every turn and left; otherwise what went wrong (see below).
    int GetExitCode() const { return m_exitCode; }

    enum ExitCode { kPlayed = 0, kTimedOut = 2, kNoFiles = 3 };

private:
    enum Phase { kLogos, kStarting, kLobby, kLoading, kPlaying, kWaitingForClients, kLeaving, kDone };

    void StepInterface();
    void ReportNotice();
    void ChooseHostOrAddress();
    void ChooseRecording();
    void RecordTurn(u32 turn);
    void IssueCommands(u32 turn);
    void BuildTowerNearBase(const ScriptedCommand& command);
    void Leave();
    void Quit(int exitCode);
    bool AllClientsLeft() const;
    double SecondsSinceStart() const;

    const DriverOptions& m_options;
    Phase m_phase = kLogos;
    u32 m_lastTurn = 1; // turn 1 is the start, which no turn has changed yet
    double m_lastTurnAt = 0.0;
    u64 m_frames = 0;
    int m_exitCode = kTimedOut;
    std::ofstream m_digest, m_timing;
    std::string m_notice; // what the notice line shows now
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};
