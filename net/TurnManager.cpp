#include "net/TurnManager.h"

#include "core/App.h"
#include "core/EventHandler.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "game/Player.h"
#include "net/Network.h"
#include "net/PathEventData.h"
#include "net/TextEventData.h"

TurnManager::TurnManager() : m_turnQueues(kTurnWindow), m_replay(*this)
{
    EventManager* events = EventManager::Instance();
    if (!events)
        return;
    IEventHandler* handler = new EventHandler<TurnManager>(this, &TurnManager::HandleEvent);
    for (const EventType& type : { Events::TurnDone, Events::PauseTurns, Events::UnPauseTurns, Events::ReplayGame,
                                   Events::RecordGame })
        events->RegisterHandler(type, handler);
}

TurnManager::~TurnManager()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    for (TurnQueue& queue : m_turnQueues)
        for (Event* e : queue.events)
            Event::Free(e);
    m_replay.Save(m_currentTurn);
}

u32 TurnManager::GetCurrentTurn() const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_currentTurn;
}

bool TurnManager::IsPlayingBack() const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_replay.IsPlayingBack();
}

void TurnManager::RecordSetup(const EventType& name, u32 value)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    m_replay.RecordSetup(name, value);
}

bool TurnManager::GetPlaybackSetup(const EventType& name, u32& value) const
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    return m_replay.IsPlayingBack() && m_replay.GetSetup(name, value);
}

bool TurnManager::QueueLocalEvent(Event* e)
{
    if (!e)
        return false;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    Network* network = Network::Instance();
    if (network && network->IsRunning() && !network->IsServer()) {
        // A client's command comes back in a host turn packet, so it is not filed here.
        EventManager::Instance()->QueueNetworkEvent(e, m_currentTurn);
        return true;
    }
    ScheduleEvent(e, OpenRecordTurn() + kTurnDelay);
    return true;
}

u32 TurnManager::OpenRecordTurn() const
{
    // Once the host's record of the current turn is on its way, a command can only travel in the next one,
    // which the clients run kTurnDelay turns after it: the host must run it then too.
    return m_recordClosed ? m_currentTurn + 1 : m_currentTurn;
}

bool TurnManager::ScheduleEvent(Event* e, u32 turn)
{
    if (!e)
        return false;
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    Network* network = Network::Instance();
    const bool host = network && network->IsServer();
    EventItem packed;
    const u32 bytes = host && EventItem::Pack(*e, packed) ? packed.WireSize() : 0;
    s64 index = s64(turn) - s64(m_currentTurn) - 1;
    if (bytes > 0)
        index = HostFilingIndex(index, bytes);
    if (index < 0 || index >= s64(kTurnWindow)) {
        // Recorded only when filed: a playback would run a refused command that never ran in the game.
        Event::Free(e);
        return false;
    }
    turn = m_currentTurn + 1 + u32(index);
    m_replay.RecordEvent(e, turn);
    TurnQueue& queue = m_turnQueues[size_t(index)];
    queue.events.push_back(e);
    queue.bytes += bytes;

    if (host) {
        // The queue frees e after its turn runs, while the network thread may still be packing it.
        ReplayRecord copy;
        if (ReplayRecord::FromEvent(*e, turn, copy))
            EventManager::Instance()->QueueNetworkEvent(copy.MakeEvent(), turn);
    }
    return true;
}

s64 TurnManager::HostFilingIndex(s64 index, u32 bytes) const
{
    if (index < 0)
        return index;
    // Running order stays filing order: past every turn that already holds commands filed earlier, then on to
    // the first turn whose packet has room.
    for (s64 later = index + 1; later < s64(kTurnWindow); ++later)
        if (m_turnQueues[size_t(later)].bytes > 0)
            index = later;
    while (index < s64(kTurnWindow) && m_turnQueues[size_t(index)].bytes + bytes > kTurnBudget)
        ++index;
    return index;
}

bool TurnManager::FileHostTurn(u32 hostTurn, const std::vector<Event*>& commands)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    for (Event* e : commands)
        ScheduleEvent(e, hostTurn + kTurnDelay);
    return EventManager::Instance()->QueueEvent(new Event(Events::TurnDone, nullptr, hostTurn));
}

bool TurnManager::Update(float dt)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    if (m_replay.IsPlayingBack() && !m_replay.Playback(m_currentTurn))
        return false;
    if (RunPendingTurn())
        return true;
    // Turns already pending still ran above; no new one becomes due while a player lags.
    if (IsAnyPlayerLagging())
        return false;
    m_accumulatedTime += dt;

    Network* network = Network::Instance();
    if (network && network->IsServer()) {
        // A turn closes once: a second record of the same turn would be one the clients skip.
        if (!m_recordClosed && m_accumulatedTime >= m_turnLength) {
            QueueTurnDone(m_currentTurn);
            // The network thread closes this turn's packet when its copy arrives.
            EventManager::Instance()->QueueNetworkEvent(new Event(Events::TurnDone, nullptr, 0), m_currentTurn);
            m_recordClosed = true;
            m_accumulatedTime = 0.0f;
        }
        return false;
    }
    // A client's turns come only from the host's turn packets.
    if (network && network->IsRunning())
        return false;
    // Not reset here but when the turn runs: the frame that dispatches this "TurnDone" also runs the turn.
    if (m_accumulatedTime >= m_turnLength)
        QueueTurnDone(m_currentTurn);
    return false;
}

bool TurnManager::RunPendingTurn()
{
    if (m_pendingTurns == 0)
        return false;
    --m_pendingTurns;
    ++m_currentTurn;
    m_recordClosed = false;
    m_accumulatedTime = 0.0f;
    EventManager* events = EventManager::Instance();
    for (Event* e : m_turnQueues.front().events)
        events->QueueEvent(e);
    m_turnQueues.pop_front();
    m_turnQueues.emplace_back();
    return true;
}

bool TurnManager::IsAnyPlayerLagging() const
{
    for (u8 lagging : m_lagging)
        if (lagging)
            return true;
    return false;
}

void TurnManager::SetLagging(u32 playerId, bool lagging)
{
    if (playerId < kRedPlayerId || playerId >= kRedPlayerId + kColourCount)
        return;
    const u32 index = playerId - kRedPlayerId;
    m_lagging[index] = lagging;
    // The player shows its lag mark; without the application (tools, tests) there is nobody to show it.
    if (App::Exists() && index < App::Instance()->m_players.size())
        App::Instance()->m_players[index]->SetLagging(lagging);
}

void TurnManager::QueueTurnDone(u32 value)
{
    EventManager::Instance()->QueueEvent(new Event(Events::TurnDone, nullptr, value));
}

// The recording named by a "RecordGame" or "ReplayGame" payload: its whole path when it carries one.
static std::string RecordingPath(const EventData* data)
{
    if (const PathEventData* whole = dynamic_cast<const PathEventData*>(data))
        return whole->path;
    if (const TextEventData* text = dynamic_cast<const TextEventData*>(data))
        return text->text;
    return "";
}

bool TurnManager::HandleEvent(Event* e)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const u32 type = e->GetType();
    const std::string path = RecordingPath(e->GetData());
    if (type == Events::TurnDone.Value())
        ++m_pendingTurns;
    else if (type == Events::PauseTurns.Value())
        SetLagging(e->GetValue(), true);
    else if (type == Events::UnPauseTurns.Value())
        SetLagging(e->GetValue(), false);
    else if (type == Events::ReplayGame.Value() && !path.empty())
        m_replay.StartPlayback(path.c_str());
    else if (type == Events::RecordGame.Value() && !path.empty())
        m_replay.StartRecording(path.c_str());
    return false;
}
