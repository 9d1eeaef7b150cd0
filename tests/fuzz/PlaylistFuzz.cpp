// Fuzzes the m3u playlists: the reader gives each path as one trimmed line of the file, and the jukebox loads
// the list as "Load Selected" does, with the built music file in its folder so that real tracks are added too.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "audio/Audio.h"
#include "audio/PlaylistReader.h"
#include "fmod/FmodTesting.h"
#include "tests/fuzz/FuzzSupport.h"
#include "win32/WinPath.h"

namespace {

const int kMixFrequency = 44100;

void ReadEveryTrack(const std::string& path, size_t size)
{
    PlaylistReader reader(path.c_str());
    std::string track;
    size_t tracks = 0;
    while (reader.Next(track))
        if (track.empty() || track.size() >= PlaylistReader::kMaxLineLength ||
            track.find('\n') != std::string::npos || ++tracks > size)
            __builtin_trap();
}

// The jukebox on a silent device, with "Assets/Music/schoolyard.wav" in the scratch folder.
Audio* Jukebox()
{
    static Audio* audio = [] {
        const std::filesystem::path music = fuzz::Folder().Root() / "Assets" / "Music";
        std::filesystem::create_directories(music);
        std::filesystem::copy_file(VNH_RUN_DIR "/Assets/Music/schoolyard.wav", music / "schoolyard.wav");
        FmodTesting::UseLoopbackDevice(kMixFrequency);
        Audio* made = Audio::Instance();
        if (!made->Init())
            abort();
        // Its mixing thread must end before the sound engine's own statics go.
        std::atexit([] { delete Audio::Instance(); });
        return made;
    }();
    return audio;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    Audio* audio = Jukebox();
    const std::string path = fuzz::WriteInput("list.m3u", data, size);
    ReadEveryTrack(path, size);
    audio->LoadPlaylist(path.c_str());
    // A track's key is the line as written; the game opens it with '\\' read as the folder separator.
    for (const std::string& track : audio->GetPlaylist())
        if (!std::filesystem::is_regular_file(NativePath(track.c_str())))
            __builtin_trap();
    return 0;
}
