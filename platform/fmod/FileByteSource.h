#pragma once
// The bytes of an open file, for the MP3 decoder.

#include "fmod/ByteSource.h"

#include <cstdio>

class FileByteSource : public ByteSource
{
public:
    // Takes ownership of file, which must not be null.
    explicit FileByteSource(FILE* file) : m_file(file) {}
    ~FileByteSource() override { std::fclose(m_file); }

    // Reads on from the file; kEnd at its end or on a read error.
    int Pull(unsigned char* out, int room) override
    {
        size_t got = std::fread(out, 1, size_t(room), m_file);
        return got > 0 ? int(got) : kEnd;
    }

private:
    FILE* m_file;
};
