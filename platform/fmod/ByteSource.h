#pragma once
// Encoded bytes handed to a decoder piece by piece: a network feed or a file.

class ByteSource
{
public:
    // What Pull returns when no byte will ever come again.
    static const int kEnd = -1;

    virtual ~ByteSource() = default;

    // Copies up to room bytes into out; the count, 0 when none is there yet, kEnd after the last.
    virtual int Pull(unsigned char* out, int room) = 0;
};
