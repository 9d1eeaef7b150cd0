#pragma once
// The lock-step turn manager: files every human player's game command under a later turn and queues a turn's
// commands into the event manager when that turn runs, so that every machine of a game applies the same
// commands on the same turn. In single player and on the host a turn becomes due after kTurnLength seconds
// of unpaused frame time; a client runs one turn per turn packet of the host.
//
// The turn queues, the turn counters and the recorder are shared between the main thread and the network
// thread, so one lock guards them all; it is recursive because playback files its records through
// ScheduleEvent while Update holds it.

#include "core/Event.h"
#include "core/Singleton.h"
#include "core/Types.h"
#include "game/ObjectType.h"
#include "net/Replay.h"
#include "net/TurnPacket.h"

#include <deque>
#include <mutex>
#include <vector>

class TurnManager : public Singleton<TurnManager>
{
public:
    // A command issued during turn T runs at turn T + kTurnDelay.
    static constexpr u32 kTurnDelay = 2;
    // Commands can be filed for the next kTurnWindow turns.
    static constexpr u32 kTurnWindow = 100;
    // Seconds of unpaused frame time that make a turn due.
    static constexpr float kTurnLength = 0.03f;
    // Bytes of packed commands that one host turn may hold: the room its turn packet has after the header.
    static constexpr u32 kTurnBudget = TurnPacket::kMaxSize - kHeaderSize;

    // Starts at turn 1 with empty queues and registers HandleEvent for "TurnDone", "PauseTurns",
    // "UnPauseTurns", "ReplayGame" and "RecordGame".
    TurnManager();

    // Frees every event still filed, then writes the recording, if one runs, with the current turn as its end.
    ~TurnManager() override;

    // Returns the turn that ran last (1 before any turn has run).
    u32 GetCurrentTurn() const;

    // Returns the turn delay, kTurnDelay.
    u32 GetTurnDelay() const { return kTurnDelay; }

    // True while a recorded game is played back; commands from input are refused then.
    bool IsPlayingBack() const;

    // While recording, keeps a turn-0 record that describes the game (Replay::RecordSetup).
    void RecordSetup(const EventType& name, u32 value);

    // While playing back, the value of the recording's setup record of that name; false when it has none or
    // no recording plays back.
    bool GetPlaybackSetup(const EventType& name, u32& value) const;

    // Takes a command issued on this machine, or on the host one that a client sent: a client sends it to the
    // host through the network queue, every other machine schedules it for the turn of the record still open
    // + kTurnDelay. False only for null.
    bool QueueLocalEvent(Event* e);

    // Files e to run at the turn and records it. On the host the network thread gets a copy of its own, and e
    // goes later when a command filed before it runs later or the turn would pass kTurnBudget. A turn outside
    // current + 1 to current + kTurnWindow is refused (false) and e is freed.
    bool ScheduleEvent(Event* e, u32 turn);

    // On a client, takes the host's turn packet: files each command for hostTurn + kTurnDelay in order, then
    // queues "TurnDone" for hostTurn, all under the lock so that the turn cannot run without its commands.
    // Takes every event given; false when "TurnDone" could not be made.
    bool FileHostTurn(u32 hostTurn, const std::vector<Event*>& commands);

    // Advances the turn clock by dt seconds of unpaused frame time and runs at most one pending turn;
    // true when a turn ran.
    bool Update(float dt);

    // Handles the five events the constructor registers; always false.
    bool HandleEvent(Event* e);

private:
    struct TurnQueue
    {
        std::vector<Event*> events;
        u32 bytes = 0; // packed size of the host's commands, which travel in the turn's packet
    };

    u32 OpenRecordTurn() const;
    s64 HostFilingIndex(s64 index, u32 bytes) const;
    bool RunPendingTurn();
    bool IsAnyPlayerLagging() const;
    void SetLagging(u32 playerId, bool lagging);
    void QueueTurnDone(u32 value);

    std::deque<TurnQueue> m_turnQueues; // kTurnWindow queues; the front one holds the events of current + 1
    float m_accumulatedTime = 0.0f;
    u32 m_currentTurn = 1;
    u32 m_pendingTurns = 0; // "TurnDone" events handled and not yet run
    bool m_recordClosed = false; // the host told the network thread to close the current turn's record
    float m_turnLength = kTurnLength;
    u8 m_lagging[kColourCount] = {}; // by colour index, player id - kRedPlayerId
    Replay m_replay;
    mutable std::recursive_mutex m_lock;
};
