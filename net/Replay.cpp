#include "net/Replay.h"

#include "core/EventManager.h"
#include "net/TurnManager.h"
#include "win32/WinPath.h"

#include <cstdio>
#include <string_view>
#include <unistd.h>

namespace {

// Lines of the recorder's message table.
enum ReplayMessage { kCannotWrite = 0 };

// True when the file can be opened for writing. Nothing is left behind: an existing file is kept as it is, and
// a missing one made for the trial is removed again, since a recording is written only when its game ends.
bool CanWrite(const std::string& path)
{
    const std::string native = NativePath(path.c_str());
    const bool existed = access(native.c_str(), F_OK) == 0;
    FILE* file = OpenGameFile(path.c_str(), "a");
    if (!file)
        return false;
    std::fclose(file);
    if (!existed)
        std::remove(native.c_str());
    return true;
}

}

Replay::Replay(TurnManager& turns) : m_turns(turns)
{
}

void Replay::StartRecording(const char* name)
{
    m_fileName = name ? name : "";
    m_playingBack = false;
    m_recording = CanWrite(m_fileName);
    if (!m_recording)
        ReportUnwritable(m_fileName);
}

void Replay::ReportUnwritable(const std::string& path)
{
    fprintf(stderr, "Recorded game \"%s\" cannot be written\n", path.c_str());
    if (!m_failureLog) {
        m_failureLog = std::make_unique<ErrorLog>("replay");
        m_failureLog->SetFunction("Recording");
    }
    m_failureLog->LogDetail(kCannotWrite, path);
    if (m_failureShown || !EventManager::Exists())
        return;
    m_failureShown = true;
    EventManager::Instance()->QueueEvent(new Event(Events::RecordingFailed, nullptr, 0));
}

void Replay::StartPlayback(const char* name)
{
    m_fileName = name ? name : "";
    m_recording = false;
    m_playingBack = true;
    Load(name);
}

void Replay::RecordEvent(const Event* e, u32 turn)
{
    ReplayRecord record;
    if (m_recording && e && ReplayRecord::FromEvent(*e, turn, record))
        m_records.push_back(record);
}

void Replay::RecordSetup(const EventType& name, u32 value)
{
    if (!m_recording)
        return;
    auto firstCommand = m_records.begin();
    while (firstCommand != m_records.end() && ReplayRecord::IsSetupId(firstCommand->eventId))
        ++firstCommand;
    m_records.insert(firstCommand, ReplayRecord::Setup(name, value));
}

bool Replay::GetSetup(const EventType& name, u32& value) const
{
    for (const ReplayRecord& record : m_setup)
        if (record.eventId == name.Value()) {
            value = record.fields[0];
            return true;
        }
    return false;
}

bool Replay::Playback(u32 currentTurn)
{
    if (!m_playingBack)
        return true;
    // Widened, so that a record near the largest turn cannot wrap round into the window.
    const u64 lastFileable = u64(currentTurn) + TurnManager::kTurnWindow;
    // Only the front is examined, so a record due later holds back those behind it even if their
    // turns are earlier.
    while (!m_records.empty() && m_records.front().turn <= lastFileable) {
        DispatchRecord(m_records.front());
        m_records.pop_front();
    }
    // After a failed load the final turn is 0, so the first call already returns false.
    return currentTurn < m_finalTurn;
}

void Replay::DispatchRecord(const ReplayRecord& record)
{
    if (Event* e = record.MakeEvent())
        m_turns.ScheduleEvent(e, record.turn);
}

void Replay::Save(u32 finalTurn, const char* name)
{
    if (!m_recording)
        return;
    const char* path = name ? name : m_fileName.c_str();
    FILE* file = OpenGameFile(path, "w");
    if (!file) {
        ReportUnwritable(path);
        return;
    }
    while (!m_records.empty()) {
        if (fputs(m_records.front().ToLine().c_str(), file) == EOF || ferror(file))
            break;
        m_records.pop_front();
    }
    const bool finalTurnWritten = fputs(ReplayRecord::FinalTurnLine(finalTurn).c_str(), file) != EOF;
    if (fclose(file) != 0 || !finalTurnWritten || !m_records.empty())
        ReportUnwritable(path);
}

void Replay::Load(const char* name)
{
    m_recording = false;
    m_records.clear();
    m_setup.clear();
    m_finalTurn = 0;
    FILE* file = OpenGameFile(name, "r");
    if (!file) {
        fprintf(stderr, "Recorded game \"%s\" cannot be opened\n", name ? name : "");
        return;
    }
    std::string text;
    char buffer[4096];
    size_t got;
    while (text.size() < kMaxFileBytes && (got = fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    fclose(file);
    if (text.size() > kMaxFileBytes)
        text.resize(kMaxFileBytes);
    if (const u32 refused = ParseFile(text))
        fprintf(stderr, "Recorded game \"%s\": %u lines refused\n", name, refused);
}

// One record per line; a record line counts only with its line feed, so that a file cut short in the middle
// of a number does not yield a different number. Reading stops at the final-turn line.
u32 Replay::ParseFile(const std::string& text)
{
    u32 refused = 0;
    size_t at = 0;
    while (at < text.size()) {
        const size_t lineFeed = text.find('\n', at);
        const bool complete = lineFeed != std::string::npos;
        const size_t end = complete ? lineFeed : text.size();
        const std::string_view line(text.data() + at, end - at);
        at = complete ? lineFeed + 1 : end;

        if (ReplayRecord::ParseFinalTurn(line, m_finalTurn))
            break;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos)
            continue;
        ReplayRecord record;
        if (complete && ReplayRecord::Parse(line, record))
            (ReplayRecord::IsSetupId(record.eventId) ? m_setup : m_records).push_back(record);
        else
            ++refused;
    }
    return refused;
}
