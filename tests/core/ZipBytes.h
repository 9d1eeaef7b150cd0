/*
 * Builds zip files in memory for the archive tests. Add appends a local header, name and data and
 * prepares the matching directory record; Finish joins the entries, the directory and the end
 * record. The offsets kept on the way, added to the field constants, tell Patch16 and Patch32
 * where to damage the result.
 */
#pragma once
// Hand-built zip archives for the archive tests: well-formed ones that a test then damages at a known field.

#include <zlib.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Types.h"

// Field offsets the tests damage.
const size_t kLocalFlags = 6, kLocalMethod = 8, kLocalCompressed = 18, kLocalUncompressed = 22;
// Each constant counts from the start of its own record: local header, directory record or end
// record.
const size_t kLocalNameLength = 26;
const size_t kCentralNameLength = 28, kCentralLocalOffset = 42;
const size_t kEndCount = 8, kEndDirectorySize = 12, kEndCommentLength = 20;

// Zip numbers are stored low byte first: 0x1234 becomes 0x34, 0x12. The bytes are overwritten in
// place, so the string must already reach past pos + 1.
inline void Patch16(std::string& bytes, size_t pos, u16 value)
{
    bytes[pos] = char(value);
    bytes[pos + 1] = char(value >> 8);
}

// The low half goes first, so 0x04034B50 becomes the bytes 50 4B 03 04.
inline void Patch32(std::string& bytes, size_t pos, u32 value)
{
    Patch16(bytes, pos, u16(value));
    Patch16(bytes, pos + 2, u16(value >> 16));
}

inline std::string RawDeflate(const std::string& data)
{
    z_stream stream = {};
    // The negative window size asks zlib for a bare deflate stream without its own header and
    // checksum, as zip entries need.
    deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    // With room for the worst case, a single deflate call with Z_FINISH completes the stream.
    std::string out(deflateBound(&stream, uLong(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = uInt(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// Builds an archive entry by entry; Finish appends the central directory and the end record.
class ZipBytes
{
public:
    void Add(const std::string& name, const std::string& data, bool deflate)
    {
        std::string packed = deflate ? RawDeflate(data) : data;
        // Zip takes the checksum over the unpacked data, so it is computed from data and not from
        // packed.
        u32 crc = u32(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
        std::string local(30, '\0');
        Patch32(local, 0, 0x04034B50);
        Patch16(local, 4, 20);
        Patch16(local, kLocalMethod, deflate ? 8 : 0);
        Patch32(local, 14, crc);
        Patch32(local, kLocalCompressed, u32(packed.size()));
        Patch32(local, kLocalUncompressed, u32(data.size()));
        Patch16(local, kLocalNameLength, u16(name.size()));

        std::string central(46, '\0');
        Patch32(central, 0, 0x02014B50);
        Patch16(central, 4, 20);
        Patch16(central, 6, 20);
        Patch16(central, 10, deflate ? 8 : 0);
        Patch32(central, 16, crc);
        Patch32(central, 20, u32(packed.size()));
        Patch32(central, 24, u32(data.size()));
        Patch16(central, kCentralNameLength, u16(name.size()));
        // The size before appending is the offset of this entry's local header, so this and the
        // push below must come before m_data grows.
        Patch32(central, kCentralLocalOffset, u32(m_data.size()));

        localOffsets.push_back(m_data.size());
        m_data += local + name + packed;
        m_central.push_back(central + name);
    }

    // Call it once, after the last Add: each call adds to centralOffsets again.
    std::string Finish()
    {
        std::string bytes = m_data;
        for (const std::string& central : m_central) {
            centralOffsets.push_back(bytes.size());
            bytes += central;
        }
        std::string end(22, '\0');
        Patch32(end, 0, 0x06054B50);
        Patch16(end, kEndCount, u16(m_central.size()));
        Patch16(end, 10, u16(m_central.size()));
        // The bytes beyond m_data are the directory, and m_data's size is where it starts.
        Patch32(end, kEndDirectorySize, u32(bytes.size() - m_data.size()));
        Patch32(end, 16, u32(m_data.size()));
        endOffset = bytes.size();
        return bytes + end;
    }

    std::vector<size_t> localOffsets;
    std::vector<size_t> centralOffsets;  // known after Finish
    size_t endOffset = 0;                // known after Finish

private:
    std::string m_data;
    std::vector<std::string> m_central;
};

inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The temporary stream closes at the end of the statement, so the file is complete when a test
    // opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
