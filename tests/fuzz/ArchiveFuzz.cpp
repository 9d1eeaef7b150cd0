// Fuzzes the archive reader's index and GetFile. Half the inputs are archive files as they are; the other
// half build a well-formed archive from the input and then overwrite some of its bytes, so that damage
// reaches every structure without the fuzzer first having to find a valid archive.

#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/ResourceArchive.h"
#include "tests/core/ZipBytes.h"

namespace {

const int kMaxEntries = 4;

// The archive file of this process, removed when the fuzzer exits.
struct ScratchArchive
{
    std::string path = "/tmp/vnh-archive-fuzz-" + std::to_string(getpid()) + ".zip";
    ~ScratchArchive() { std::remove(path.c_str()); }
};

std::string DamagedArchive(FuzzedDataProvider& input)
{
    ZipBytes zip;
    int count = input.ConsumeIntegralInRange(0, kMaxEntries);
    for (int i = 0; i < count; ++i) {
        std::string name = input.ConsumeRandomLengthString(16);
        std::string content = input.ConsumeRandomLengthString(1024);
        zip.Add(name, content, input.ConsumeBool());
    }
    std::string bytes = zip.Finish();
    while (input.remaining_bytes() >= 3)
        bytes[input.ConsumeIntegral<u16>() % bytes.size()] = char(input.ConsumeIntegral<u8>());
    return bytes;
}

// The index key of a raw entry name, as the archive forms it.
std::string Key(const std::string& bytes, size_t pos, size_t length)
{
    std::string key = bytes.substr(pos, length);
    for (char& c : key)
        c = c == '/' ? '\\' : (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return key;
}

// Asks for every name that something looking like a central entry carries.
void ReadEveryEntry(ResourceArchive& archive, const std::string& bytes)
{
    for (size_t pos = bytes.find("PK\1\2"); pos != std::string::npos; pos = bytes.find("PK\1\2", pos + 1)) {
        if (pos + 46 > bytes.size())
            break;
        size_t nameLength = u8(bytes[pos + 28]) | u8(bytes[pos + 29]) << 8;
        if (pos + 46 + nameLength <= bytes.size())
            archive.GetFile(Key(bytes, pos + 46, nameLength).c_str(), nullptr);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size)
{
    static const ScratchArchive scratch;
    static ResourceArchive* archive = ResourceArchive::Instance();

    FuzzedDataProvider input(data, size);
    std::string bytes = input.ConsumeBool() ? input.ConsumeRemainingBytesAsString() : DamagedArchive(input);
    FILE* file = std::fopen(scratch.path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);

    if (archive->Open(scratch.path.c_str()))
        ReadEveryEntry(*archive, bytes);
    return 0;
}
