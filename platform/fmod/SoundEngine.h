#pragma once
// The state behind FMOD::System, Sound and Channel: the OpenAL device and context, one OpenAL source per
// channel, the sounds made so far, and the worker thread that keeps every playing stream's buffer queue full.
// One engine is open at a time (the game has one sound system). Every entry point takes the engine's lock, so
// the worker and the caller's thread never see a channel half changed.

#include "fmod/FmodChannel.h"
#include "fmod/FmodSound.h"
#include "fmod/FmodTypes.h"
#include "fmod/PcmDecoder.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SoundEngine
{
public:
    static const int kMaxChannels = 256;

    // Returns the open engine, or null.
    static SoundEngine* Current();

    // Opens the device (the loopback device when a test asked for one) and makes the engine current.
    static FMOD_RESULT Open(int maxChannels);

    // Stops everything, frees every sound and closes the device.
    static void Close();

    // Sets the loopback frequency of later opens; 0 means the sound card.
    static void SetLoopbackFrequency(int frequency) { s_loopbackFrequency = frequency; }

    // Sets the network stream timeouts of later plays.
    static void SetStreamTimeouts(int connectMilliseconds, int stallSeconds);

    // Mixes frames stereo float frames from the loopback device; false when the device is not a loopback one.
    bool RenderLoopback(float* out, int frames);

    FMOD_RESULT Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale);
    FMOD_RESULT CreateSound(const char* nameOrData, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO* exinfo,
                            bool stream, FMOD::Sound** sound);
    FMOD_RESULT Play(FMOD::Sound* sound, bool paused, FMOD::Channel** channel);
    FMOD_RESULT SetListener(const FMOD_VECTOR* position);
    FMOD_RESULT Update();
    FMOD_RESULT ReleaseSound(FMOD::Sound* sound);

    FMOD_RESULT Set3DAttributes(const FMOD::Channel* handle, const FMOD_VECTOR* position, const FMOD_VECTOR* velocity);
    FMOD_RESULT SetPaused(const FMOD::Channel* handle, bool paused);
    FMOD_RESULT GetPaused(const FMOD::Channel* handle, bool* paused);
    FMOD_RESULT SetVolume(const FMOD::Channel* handle, float volume);
    FMOD_RESULT Stop(const FMOD::Channel* handle);
    FMOD_RESULT GetMode(const FMOD::Channel* handle, FMOD_MODE* mode);
    FMOD_RESULT IsPlaying(const FMOD::Channel* handle, bool* playing);

private:
    static const int kStreamBuffers = 8;
    static const int kStreamFrames = 4096;
    static const int kHandleGenerations = 256;

    struct Slot
    {
        ALuint source = 0;
        bool inUse = false;
        bool paused = false;
        FMOD::Sound* sound = nullptr;
        std::unique_ptr<PcmDecoder> decoder; // streams only
        bool decoderDone = false;
        std::vector<ALuint> buffers;         // every buffer of a stream; none for a sample
        std::vector<ALuint> freeBuffers;     // stream buffers not queued on the source
        std::vector<short> pcm;              // decoded sound gathered for the next buffer to queue
        int pcmFrames = 0;
        int rate = 0;                        // frames a second of the queued sound
        std::string url;                     // network streams only
        bool hasFeed = false;                // a connection was started for url
        std::chrono::steady_clock::time_point feedStart;
    };

    SoundEngine() = default;
    bool OpenDevice(int maxChannels);
    void CloseDevice();

    Slot* Find(const FMOD::Channel* handle);
    FMOD::Channel* HandleOf(int slot);
    int TakeFreeSlot();
    bool Finished(Slot& slot);
    void FreeSlot(Slot& slot, bool byCaller);
    void StopSoundLocked(FMOD::Sound* sound);

    FMOD_RESULT MakeSample(FMOD::Sound* sound);
    std::unique_ptr<PcmDecoder> OpenDecoder(const FMOD::Sound* sound);
    bool StartStream(Slot& slot);
    void ServiceStream(Slot& slot);
    void UnqueuePlayed(Slot& slot);
    void FillBuffers(Slot& slot);
    void QueuePcm(Slot& slot);
    static bool HasLead(const Slot& slot, int queued);
    void FeedStreams();

    static std::unique_ptr<SoundEngine> s_current;
    static int s_loopbackFrequency;
    static int s_connectMilliseconds;
    static int s_stallSeconds;
    static FMOD::Channel s_handles[kHandleGenerations * kMaxChannels];
    static unsigned int s_generations[kMaxChannels]; // kept across opens, so old handles stay stale

    std::mutex m_lock;
    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    bool m_loopback = false;
    std::vector<Slot> m_slots;
    int m_nextSlot = 0;
    std::vector<FMOD::Sound*> m_sounds;
    float m_rolloffScale = 1.0f;
    std::map<std::string, std::chrono::steady_clock::time_point> m_failedStreams; // address -> start of its attempt
    std::atomic<bool> m_stopFeeder{false};
    std::thread m_feeder;
};
