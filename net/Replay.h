#pragma once
// The game recorder and player: records every command the turn manager schedules, with the turn it runs on,
// writes them to a text file when the game ends, and feeds a loaded file's commands back to the turn manager.
// Not synchronised itself: its turn manager calls it only while holding its own lock.

#include "core/ErrorLog.h"
#include "core/Event.h"
#include "core/Types.h"
#include "net/ReplayRecord.h"

#include <deque>
#include <memory>
#include <string>

class TurnManager;

namespace Events {
// The recorder tells the interface, once per game, that its recording cannot be written.
inline constexpr EventType RecordingFailed("RecordingFailed");
}

class Replay
{
public:
    // A recording file is read up to this size; anything beyond it is not part of the game.
    static constexpr size_t kMaxFileBytes = 64u << 20;

    // Idle: neither recording nor playing back; playback files its records with turns.
    explicit Replay(TurnManager& turns);

    // Starts recording every scheduled command, for a file of the given path; stops any playback. A path that
    // cannot be written is reported (logged, and "RecordingFailed" for the interface), and nothing is recorded.
    void StartRecording(const char* name);

    // Stops recording and loads the recording of the given path for playback.
    void StartPlayback(const char* name);

    // True while a recorded game is played back.
    bool IsPlayingBack() const { return m_playingBack; }

    // While recording, appends a record of the command e for the turn; other events and null are not recorded.
    void RecordEvent(const Event* e, u32 turn);

    // While recording, keeps a turn-0 record that describes the game (Events::AISeed, Events::PlayerCount);
    // these go ahead of the commands, in the order given.
    void RecordSetup(const EventType& name, u32 value);

    // The value of the loaded recording's setup record of that name; false when it has none.
    bool GetSetup(const EventType& name, u32& value) const;

    // While playing back, schedules every record due within the turn manager's window; false once the current
    // turn has reached the recording's final turn. True when not playing back.
    bool Playback(u32 currentTurn);

    // While recording, writes the records and the final turn to name, or to the recording's own path when name
    // is null, replacing the file; records that could not be written stay, and the failure is reported.
    void Save(u32 finalTurn, const char* name = nullptr);

    // Stops recording and replaces the records and final turn with those of the file. Lines that are not
    // well-formed records of valid commands are refused and counted on stderr; a missing file gives no records
    // and a final turn of 0.
    void Load(const char* name);

private:
    void DispatchRecord(const ReplayRecord& record);
    u32 ParseFile(const std::string& text); // returns the number of lines refused
    void ReportUnwritable(const std::string& path);

    TurnManager& m_turns;
    std::deque<ReplayRecord> m_records;
    std::deque<ReplayRecord> m_setup; // a loaded recording's setup records, kept for the whole playback
    std::string m_fileName;
    u32 m_finalTurn = 0;
    bool m_recording = false;
    bool m_playingBack = false;
    // Made at the first failure and kept as long as the recorder: the game's other logs, made later, then
    // write into the same "LOG.html" instead of starting a new one over it.
    std::unique_ptr<ErrorLog> m_failureLog;
    bool m_failureShown = false;
};
