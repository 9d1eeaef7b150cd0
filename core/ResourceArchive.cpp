#include "core/ResourceArchive.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/FileHandle.h"

namespace {

// The zlib the archive format was made with; the linked library must share its major version.
const char* const kZlibVersion = "1.2.3";
const int kRawDeflateWindowBits = -15;  // raw deflate: no zlib header or trailer

const u32 kEndRecordSignature = 0x06054B50;
const u32 kCentralHeaderSignature = 0x02014B50;
const u32 kLocalHeaderSignature = 0x04034B50;
const u32 kEndRecordSize = 22;
const u32 kCentralHeaderSize = 46;
const u32 kLocalHeaderSize = 30;
const u16 kMethodStored = 0;
const u16 kMethodDeflated = 8;
const u16 kFlagEncrypted = 0x0001;
const u16 kFlagDataDescriptor = 0x0008;  // sizes follow the data instead of standing in the local header

// Deflate cannot expand more than 1032 to 1: a larger claimed size is a damaged or hostile entry.
const u64 kMaxDeflateRatio = 1032;

u16 Read16(const u8* bytes)
{
    return u16(bytes[0] | bytes[1] << 8);
}

u32 Read32(const u8* bytes)
{
    return u32(bytes[0]) | u32(bytes[1]) << 8 | u32(bytes[2]) << 16 | u32(bytes[3]) << 24;
}

struct LocalHeader
{
    u16 flags;
    u16 method;
    u32 compressedSize;
    u32 uncompressedSize;
    u64 dataOffset;  // from the start of the file
};

bool ReadLocalHeader(FileHandle& file, u32 offset, LocalHeader* header)
{
    u8 bytes[kLocalHeaderSize];
    if (!file.ReadAt(offset, bytes, sizeof(bytes)) || Read32(bytes) != kLocalHeaderSignature)
        return false;
    header->flags = Read16(bytes + 6);
    header->method = Read16(bytes + 8);
    header->compressedSize = Read32(bytes + 18);
    header->uncompressedSize = Read32(bytes + 22);
    header->dataOffset = u64(offset) + kLocalHeaderSize + Read16(bytes + 26) + Read16(bytes + 28);
    return true;
}

// The index key of a stored entry name: '/' becomes a backslash and A to Z become lower case.
std::string IndexKey(const u8* name, u32 length)
{
    std::string key(reinterpret_cast<const char*>(name), length);
    for (char& c : key) {
        if (c == '/')
            c = '\\';
        else if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return key;
}

}  // namespace

ResourceArchive::ResourceArchive()
{
    CheckZlibVersion(zlibVersion());
}

ResourceArchive::~ResourceArchive() = default;

void ResourceArchive::CheckZlibVersion(const char* version)
{
    if (version[0] != kZlibVersion[0]) {
        std::fputs("incompatible zlib version\n", stderr);
        std::exit(1);
    }
    if (std::strcmp(version, kZlibVersion) != 0)
        std::fputs("warning: different zlib version\n", stderr);
}

bool ResourceArchive::Open(const char* path)
{
    m_buffer.reset();
    m_largestSize = 0;
    m_index.clear();
    m_foundPath.clear();
    if (BuildIndex(path)) {
        m_buffer.reset(new (std::nothrow) u8[m_largestSize]());
        if (m_buffer)
            return true;
    }
    m_largestSize = 0;
    return false;
}

bool ResourceArchive::BuildIndex(const char* path)
{
    FileHandle file(path);
    if (!file.File())
        return false;
    m_foundPath = file.FoundPath();

    // Without zip64 every offset fits 32 bits, and the end record must be the file's last 22 bytes.
    u64 length = file.Length();
    if (length < kEndRecordSize || length > 0xFFFFFFFFu)
        return false;
    u32 endRecordPos = u32(length - kEndRecordSize);
    u8 endRecord[kEndRecordSize];
    if (!file.ReadAt(endRecordPos, endRecord, sizeof(endRecord)) || Read32(endRecord) != kEndRecordSignature)
        return false;
    u16 entryCount = Read16(endRecord + 8);
    u32 directorySize = Read32(endRecord + 12);
    if (directorySize > endRecordPos)
        return false;

    // The directory is taken to end where the end record begins, whatever its recorded offset says.
    u32 directoryPos = endRecordPos - directorySize;
    std::unique_ptr<u8[]> directory(new (std::nothrow) u8[directorySize]());
    if (!directory || !file.ReadAt(directoryPos, directory.get(), directorySize))
        return false;

    u32 entryPos = 0;
    for (u16 i = 0; i < entryCount; ++i) {
        u32 entryLength = 0;
        if (!IndexEntry(file, directory.get() + entryPos, directorySize - entryPos, directoryPos, &entryLength))
            return false;
        entryPos += entryLength;
    }
    return true;
}

// Indexes the central entry at entry, which has room bytes of directory left; its local header and data
// must lie before dataEnd, where the directory starts.
bool ResourceArchive::IndexEntry(FileHandle& file, const u8* entry, u32 room, u32 dataEnd, u32* entryLength)
{
    if (room < kCentralHeaderSize || Read32(entry) != kCentralHeaderSignature)
        return false;
    u32 nameLength = Read16(entry + 28);
    u32 length = kCentralHeaderSize + nameLength + Read16(entry + 30) + Read16(entry + 32);
    if (length > room)
        return false;

    u32 localOffset = Read32(entry + 42);
    LocalHeader local;
    if (!ReadLocalHeader(file, localOffset, &local))
        return false;
    if (local.dataOffset + local.compressedSize > dataEnd)
        return false;
    if (local.uncompressedSize > local.compressedSize * kMaxDeflateRatio)
        return false;

    m_largestSize = std::max({m_largestSize, local.compressedSize, local.uncompressedSize});
    m_index[IndexKey(entry + kCentralHeaderSize, nameLength)] = localOffset;
    *entryLength = length;
    return true;
}

bool ResourceArchive::Contains(const char* name) const
{
    return name && m_index.count(name) != 0;
}

u8* ResourceArchive::GetFile(const char* name, u32* size)
{
    FileHandle file;
    if (!name || !m_buffer || !file.OpenExact(m_foundPath))
        return nullptr;
    auto found = m_index.find(name);
    if (found == m_index.end())
        return nullptr;

    // The file is read anew on every call, so its header is checked again against the buffer it fills.
    LocalHeader local;
    if (!ReadLocalHeader(file, found->second, &local) || (local.flags & (kFlagEncrypted | kFlagDataDescriptor)))
        return nullptr;
    if (local.compressedSize > m_largestSize || local.uncompressedSize > m_largestSize)
        return nullptr;

    u32 length = 0;
    if (local.method == kMethodStored) {
        if (!file.ReadAt(local.dataOffset, m_buffer.get(), local.compressedSize))
            return nullptr;
        length = local.compressedSize;
    } else if (local.method == kMethodDeflated) {
        if (!ReadDeflated(file, local.dataOffset, local.compressedSize, local.uncompressedSize))
            return nullptr;
        length = local.uncompressedSize;
    } else {
        return nullptr;
    }
    if (size)
        *size = length;
    return m_buffer.get();
}

// Inflates the raw deflate stream at dataOffset into the buffer; it must end exactly at uncompressedSize.
bool ResourceArchive::ReadDeflated(FileHandle& file, u64 dataOffset, u32 compressedSize, u32 uncompressedSize)
{
    std::unique_ptr<u8[]> packed(new (std::nothrow) u8[compressedSize]());
    if (!packed || !file.ReadAt(dataOffset, packed.get(), compressedSize))
        return false;

    z_stream stream = {};
    stream.next_in = packed.get();
    stream.avail_in = compressedSize;
    stream.next_out = m_buffer.get();
    stream.avail_out = uncompressedSize;
    if (inflateInit2_(&stream, kRawDeflateWindowBits, kZlibVersion, int(sizeof(stream))) != Z_OK)
        return false;
    int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    return result == Z_STREAM_END && stream.total_out == uncompressedSize;
}
