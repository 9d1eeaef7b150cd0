#pragma once
// Bytes in memory, which must outlive the source, for the MP3 decoder.

#include "fmod/ByteSource.h"

#include <algorithm>
#include <vector>

class MemoryByteSource : public ByteSource
{
public:
    explicit MemoryByteSource(const std::vector<unsigned char>& bytes) : m_bytes(bytes) {}

    // Copies on from the bytes; kEnd after the last.
    int Pull(unsigned char* out, int room) override
    {
        size_t left = m_bytes.size() - m_position;
        if (left == 0)
            return kEnd;
        size_t count = std::min(left, size_t(room));
        std::copy_n(m_bytes.data() + m_position, count, out);
        m_position += count;
        return int(count);
    }

private:
    const std::vector<unsigned char>& m_bytes;
    size_t m_position = 0;
};
