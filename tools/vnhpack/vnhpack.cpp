// vnhpack: packs folders and manifest files into the zip archive the game reads ("vnh.dll").
//
//   vnhpack OUT.zip [DIR | --manifest FILE]...
//
// A folder contributes every regular file below it, named by its path relative to the folder ('/' separated).
// A manifest holds "entry-name source-path" lines; blank lines and lines starting with '#' are skipped, and a
// relative source path is taken from the manifest's folder.
//
// The archive suits the game's reader: single disk, no archive comment, sizes and CRC in the local headers
// (no data descriptors), each entry stored or deflated, whichever is smaller. The output depends on the
// entries' names and bytes only: entries are sorted by name and carry one fixed DOS timestamp.

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

const uint32_t kLocalHeaderSignature = 0x04034B50;
const uint32_t kCentralHeaderSignature = 0x02014B50;
const uint32_t kEndRecordSignature = 0x06054B50;
const uint16_t kMethodStored = 0;
const uint16_t kMethodDeflated = 8;
const uint16_t kVersionStored = 10;    // 1.0: stored entries only
const uint16_t kVersionDeflated = 20;  // 2.0: deflate
const uint16_t kDosTime = 0;           // 00:00:00
const uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01, the first day a DOS date can hold
const size_t kMaxEntries = 0xFFFF;     // beyond this a zip needs zip64, which the reader does not take
const uint64_t kMaxArchiveSize = 0xFFFFFFFFu;

struct Entry
{
    std::string name;
    fs::path source;
    std::vector<uint8_t> data;  // the bytes as written: stored or deflated
    uint16_t method = kMethodStored;
    uint32_t crc = 0;
    uint32_t size = 0;          // uncompressed
    uint32_t offset = 0;        // of the local header
};

// The error text of a failed run; main prints it and removes the half-made output.
struct PackError
{
    std::string text;
};

void Put16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    Put16(out, uint16_t(value));
    Put16(out, uint16_t(value >> 16));
}

void PutBytes(std::vector<uint8_t>& out, const void* bytes, size_t count)
{
    const uint8_t* begin = static_cast<const uint8_t*>(bytes);
    out.insert(out.end(), begin, begin + count);
}

std::vector<uint8_t> ReadWholeFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw PackError{"cannot read " + path.string()};
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw PackError{"cannot read " + path.string()};
    if (bytes.size() > kMaxArchiveSize)
        throw PackError{path.string() + " is too large for a zip without zip64"};
    return bytes;
}

// Raw deflate (no zlib header), as the reader inflates it; level 9 for the smallest archive.
std::vector<uint8_t> Deflate(const std::vector<uint8_t>& input)
{
    z_stream stream = {};
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        throw PackError{"deflateInit2 failed"};
    std::vector<uint8_t> output(deflateBound(&stream, uLong(input.size())));
    stream.next_in = const_cast<Bytef*>(input.data());
    stream.avail_in = uInt(input.size());
    stream.next_out = output.data();
    stream.avail_out = uInt(output.size());
    int result = deflate(&stream, Z_FINISH);
    output.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw PackError{"deflate failed"};
    return output;
}

// Keeps the entry's bytes stored unless deflating makes them smaller.
void Compress(Entry& entry, std::vector<uint8_t> bytes)
{
    entry.size = uint32_t(bytes.size());
    entry.crc = uint32_t(crc32(crc32(0, nullptr, 0), bytes.data(), uInt(bytes.size())));
    std::vector<uint8_t> deflated = Deflate(bytes);
    if (deflated.size() < bytes.size()) {
        entry.method = kMethodDeflated;
        entry.data = std::move(deflated);
    } else {
        entry.method = kMethodStored;
        entry.data = std::move(bytes);
    }
}

void AddEntry(std::map<std::string, Entry>& entries, const std::string& name, const fs::path& source)
{
    if (name.empty() || name.size() > 0xFFFF)
        throw PackError{"bad entry name for " + source.string()};
    auto [found, added] = entries.try_emplace(name);
    if (!added)
        throw PackError{"duplicate entry " + name + " from " + found->second.source.string() + " and " +
                        source.string()};
    found->second.name = name;
    found->second.source = source;
}

void AddFolder(std::map<std::string, Entry>& entries, const fs::path& folder)
{
    std::error_code error;
    if (!fs::is_directory(folder, error))
        throw PackError{folder.string() + " is not a folder"};
    for (fs::recursive_directory_iterator it(folder, error), end; it != end; it.increment(error)) {
        if (error)
            break;
        if (it->is_regular_file())
            AddEntry(entries, it->path().lexically_relative(folder).generic_string(), it->path());
    }
    if (error)
        throw PackError{"cannot list " + folder.string() + ": " + error.message()};
}

void AddManifest(std::map<std::string, Entry>& entries, const fs::path& manifest)
{
    std::ifstream in(manifest);
    if (!in)
        throw PackError{"cannot read manifest " + manifest.string()};
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        size_t nameEnd = line.find_first_of(" \t", start);
        size_t sourceStart = nameEnd == std::string::npos ? nameEnd : line.find_first_not_of(" \t", nameEnd);
        if (sourceStart == std::string::npos)
            throw PackError{manifest.string() + ":" + std::to_string(number) + ": expected \"entry-name source-path\""};
        fs::path source = line.substr(sourceStart);
        if (source.is_relative())
            source = manifest.parent_path() / source;
        AddEntry(entries, line.substr(start, nameEnd - start), source);
    }
}

void PutLocalHeader(std::vector<uint8_t>& out, const Entry& entry)
{
    Put32(out, kLocalHeaderSignature);
    Put16(out, entry.method == kMethodDeflated ? kVersionDeflated : kVersionStored);
    Put16(out, 0);  // flags: no data descriptor, no encryption
    Put16(out, entry.method);
    Put16(out, kDosTime);
    Put16(out, kDosDate);
    Put32(out, entry.crc);
    Put32(out, uint32_t(entry.data.size()));
    Put32(out, entry.size);
    Put16(out, uint16_t(entry.name.size()));
    Put16(out, 0);  // extra field
    PutBytes(out, entry.name.data(), entry.name.size());
}

void PutCentralHeader(std::vector<uint8_t>& out, const Entry& entry)
{
    uint16_t version = entry.method == kMethodDeflated ? kVersionDeflated : kVersionStored;
    Put32(out, kCentralHeaderSignature);
    Put16(out, version);  // made by: MS-DOS attributes
    Put16(out, version);
    Put16(out, 0);
    Put16(out, entry.method);
    Put16(out, kDosTime);
    Put16(out, kDosDate);
    Put32(out, entry.crc);
    Put32(out, uint32_t(entry.data.size()));
    Put32(out, entry.size);
    Put16(out, uint16_t(entry.name.size()));
    Put16(out, 0);  // extra field
    Put16(out, 0);  // comment
    Put16(out, 0);  // disk
    Put16(out, 0);  // internal attributes
    Put32(out, 0);  // external attributes
    Put32(out, entry.offset);
    PutBytes(out, entry.name.data(), entry.name.size());
}

std::vector<uint8_t> BuildArchive(std::map<std::string, Entry>& entries)
{
    if (entries.size() > kMaxEntries)
        throw PackError{"more than 65535 entries need zip64"};
    std::vector<uint8_t> out;
    for (auto& [name, entry] : entries) {
        Compress(entry, ReadWholeFile(entry.source));
        entry.offset = uint32_t(out.size());
        PutLocalHeader(out, entry);
        PutBytes(out, entry.data.data(), entry.data.size());
        if (out.size() > kMaxArchiveSize)
            throw PackError{"the archive grows past 4 GB, which needs zip64"};
    }
    size_t directoryStart = out.size();
    for (const auto& [name, entry] : entries)
        PutCentralHeader(out, entry);
    size_t directorySize = out.size() - directoryStart;
    if (out.size() > kMaxArchiveSize)
        throw PackError{"the archive grows past 4 GB, which needs zip64"};

    Put32(out, kEndRecordSignature);
    Put16(out, 0);  // this disk
    Put16(out, 0);  // disk of the directory
    Put16(out, uint16_t(entries.size()));
    Put16(out, uint16_t(entries.size()));
    Put32(out, uint32_t(directorySize));
    Put32(out, uint32_t(directoryStart));
    Put16(out, 0);  // no comment: the reader expects the record to be the last 22 bytes
    return out;
}

// Writes beside the target and renames, so a failed run never leaves a half-written archive.
void WriteArchive(const fs::path& target, const std::vector<uint8_t>& bytes)
{
    fs::path temporary = target;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out.flush())
            throw PackError{"cannot write " + temporary.string()};
    }
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        throw PackError{"cannot write " + target.string()};
    }
}

int Usage()
{
    std::fprintf(stderr, "usage: vnhpack OUT.zip [DIR | --manifest FILE]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return Usage();
    try {
        std::map<std::string, Entry> entries;
        for (int i = 2; i < argc; ++i) {
            std::string argument = argv[i];
            if (argument == "--manifest") {
                if (++i == argc)
                    return Usage();
                AddManifest(entries, argv[i]);
            } else {
                AddFolder(entries, argument);
            }
        }
        WriteArchive(argv[1], BuildArchive(entries));
    } catch (const PackError& error) {
        std::fprintf(stderr, "vnhpack: %s\n", error.text.c_str());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "vnhpack: %s\n", error.what());
        return 1;
    }
    return 0;
}
