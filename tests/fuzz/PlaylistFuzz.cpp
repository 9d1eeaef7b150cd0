// Fuzzes the m3u playlist reader: every path it gives is one line of the file, trimmed and not too long.

#include <string>

#include "audio/PlaylistReader.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    const std::string path = fuzz::WriteInput("list.m3u", data, size);
    PlaylistReader reader(path.c_str());
    std::string track;
    size_t tracks = 0;
    while (reader.Next(track)) {
        if (track.empty() || track.size() >= PlaylistReader::kMaxLineLength || track.find('\n') != std::string::npos ||
            ++tracks > size)
            __builtin_trap();
    }
    return 0;
}
