// Fuzzes the values-file reader and the "~" console. The input is a values file, then, after its first zero
// byte, console lines, one per line feed. The console finds no players: it sets values, saves and reloads.

#include <cstring>
#include <string>

#include "game/Values.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    fuzz::Folder();
    const u8* end = static_cast<const u8*>(std::memchr(data, 0, size));
    const size_t fileSize = end ? size_t(end - data) : size;
    Values* values = Values::Instance();
    values->Init("no such file");
    values->LoadText(data, fileSize);
    const std::string console(reinterpret_cast<const char*>(data) + fileSize, size - fileSize);
    for (size_t at = 0; at < console.size();) {
        const size_t lineFeed = std::min(console.find('\n', at), console.size());
        values->ExecuteCommand(console.substr(at, lineFeed - at));
        at = lineFeed + 1;
    }
    for (const std::string& name : values->GetNames())
        if (Values::ToCount(values->Get(name.c_str())) < 0)
            __builtin_trap();
    delete values;
    return 0;
}
