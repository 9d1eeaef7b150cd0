#pragma once
// The audio module: the two sound effects, played in 3D where they happen, and the music jukebox of files,
// m3u playlists and radio stations, on one FMOD system of 100 channels.

#include "audio/AudioUiLink.h"
#include "audio/MusicTrack.h"
#include "audio/SoundEffect.h"
#include "core/Event.h"
#include "core/Math.h"
#include "core/Singleton.h"
#include "core/Types.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class Audio : public Singleton<Audio>
{
public:
    // Starts without an FMOD system, with the default interface link.
    Audio();

    // Closes and releases the FMOD system, which ends every sound, and frees every record.
    ~Audio() override;

    // Creates and sets up the FMOD system, loads the effects when the sound switch is on and registers the
    // handlers; false, with nothing loaded or registered, when the system cannot be had (no sound device).
    bool Init();

    // Registers one handler for "Collision", "Fireworks", "PlayMusic", "PauseMusic", "NextTrack", "PrevTrack".
    void RegisterHandlers();

    // Plays an effect at a "Collision" or "Fireworks" position and carries out the four music events; false.
    bool HandleEvent(Event* e);

    // Makes effect id from archive entry file; true when it was made now or already existed.
    bool LoadSound(const char* file, u32 id);

    // Plays effect id at position on a free channel; false when there is no such effect or FMOD fails.
    bool PlaySound(u32 id, const Vector3* position);

    // Moves the listener, follows a finished track with the next and refreshes FMOD; once per frame of a game.
    void Update(const Vector3* listener);

    // Adds a music file (a regular file that opens) or a radio address at the end of the playlist; false for
    // a repeat, a missing file or an FMOD failure.
    bool AddTrack(const char* key, bool isStream);

    // Adds the tracks of an m3u playlist, at most kMaxPlaylistTracks; false when it is no m3u or does not open.
    bool LoadPlaylist(const char* path);

    // Starts track key at half volume; a station starts from its live broadcast. False when it cannot.
    bool PlayTrack(const std::string& key);

    // Stops track key; false when there is no such track or it was not playing.
    bool StopTrack(const std::string& key);

    // Stops the current track and plays the next, the first after the last; false with an empty playlist.
    bool NextTrack();

    // Stops the current track and plays the previous, the last before the first; false with an empty playlist.
    bool PrevTrack();

    // Plays playlist entry index unless it is playing already.
    void PlayTrackAt(u32 index);

    // Stops the current track; the per-frame step starts no other until a track is played again.
    void StopMusic();

    // Pauses or resumes the current track.
    void TogglePause();

    // The display names of the tracks, in the order added.
    const std::vector<std::wstring>& GetTrackNames() const { return m_trackNames; }

    // The playlist entry of each display name, in the same order: a name skipped as a repeat shifts no entry.
    const std::vector<u32>& GetTrackEntries() const { return m_trackEntries; }

    // The track keys in play order, and the index of the current one.
    const std::vector<std::string>& GetPlaylist() const { return m_playlist; }
    u32 GetCurrentIndex() const { return m_currentIndex; }

    // The channel that track key last played on, or null.
    FMOD::Channel* GetTrackChannel(const std::string& key) const;

    // Uses link (not owned; null restores the default) for the sound switch and the track list.
    void SetUiLink(AudioUiLink* link);

    static const u32 kMaxPlaylistTracks = 1000;

private:
    bool CreateTrackStream(MusicTrack& track);
    void AddTrackName(const std::string& key, bool isStream, u32 entry);
    void MusicStep(const FMOD_VECTOR& listener);
    bool HasCurrentTrack() const { return m_currentIndex < m_playlist.size(); }
    MusicTrack* Track(const std::string& key) const;

    std::map<u32, std::unique_ptr<SoundEffect>> m_effects;         // by event type id
    std::map<std::string, std::unique_ptr<MusicTrack>> m_tracks;   // by path or address
    std::vector<std::wstring> m_trackNames;
    std::vector<u32> m_trackEntries;
    std::vector<std::string> m_playlist;
    u32 m_currentIndex = 0;
    FMOD::System* m_system = nullptr;
    bool m_musicStopped = false;
    AudioUiLink* m_uiLink;
};
