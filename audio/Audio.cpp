/*
 * Drives one FMOD system from two sides: game events that trigger short 3D effects, and a playlist
 * of music that advances by itself. Init has to succeed first, since loading and playing refuse to
 * work while m_system is null. Effects are stored under the id of their event type, so HandleEvent
 * can pass an event's type straight to PlaySound. For music, AddTrack puts the record in m_tracks
 * and its key in m_playlist, and m_currentIndex selects the entry that the transport methods act
 * on. Update runs MusicStep, which starts the next track when the current one has ended, unless
 * m_musicStopped is set.
 */
#include "audio/Audio.h"

#include "audio/MusicPaths.h"
#include "audio/PlaylistReader.h"
#include "audio/RadioLabels.h"
#include "core/EventHandler.h"
#include "core/EventManager.h"
#include "core/EventNames.h"
#include "core/ResourceArchive.h"
#include "core/PositionEventData.h"
#include "win32/WinPath.h"

#include <sys/stat.h>

namespace {

const int kChannelCount = 100;
const float kDopplerScale = 1.0f;
const float kDistanceFactor = 1.0f;
const float kRolloffScale = 1.0f;
const float kEffectMinDistance = 2.0f;
const float kEffectMaxDistance = 50.0f;
const float kMusicVolume = 0.5f;

// FMOD_OPENMEMORY makes createSound take its first argument as the sound's bytes, not as a file
// name.
const FMOD_MODE kEffectMode = FMOD_OPENMEMORY | FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_OFF;
// Stations are 2D, so the FMOD_3D test in MusicStep leaves them alone; file tracks are 3D and have
// to be moved with the listener.
const FMOD_MODE kRadioMode = FMOD_CREATESTREAM | FMOD_SOFTWARE | FMOD_2D | FMOD_LOOP_OFF;
const FMOD_MODE kFileMode = FMOD_CREATESTREAM | FMOD_SOFTWARE | FMOD_3D | FMOD_LOOP_OFF;

const EventType kPlayMusic("PlayMusic");
const EventType kPauseMusic("PauseMusic");

struct Effect
{
    const char* file;
    EventType event;
};

// Init loads each row under its event's id. A further row also needs its event in RegisterHandlers
// and in the first branch of HandleEvent, or it is loaded but not played.
const Effect kEffects[] = {
    { "bigboom2.wav", Events::Collision },
    { "firework.wav", Events::Fireworks },
};

// The fallback that keeps m_uiLink from being null, which is why the code calls through it without
// a check.
AudioUiLink s_defaultUiLink;

FMOD_VECTOR ToFmod(const Vector3& v)
{
    return FMOD_VECTOR{ v.x, v.y, v.z };
}

// Only a regular file is opened: fopen of a FIFO or a device would block the game.
bool IsReadableFile(const char* path)
{
    struct stat info;
    if (stat(NativePath(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    FILE* file = OpenGameFile(path, "r");
    if (!file)
        return false;
    std::fclose(file);
    return true;
}

}

Audio::Audio() : m_uiLink(&s_defaultUiLink) {}

Audio::~Audio()
{
    if (m_system) {
        m_system->close();
        m_system->release();
    }
}

void Audio::SetUiLink(AudioUiLink* link)
{
    m_uiLink = link ? link : &s_defaultUiLink;
}

bool Audio::Init()
{
    // A repeated call stops here, so the handlers are not registered twice and one event does not
    // play its sound twice.
    if (m_system)
        return true;
    FMOD::System* system = nullptr;
    if (FMOD::System_Create(&system) != FMOD_OK)
        return false;
    // A system that cannot start is not kept, so no later call reaches a half-made one.
    if (system->init(kChannelCount, FMOD_INIT_NORMAL, nullptr) != FMOD_OK ||
        system->set3DSettings(kDopplerScale, kDistanceFactor, kRolloffScale) != FMOD_OK) {
        system->release();
        return false;
    }
    // Has to be set before the effects are loaded, because LoadSound returns false while m_system
    // is null. A failed load does not fail Init; PlaySound later finds no entry for that id.
    m_system = system;
    if (m_uiLink->IsSoundOn())
        for (const Effect& effect : kEffects)
            LoadSound(effect.file, effect.event.Value());
    RegisterHandlers();
    return true;
}

void Audio::RegisterHandlers()
{
    EventManager* events = EventManager::Instance();
    // One handler object serves the six types, so HandleEvent must tell them apart by type id.
    IEventHandler* handler = new EventHandler<Audio>(this, &Audio::HandleEvent);
    const EventType types[] = { Events::Collision, Events::Fireworks, kPlayMusic, kPauseMusic,
                                Events::NextTrack, Events::PrevTrack };
    for (const EventType& type : types)
        events->RegisterHandler(type, handler);
}

bool Audio::HandleEvent(Event* e)
{
    if (!e)
        return false;
    const u32 type = e->GetType();
    if (type == Events::Collision.Value() || type == Events::Fireworks.Value()) {
        // The cast gives null when the event has no data or data of another kind, and the event
        // then makes no sound.
        PositionEventData* data = dynamic_cast<PositionEventData*>(e->GetData());
        if (data && m_uiLink->IsSoundOn())
            PlaySound(type, &data->m_position);
    } else if (type == kPlayMusic.Value()) {
        PlayTrackAt(e->GetValue());
    } else if (type == kPauseMusic.Value()) {
        TogglePause();
    } else if (type == Events::NextTrack.Value()) {
        NextTrack();
    } else if (type == Events::PrevTrack.Value()) {
        PrevTrack();
    }
    return false;
}

bool Audio::LoadSound(const char* file, u32 id)
{
    if (m_effects.count(id))
        return true;
    if (!m_system || !file)
        return false;
    u32 size = 0;
    u8* bytes = ResourceArchive::Instance()->GetFile(file, &size);
    if (!bytes || size == 0)
        return false;
    // FMOD checks cbsize to recognise the structure, and needs length because a memory block does
    // not tell its own size.
    FMOD_CREATESOUNDEXINFO info = {};
    info.cbsize = sizeof info;
    info.length = size;
    std::unique_ptr<SoundEffect> effect(new SoundEffect);
    if (m_system->createSound(reinterpret_cast<const char*>(bytes), kEffectMode, &info, &effect->sound) != FMOD_OK)
        return false;
    if (effect->sound->set3DMinMaxDistance(kEffectMinDistance, kEffectMaxDistance) != FMOD_OK) {
        // The unique_ptr frees only the record, so the FMOD sound has to be released by hand on
        // this path.
        effect->sound->release();
        return false;
    }
    effect->eventType = id;
    effect->file = file;
    m_effects[id] = std::move(effect);
    return true;
}

// Started paused and then placed, so that nothing is heard from the wrong place.
bool Audio::PlaySound(u32 id, const Vector3* position)
{
    auto found = m_effects.find(id);
    if (found == m_effects.end() || !m_system)
        return false;
    SoundEffect& effect = *found->second;
    // FMOD picks a free channel for each play, so the same effect can overlap itself;
    // effect.channel remembers just the latest one.
    if (m_system->playSound(FMOD_CHANNEL_FREE, effect.sound, true, &effect.channel) != FMOD_OK)
        return false;
    FMOD_VECTOR at = position ? ToFmod(*position) : FMOD_VECTOR{ 0.0f, 0.0f, 0.0f };
    if (effect.channel->set3DAttributes(&at, nullptr) != FMOD_OK)
        return false;
    return effect.channel->setPaused(false) == FMOD_OK;
}

void Audio::Update(const Vector3* listener)
{
    if (!m_system)
        return;
    // With no listener, FMOD gets a null position and keeps the previous one, while MusicStep is
    // given the origin.
    FMOD_VECTOR at = listener ? ToFmod(*listener) : FMOD_VECTOR{ 0.0f, 0.0f, 0.0f };
    if (m_system->set3DListenerAttributes(0, listener ? &at : nullptr, nullptr, nullptr, nullptr) == FMOD_OK &&
        !m_playlist.empty())
        MusicStep(at);
    m_system->update();
}

// A finished track is followed by the next, unless the music was stopped; a 3D (file) track sounds from the
// listener.
void Audio::MusicStep(const FMOD_VECTOR& listener)
{
    if (m_musicStopped || !HasCurrentTrack())
        return;
    MusicTrack* track = Track(m_playlist[m_currentIndex]);
    // A track that was never played has no channel, so filling the playlist does not start the
    // music; something must play a track first.
    if (!track || !track->channel)
        return;
    // Stays false if isPlaying fails, so a channel that FMOD no longer accepts counts as finished.
    bool playing = false;
    track->channel->isPlaying(&playing);
    if (!playing) {
        NextTrack();
        // NextTrack has moved m_currentIndex, so the track must be looked up again before it is
        // placed.
        track = Track(m_playlist[m_currentIndex]);
    }
    FMOD_MODE mode = 0;
    if (track && track->channel && track->channel->getMode(&mode) == FMOD_OK && (mode & FMOD_3D))
        track->channel->set3DAttributes(&listener, nullptr);
}

bool Audio::AddTrack(const char* key, bool isStream)
{
    if (!m_system || !key)
        return false;
    if (!isStream && (!*key || !IsReadableFile(key)))
        return false;
    // Refusing a repeat before the stream is made keeps the existing record, and any channel
    // playing from it, untouched.
    if (m_tracks.count(key))
        return false;
    std::unique_ptr<MusicTrack> track(new MusicTrack);
    track->key = key;
    track->isStream = isStream;
    if (!CreateTrackStream(*track))
        return false;
    // Reached only once the stream exists, so each playlist entry has a record in m_tracks.
    m_tracks[key] = std::move(track);
    m_playlist.push_back(key);
    AddTrackName(key, isStream, u32(m_playlist.size() - 1));
    return true;
}

bool Audio::CreateTrackStream(MusicTrack& track)
{
    // Cleared first so that a failure leaves null, not the pointer PlayTrack has just released;
    // the next attempt then skips the release. Callers must have checked m_system.
    track.stream = nullptr;
    return m_system->createStream(track.key.c_str(), track.isStream ? kRadioMode : kFileMode, nullptr,
                                  &track.stream) == FMOD_OK;
}

// A station is named by its label; a file by its name without the folder, once: a second file of the same
// name gets no entry of its own, in the list or on screen.
void Audio::AddTrackName(const std::string& key, bool isStream, u32 entry)
{
    std::wstring name;
    if (isStream) {
        RadioStation station;
        if (!RadioStationOfAddress(key, station))
            return;
        name = RadioStationLabel(station);
    } else {
        // A path without a folder separator yields no name: the track still plays from the
        // playlist but is not listed.
        if (!FileNameOfPath(key, name))
            return;
        if (m_uiLink->TrackListContains(name))
            return;
        for (const std::wstring& known : m_trackNames)
            if (known == name)
                return;
    }
    m_trackNames.push_back(name);
    // Names and entries grow together, index by index. Adding a/x.mp3, b/x.mp3 and b/y.mp3 gives
    // the names x.mp3 and y.mp3 with entries 0 and 2, so choosing the second name still plays the
    // third track.
    m_trackEntries.push_back(entry);
    m_uiLink->AddToTrackList(name, entry);
}

bool Audio::LoadPlaylist(const char* path)
{
    if (!path || !IsPlaylistName(path))
        return false;
    PlaylistReader reader(path);
    if (!reader.IsOpen())
        return false;
    u32 added = 0;
    std::string track;
    // Only tracks really added count towards the limit; missing files and repeats use none of it.
    while (added < kMaxPlaylistTracks && reader.Next(track))
        if (AddTrack(track.c_str(), false))
            ++added;
    return true;
}

bool Audio::PlayTrack(const std::string& key)
{
    MusicTrack* track = Track(key);
    if (!track || !m_system)
        return false;
    m_musicStopped = false;
    // A station's stream is opened anew for each play, while a file reuses the stream made by
    // AddTrack.
    if (track->isStream) {
        if (track->stream)
            track->stream->release();
        if (!CreateTrackStream(*track))
            return false;
    }
    if (m_system->playSound(FMOD_CHANNEL_FREE, track->stream, false, &track->channel) != FMOD_OK)
        return false;
    track->channel->setVolume(kMusicVolume);
    return true;
}

bool Audio::StopTrack(const std::string& key)
{
    MusicTrack* track = Track(key);
    if (!track || !track->channel)
        return false;
    return track->channel->stop() == FMOD_OK;
}

bool Audio::NextTrack()
{
    if (!HasCurrentTrack())
        return false;
    StopTrack(m_playlist[m_currentIndex]);
    // With three entries, index 2 wraps to 0; with one entry the same track starts again. The
    // index moves even if PlayTrack then fails.
    m_currentIndex = m_currentIndex + 1 >= m_playlist.size() ? 0 : m_currentIndex + 1;
    return PlayTrack(m_playlist[m_currentIndex]);
}

bool Audio::PrevTrack()
{
    if (!HasCurrentTrack())
        return false;
    StopTrack(m_playlist[m_currentIndex]);
    // Zero is tested first because subtracting from an unsigned 0 would wrap to a huge index; with
    // three entries, 0 goes to 2.
    m_currentIndex = m_currentIndex == 0 ? u32(m_playlist.size() - 1) : m_currentIndex - 1;
    return PlayTrack(m_playlist[m_currentIndex]);
}

void Audio::PlayTrackAt(u32 index)
{
    if (index >= m_playlist.size())
        return;
    MusicTrack* track = Track(m_playlist[index]);
    bool playing = false;
    if (track && track->channel)
        track->channel->isPlaying(&playing);
    if (playing)
        return;
    // The order matters: StopMusic needs the old m_currentIndex and sets m_musicStopped, which
    // PlayTrack clears again. Reversed, the flag would stay set and MusicStep would not follow
    // this track with the next.
    StopMusic();
    PlayTrack(m_playlist[index]);
    m_currentIndex = index;
}

void Audio::StopMusic()
{
    // Without this flag MusicStep would take the stopped channel for a finished track and start
    // the next one.
    m_musicStopped = true;
    if (HasCurrentTrack())
        StopTrack(m_playlist[m_currentIndex]);
}

void Audio::TogglePause()
{
    if (!HasCurrentTrack())
        return;
    MusicTrack* track = Track(m_playlist[m_currentIndex]);
    bool paused = false;
    if (track && track->channel && track->channel->getPaused(&paused) == FMOD_OK)
        track->channel->setPaused(!paused);
}

FMOD::Channel* Audio::GetTrackChannel(const std::string& key) const
{
    MusicTrack* track = Track(key);
    return track ? track->channel : nullptr;
}

// The pointer is borrowed from m_tracks; entries are not removed while the object lives, so it
// stays valid that long.
MusicTrack* Audio::Track(const std::string& key) const
{
    auto found = m_tracks.find(key);
    return found == m_tracks.end() ? nullptr : found->second.get();
}
