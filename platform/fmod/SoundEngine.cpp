#include "fmod/SoundEngine.h"

#include "fmod/FileByteSource.h"
#include "fmod/HttpFeed.h"
#include "fmod/MemoryByteSource.h"
#include "fmod/Mpg123Decoder.h"
#include "fmod/QuietDeviceOpen.h"
#include "fmod/SndfileDecoder.h"
#include "win32/WinPath.h"

#define AL_ALEXT_PROTOTYPES
#include <AL/alext.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

std::unique_ptr<SoundEngine> SoundEngine::s_current;
int SoundEngine::s_loopbackFrequency = 0;
int SoundEngine::s_connectMilliseconds = 5000;
int SoundEngine::s_stallSeconds = 10;
// Channel handles are addresses in this table, which has one row of kMaxChannels entries per
// generation. The table and the generation counts are static, so a handle kept across Close still
// points into it and can be recognised as stale.
FMOD::Channel SoundEngine::s_handles[kHandleGenerations * kMaxChannels];
unsigned int SoundEngine::s_generations[kMaxChannels];

namespace {

// A station that could not be played is not tried again sooner, so a jukebox of unreachable stations does
// not reconnect every frame.
const auto kStreamRetryInterval = std::chrono::seconds(10);
const auto kFeedPeriod = std::chrono::milliseconds(5);
// Sound a stream holds before its source plays, and again after it ran dry: a station that sends no faster than
// it plays has only this to ride out the network's unevenness.
const double kStreamLeadSeconds = 0.5;
const float kSpeedOfSound = 343.3f;
const char* const kNoSoundNote = "Sound is off: no sound device could be opened (ALSOFT_LOGLEVEL=3 tells why)\n";

bool IsNetworkAddress(const char* name)
{
    return strncasecmp(name, "http://", 7) == 0 || strncasecmp(name, "https://", 8) == 0;
}

// Only regular files are opened: a FIFO or a device would block the game.
bool IsRegularFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

ALenum FormatOf(int channels)
{
    return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}

// OpenAL is right-handed, the game left-handed.
void ToOpenAL(const FMOD_VECTOR& v, ALfloat out[3])
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

}

SoundEngine* SoundEngine::Current()
{
    return s_current.get();
}

void SoundEngine::SetStreamTimeouts(int connectMilliseconds, int stallSeconds)
{
    // Zero must not reach libcurl: a connect timeout of 0 selects its long default, and a
    // low-speed time of 0 turns the stall check off. Feeds already running keep the values they
    // started with.
    s_connectMilliseconds = std::max(1, connectMilliseconds);
    s_stallSeconds = std::max(1, stallSeconds);
}

FMOD_RESULT SoundEngine::Open(int maxChannels)
{
    if (s_current)
        return FMOD_ERR_INITIALIZED;
    if (maxChannels <= 0)
        return FMOD_ERR_INVALID_PARAM;
    std::unique_ptr<SoundEngine> engine(new SoundEngine);
    // Capped at kMaxChannels because the handle and generation tables have that many columns.
    if (!engine->OpenDevice(std::min(maxChannels, int(kMaxChannels)))) {
        if (!engine->m_loopback)
            std::fputs(kNoSoundNote, stderr);
        return FMOD_ERR_OUTPUT_INIT;
    }
    s_current = std::move(engine);
    s_current->m_feeder = std::thread(&SoundEngine::FeedStreams, s_current.get());
    return FMOD_OK;
}

void SoundEngine::Close()
{
    if (!s_current)
        return;
    // The feeder uses the slots and their decoders, so it must have ended before CloseDevice
    // destroys them; destroying a std::thread that is still joinable would also terminate the
    // program.
    s_current->m_stopFeeder = true;
    s_current->m_feeder.join();
    s_current->CloseDevice();
    s_current.reset();
}

bool SoundEngine::OpenDevice(int maxChannels)
{
    m_loopback = s_loopbackFrequency > 0;
    const ALCint loopbackAttributes[] = {
        ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
        ALC_FREQUENCY, s_loopbackFrequency, ALC_HRTF_SOFT, ALC_FALSE, 0
    };
    if (m_loopback) {
        m_device = alcLoopbackOpenDeviceSOFT(nullptr);
    } else {
        // The device OpenAL Soft's settings choose: on a desktop its sound server, else ALSA and the others.
        QuietDeviceOpen quiet;
        m_device = alcOpenDevice(nullptr);
    }
    if (!m_device)
        return false;
    m_context = alcCreateContext(m_device, m_loopback ? loopbackAttributes : nullptr);
    if (!m_context || !alcMakeContextCurrent(m_context)) {
        CloseDevice();
        return false;
    }
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    const ALfloat orientation[] = { 0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f };
    alListenerfv(AL_ORIENTATION, orientation);
    m_slots.resize(size_t(maxChannels));
    for (Slot& slot : m_slots) {
        alGetError();
        alGenSources(1, &slot.source);
        if (alGetError() != AL_NO_ERROR) {
            slot.source = 0;
            break;
        }
    }
    // A device that gives fewer sources than asked for plays with that many channels.
    m_slots.erase(std::find_if(m_slots.begin(), m_slots.end(), [](const Slot& s) { return s.source == 0; }),
                  m_slots.end());
    if (m_slots.empty()) {
        CloseDevice();
        return false;
    }
    return true;
}

// Also cleans up after an OpenDevice that failed part-way, when there may be no slots or no
// context. Slots go first because OpenAL refuses to delete a buffer still attached to a source;
// the context and device go last because the deletions need them.
void SoundEngine::CloseDevice()
{
    for (Slot& slot : m_slots) {
        if (slot.inUse)
            FreeSlot(slot, true);
        alDeleteSources(1, &slot.source);
    }
    m_slots.clear();
    for (FMOD::Sound* sound : m_sounds) {
        if (sound->m_buffer)
            alDeleteBuffers(1, &sound->m_buffer);
        delete sound;
    }
    m_sounds.clear();
    alcMakeContextCurrent(nullptr);
    if (m_context)
        alcDestroyContext(m_context);
    if (m_device)
        alcCloseDevice(m_device);
    m_context = nullptr;
    m_device = nullptr;
}

bool SoundEngine::RenderLoopback(float* out, int frames)
{
    if (!m_loopback || !out || frames <= 0)
        return false;
    alcRenderSamplesSOFT(m_device, out, frames);
    return true;
}

FMOD_RESULT SoundEngine::Set3DSettings(float dopplerScale, float distanceFactor, float rolloffScale)
{
    if (dopplerScale < 0.0f || distanceFactor <= 0.0f || rolloffScale < 0.0f)
        return FMOD_ERR_INVALID_PARAM;
    std::lock_guard<std::mutex> hold(m_lock);
    alDopplerFactor(dopplerScale);
    // OpenAL works in game units here, so a distanceFactor of 100 units per metre gives 343.3 *
    // 100 = 34330 units per second.
    alSpeedOfSound(kSpeedOfSound * distanceFactor);
    // Only stored: Play copies it to the 3D sources it starts, so channels already playing keep
    // their old roll-off.
    m_rolloffScale = rolloffScale;
    return FMOD_OK;
}

FMOD_RESULT SoundEngine::CreateSound(const char* nameOrData, FMOD_MODE mode, const FMOD_CREATESOUNDEXINFO* exinfo,
                                     bool stream, FMOD::Sound** out)
{
    if (!nameOrData || !out)
        return FMOD_ERR_INVALID_PARAM;
    *out = nullptr;
    std::unique_ptr<FMOD::Sound> sound(new FMOD::Sound);
    // Leaves exactly one of the two bits set, with 3D winning: 0x18 becomes 0x10, and 0 becomes
    // 0x8.
    sound->m_mode = (mode & FMOD_3D) ? (mode & ~FMOD_2D) : (mode | FMOD_2D);
    if (mode & FMOD_OPENMEMORY) {
        if (!exinfo || exinfo->cbsize < int(sizeof(FMOD_CREATESOUNDEXINFO)) || exinfo->length == 0)
            return FMOD_ERR_INVALID_PARAM;
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(nameOrData);
        sound->m_bytes.assign(bytes, bytes + exinfo->length);
    } else if (stream && IsNetworkAddress(nameOrData)) {
        sound->m_url = nameOrData;
    } else {
        sound->m_path = NativePath(nameOrData);
        if (!IsRegularFile(sound->m_path))
            return FMOD_ERR_FILE_NOTFOUND;
    }
    if (stream) {
        // Opens a decoder only to learn whether the content can be played, then drops it;
        // StartStream opens a fresh one for each play. A network stream's format is found out
        // while it plays.
        if (sound->m_url.empty() && !OpenDecoder(sound.get()))
            return FMOD_ERR_FORMAT;
    } else {
        FMOD_RESULT made = MakeSample(sound.get());
        if (made != FMOD_OK)
            return made;
    }
    // Taken only now, because decoding can be long and the feeder needs the lock to keep streams
    // going. MakeSample also locks m_lock itself, and one thread must not lock a std::mutex twice.
    std::lock_guard<std::mutex> hold(m_lock);
    m_sounds.push_back(sound.get());
    *out = sound.release();
    return FMOD_OK;
}

// Decodes the whole sound into one OpenAL buffer; a 3D sound is mixed down to mono, which OpenAL can place.
FMOD_RESULT SoundEngine::MakeSample(FMOD::Sound* sound)
{
    std::unique_ptr<PcmDecoder> decoder = OpenDecoder(sound);
    if (!decoder)
        return FMOD_ERR_FORMAT;
    const int channels = decoder->Channels();
    std::vector<short> samples;
    std::vector<short> piece(size_t(kStreamFrames) * channels);
    for (int got; (got = decoder->Read(piece.data(), kStreamFrames)) > 0;)
        samples.insert(samples.end(), piece.begin(), piece.begin() + size_t(got) * channels);
    if (samples.empty())
        return FMOD_ERR_FORMAT;
    int outChannels = channels;
    if ((sound->m_mode & FMOD_3D) && channels == 2) {
        // Works in place because the write index never passes the read index. The sum is an int:
        // 30000 and 20000 give 50000, too large for a short, and then 25000.
        for (size_t i = 0; i < samples.size() / 2; ++i)
            samples[i] = short((int(samples[2 * i]) + int(samples[2 * i + 1])) / 2);
        samples.resize(samples.size() / 2);
        outChannels = 1;
    }
    std::lock_guard<std::mutex> hold(m_lock);
    alGetError();
    alGenBuffers(1, &sound->m_buffer);
    alBufferData(sound->m_buffer, FormatOf(outChannels), samples.data(), ALsizei(samples.size() * sizeof(short)),
                 decoder->Rate());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &sound->m_buffer);
        sound->m_buffer = 0;
        return FMOD_ERR_MEMORY;
    }
    return FMOD_OK;
}

// A fresh decoder of the sound's file or bytes: libsndfile first, then libmpg123, so the content and not the
// name decides the format.
std::unique_ptr<PcmDecoder> SoundEngine::OpenDecoder(const FMOD::Sound* sound)
{
    std::unique_ptr<ByteSource> source;
    if (!sound->m_bytes.empty()) {
        if (std::unique_ptr<SndfileDecoder> decoder = SndfileDecoder::OpenMemory(sound->m_bytes))
            return decoder;
        // The source refers to the sound's own bytes, so a decoder must be gone before its sound
        // is; ReleaseSound stops the slots before it deletes the sound.
        source.reset(new MemoryByteSource(sound->m_bytes));
    } else {
        if (!IsRegularFile(sound->m_path))
            return nullptr;
        if (std::unique_ptr<SndfileDecoder> decoder = SndfileDecoder::OpenFile(sound->m_path))
            return decoder;
        FILE* file = std::fopen(sound->m_path.c_str(), "rb");
        if (!file)
            return nullptr;
        source.reset(new FileByteSource(file));
    }
    std::unique_ptr<Mpg123Decoder> decoder = Mpg123Decoder::Open(std::move(source));
    // What was read while probing stays inside libmpg123, so playback still begins at the start.
    if (!decoder || !decoder->ProbeFormat())
        return nullptr;
    return decoder;
}

FMOD_RESULT SoundEngine::Play(FMOD::Sound* sound, bool paused, FMOD::Channel** channel)
{
    if (channel)
        *channel = nullptr;
    std::lock_guard<std::mutex> hold(m_lock);
    // Looked up by address before anything in it is read, so a pointer no longer in the list is
    // refused instead of followed.
    if (!sound || std::find(m_sounds.begin(), m_sounds.end(), sound) == m_sounds.end())
        return FMOD_ERR_INVALID_PARAM;
    // Only a sample owns an OpenAL buffer, so a zero m_buffer marks a stream.
    const bool isStream = !sound->m_buffer;
    // A stream has one read position, so it plays on one channel at a time.
    if (isStream)
        StopSoundLocked(sound);
    int index = TakeFreeSlot();
    if (index < 0)
        return FMOD_ERR_CHANNEL_ALLOC;
    Slot& slot = m_slots[size_t(index)];
    slot.sound = sound;
    slot.paused = paused;
    slot.decoderDone = false;
    if (isStream && !StartStream(slot)) {
        slot.sound = nullptr;
        return FMOD_ERR_FORMAT;
    }
    const bool is3D = (sound->m_mode & FMOD_3D) != 0;
    // Sources are reused, so what an earlier channel changed is set again. A stream's source must
    // have no buffer attached, because OpenAL refuses to queue onto a source holding a static one.
    alSourceRewind(slot.source);
    alSourcei(slot.source, AL_BUFFER, isStream ? 0 : ALint(sound->m_buffer));
    // A 2D source sits on the listener, and without roll-off it plays at full gain wherever the
    // listener is. A 3D source starts at the world's origin, so starting it paused lets the caller
    // place it before it is heard.
    alSourcei(slot.source, AL_SOURCE_RELATIVE, is3D ? AL_FALSE : AL_TRUE);
    alSource3f(slot.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSource3f(slot.source, AL_VELOCITY, 0.0f, 0.0f, 0.0f);
    alSourcef(slot.source, AL_REFERENCE_DISTANCE, sound->m_minDistance);
    alSourcef(slot.source, AL_MAX_DISTANCE, sound->m_maxDistance);
    alSourcef(slot.source, AL_ROLLOFF_FACTOR, is3D ? m_rolloffScale : 0.0f);
    alSourcef(slot.source, AL_GAIN, 1.0f);
    slot.inUse = true;
    // A stream has nothing queued yet; the feeder starts its source once the first buffer is in.
    if (!isStream && !paused)
        alSourcePlay(slot.source);
    if (channel)
        *channel = HandleOf(index);
    return FMOD_OK;
}

// Gives the slot its decoder and buffers; a network stream connects on its feed's thread, unless the same
// address failed within the retry interval, in which case the channel ends at once.
bool SoundEngine::StartStream(Slot& slot)
{
    const FMOD::Sound* sound = slot.sound;
    slot.url = sound->m_url;
    if (!slot.url.empty()) {
        auto now = std::chrono::steady_clock::now();
        auto failed = m_failedStreams.find(slot.url);
        if (failed != m_failedStreams.end() && now - failed->second < kStreamRetryInterval) {
            slot.decoderDone = true;
        } else {
            std::unique_ptr<HttpFeed> feed(new HttpFeed(slot.url, s_connectMilliseconds, s_stallSeconds));
            slot.feedStart = feed->StartTime();
            slot.hasFeed = true;
            slot.decoder = Mpg123Decoder::Open(std::move(feed));
            slot.decoderDone = !slot.decoder;
        }
    } else {
        slot.decoder = OpenDecoder(sound);
        if (!slot.decoder)
            return false;
    }
    slot.buffers.resize(kStreamBuffers);
    alGenBuffers(kStreamBuffers, slot.buffers.data());
    slot.freeBuffers = slot.buffers;
    slot.pcm.resize(size_t(kStreamFrames) * 2);
    return true;
}

FMOD_RESULT SoundEngine::SetListener(const FMOD_VECTOR* position)
{
    if (position) {
        ALfloat at[3];
        ToOpenAL(*position, at);
        alListenerfv(AL_POSITION, at);
    }
    return FMOD_OK;
}

// Frees with byCaller false, so a network stream that ended by itself is recorded for the retry
// interval.
FMOD_RESULT SoundEngine::Update()
{
    std::lock_guard<std::mutex> hold(m_lock);
    for (Slot& slot : m_slots)
        if (slot.inUse && Finished(slot))
            FreeSlot(slot, false);
    return FMOD_OK;
}

FMOD_RESULT SoundEngine::ReleaseSound(FMOD::Sound* sound)
{
    std::lock_guard<std::mutex> hold(m_lock);
    auto found = std::find(m_sounds.begin(), m_sounds.end(), sound);
    if (found == m_sounds.end())
        return FMOD_ERR_INVALID_PARAM;
    StopSoundLocked(sound);
    if (sound->m_buffer)
        alDeleteBuffers(1, &sound->m_buffer);
    m_sounds.erase(found);
    delete sound;
    return FMOD_OK;
}

void SoundEngine::StopSoundLocked(FMOD::Sound* sound)
{
    for (Slot& slot : m_slots)
        if (slot.inUse && slot.sound == sound)
            FreeSlot(slot, true);
}

// Turns a handle's address back into a slot without reading the memory behind it; the caller must
// hold m_lock. Null, foreign and stale handles give null, and a channel found to have ended is
// freed on the spot.
SoundEngine::Slot* SoundEngine::Find(const FMOD::Channel* handle)
{
    const uintptr_t first = reinterpret_cast<uintptr_t>(&s_handles[0]);
    const uintptr_t at = reinterpret_cast<uintptr_t>(handle);
    const uintptr_t count = uintptr_t(kHandleGenerations) * kMaxChannels;
    if (at < first || at >= first + count * sizeof(FMOD::Channel))
        return nullptr;
    // Undoes HandleOf. If kMaxChannels were 64, offset 131 would mean slot 131 % 64 = 3 in
    // generation 131 / 64 = 2.
    const uintptr_t offset = (at - first) / sizeof(FMOD::Channel);
    const size_t index = size_t(offset % kMaxChannels);
    const unsigned int generation = unsigned(offset / kMaxChannels);
    if (index >= m_slots.size())
        return nullptr;
    Slot& slot = m_slots[index];
    if (!slot.inUse || s_generations[index] % kHandleGenerations != generation)
        return nullptr;
    if (Finished(slot)) {
        FreeSlot(slot, false);
        return nullptr;
    }
    return &slot;
}

// The generation wraps at kHandleGenerations, so telling stale handles apart relies on a slot not
// being freed that many times while an old handle is kept.
FMOD::Channel* SoundEngine::HandleOf(int index)
{
    return &s_handles[size_t(s_generations[index] % kHandleGenerations) * kMaxChannels + size_t(index)];
}

// Takes the free slot after the one taken last, so a slot is reused as late as possible and its old handles
// stay recognisably stale.
int SoundEngine::TakeFreeSlot()
{
    const int count = int(m_slots.size());
    for (int step = 0; step < count; ++step) {
        // With 4 slots, m_nextSlot 3 and slot 3 busy, the search tries 3 and then (3 + 1) % 4 = 0;
        // if 0 is free it is taken and the next search begins at 1.
        int index = (m_nextSlot + step) % count;
        Slot& slot = m_slots[size_t(index)];
        if (slot.inUse && Finished(slot))
            FreeSlot(slot, false);
        if (!slot.inUse) {
            m_nextSlot = (index + 1) % count;
            return index;
        }
    }
    return -1;
}

// A paused channel still counts as playing; a sample ends when its source stops, a stream when its decoder
// is done and every queued buffer has been heard.
bool SoundEngine::Finished(Slot& slot)
{
    if (slot.paused)
        return false;
    if (slot.buffers.empty()) {
        ALint state = AL_INITIAL;
        alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
        return state == AL_STOPPED;
    }
    if (!slot.decoderDone || slot.pcmFrames > 0)
        return false;
    ALint processed = 0, queued = 0;
    alGetSourcei(slot.source, AL_BUFFERS_PROCESSED, &processed);
    alGetSourcei(slot.source, AL_BUFFERS_QUEUED, &queued);
    return processed == queued;
}

// Ends the slot's use and makes its handles stale. A network stream that ended by itself counts as a failed
// attempt of its address.
void SoundEngine::FreeSlot(Slot& slot, bool byCaller)
{
    // Setting buffer 0 needs a stopped source and empties the whole queue, which must happen
    // before the stream's buffers can be deleted.
    alSourceStop(slot.source);
    alSourcei(slot.source, AL_BUFFER, 0);
    if (!slot.buffers.empty())
        alDeleteBuffers(ALsizei(slot.buffers.size()), slot.buffers.data());
    // A station that played for an hour has a start time far beyond the interval and can be
    // retried at once; one that failed quickly has to wait.
    if (!byCaller && slot.hasFeed)
        m_failedStreams[slot.url] = slot.feedStart;
    const size_t index = size_t(&slot - m_slots.data());
    ++s_generations[index];
    ALuint source = slot.source;
    // Drops the decoder and with it a network feed, whose worker is then asked to stop. The source
    // is carried over because OpenDevice generates it once for the engine's whole life.
    slot = Slot();
    slot.source = source;
}

FMOD_RESULT SoundEngine::Set3DAttributes(const FMOD::Channel* handle, const FMOD_VECTOR* position,
                                         const FMOD_VECTOR* velocity)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Slot* slot = Find(handle);
    if (!slot)
        return FMOD_ERR_INVALID_HANDLE;
    if (!(slot->sound->m_mode & FMOD_3D))
        return FMOD_ERR_NEEDS3D;
    ALfloat v[3];
    if (position) {
        ToOpenAL(*position, v);
        alSourcefv(slot->source, AL_POSITION, v);
    }
    if (velocity) {
        ToOpenAL(*velocity, v);
        alSourcefv(slot->source, AL_VELOCITY, v);
    }
    return FMOD_OK;
}

FMOD_RESULT SoundEngine::SetPaused(const FMOD::Channel* handle, bool paused)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Slot* slot = Find(handle);
    if (!slot)
        return FMOD_ERR_INVALID_HANDLE;
    slot->paused = paused;
    // A stream that has not started yet is left to its feed, which starts it once it holds its lead.
    ALint state = AL_INITIAL;
    alGetSourcei(slot->source, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING)
        alSourcePause(slot->source);
    else if (!paused && (slot->buffers.empty() || state == AL_PAUSED))
        alSourcePlay(slot->source);
    return FMOD_OK;
}

FMOD_RESULT SoundEngine::GetPaused(const FMOD::Channel* handle, bool* paused)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Slot* slot = Find(handle);
    if (!slot)
        return FMOD_ERR_INVALID_HANDLE;
    if (!paused)
        return FMOD_ERR_INVALID_PARAM;
    *paused = slot->paused;
    return FMOD_OK;
}

FMOD_RESULT SoundEngine::SetVolume(const FMOD::Channel* handle, float volume)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Slot* slot = Find(handle);
    if (!slot)
        return FMOD_ERR_INVALID_HANDLE;
    alSourcef(slot->source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
    return FMOD_OK;
}

FMOD_RESULT SoundEngine::Stop(const FMOD::Channel* handle)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Slot* slot = Find(handle);
    if (!slot)
        return FMOD_ERR_INVALID_HANDLE;
    // Counts as the caller's stop, so it does not start a retry interval for a station.
    FreeSlot(*slot, true);
    return FMOD_OK;
}

FMOD_RESULT SoundEngine::GetMode(const FMOD::Channel* handle, FMOD_MODE* mode)
{
    std::lock_guard<std::mutex> hold(m_lock);
    Slot* slot = Find(handle);
    if (!slot)
        return FMOD_ERR_INVALID_HANDLE;
    if (!mode)
        return FMOD_ERR_INVALID_PARAM;
    *mode = slot->sound->m_mode;
    return FMOD_OK;
}

FMOD_RESULT SoundEngine::IsPlaying(const FMOD::Channel* handle, bool* playing)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Cleared before the lookup, so a stale or ended handle yields false along with its error. A
    // paused channel counts as playing.
    if (playing)
        *playing = false;
    Slot* slot = Find(handle);
    if (!slot)
        return FMOD_ERR_INVALID_HANDLE;
    if (!playing)
        return FMOD_ERR_INVALID_PARAM;
    *playing = true;
    return FMOD_OK;
}

// Refills the stream's free buffers from its decoder and keeps its source going. A source that has not played
// yet, or ran dry while the network was slow, holds until the lead is queued or the stream has ended. One that
// ran dry is rewound first: a stopped source counts every buffer queued on it as played.
void SoundEngine::ServiceStream(Slot& slot)
{
    UnqueuePlayed(slot);
    ALint state = AL_INITIAL;
    alGetSourcei(slot.source, AL_SOURCE_STATE, &state);
    if (state == AL_STOPPED) {
        UnqueuePlayed(slot);   // those that were played out since the first look
        alSourceRewind(slot.source);
        state = AL_INITIAL;
    }
    FillBuffers(slot);
    const int queued = kStreamBuffers - int(slot.freeBuffers.size());
    if (state == AL_INITIAL && !slot.paused && queued > 0 && (HasLead(slot, queued) || slot.decoderDone))
        alSourcePlay(slot.source);
}

void SoundEngine::UnqueuePlayed(Slot& slot)
{
    ALint processed = 0;
    alGetSourcei(slot.source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; --processed) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(slot.source, 1, &buffer);
        slot.freeBuffers.push_back(buffer);
    }
}

// Decodes into the slot's gathered sound and queues it a whole buffer at a time, so that every queued buffer but
// the stream's last holds kStreamFrames.
void SoundEngine::FillBuffers(Slot& slot)
{
    while (!slot.decoderDone && !slot.freeBuffers.empty()) {
        const int channels = std::max(1, slot.decoder->Channels());
        const int frames = slot.decoder->Read(slot.pcm.data() + size_t(slot.pcmFrames) * channels,
                                              kStreamFrames - slot.pcmFrames);
        if (frames == PcmDecoder::kStarved)
            break;
        if (frames <= 0)
            slot.decoderDone = true;
        else
            slot.pcmFrames += frames;
        if (slot.pcmFrames == kStreamFrames || (slot.decoderDone && slot.pcmFrames > 0))
            QueuePcm(slot);
    }
    if (slot.decoderDone)
        slot.decoder.reset();
}

void SoundEngine::QueuePcm(Slot& slot)
{
    ALuint buffer = slot.freeBuffers.back();
    const int channels = slot.decoder->Channels();
    const size_t bytes = size_t(slot.pcmFrames) * channels * sizeof(short);
    slot.rate = slot.decoder->Rate();
    alBufferData(buffer, FormatOf(channels), slot.pcm.data(), ALsizei(bytes), slot.rate);
    alSourceQueueBuffers(slot.source, 1, &buffer);
    slot.freeBuffers.pop_back();
    slot.pcmFrames = 0;
}

// True when the queued buffers hold kStreamLeadSeconds of sound, or every buffer is queued.
bool SoundEngine::HasLead(const Slot& slot, int queued)
{
    return queued == kStreamBuffers || double(queued) * kStreamFrames >= kStreamLeadSeconds * slot.rate;
}

// Runs on the feeder thread until Close sets m_stopFeeder. Paused streams are serviced too, so
// they have audio queued when they resume. The sleep lies outside the lock, which gives callers
// their turn.
void SoundEngine::FeedStreams()
{
    while (!m_stopFeeder) {
        {
            std::lock_guard<std::mutex> hold(m_lock);
            for (Slot& slot : m_slots)
                if (slot.inUse && !slot.buffers.empty())
                    ServiceStream(slot);
        }
        std::this_thread::sleep_for(kFeedPeriod);
    }
}
