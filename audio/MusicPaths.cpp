#include "audio/MusicPaths.h"

#include "core/TextConversion.h"

#include <strings.h>

namespace {

const size_t kExtensionLength = 3;

}

std::string GetExtension(const char* path)
{
    if (!path)
        return "";
    std::string text(path);
    return text.size() < kExtensionLength ? "" : text.substr(text.size() - kExtensionLength);
}

// Playlist lines on this system may name their folders with '/', so both separators count.
bool FileNameOfPath(const std::string& path, std::wstring& out)
{
    size_t separator = path.find_last_of("\\/");
    if (separator == std::string::npos)
        return false;
    out = StringToWide(path.substr(separator + 1));
    return true;
}

bool IsPlaylistName(const char* path)
{
    return strcasecmp(GetExtension(path).c_str(), "m3u") == 0;
}
