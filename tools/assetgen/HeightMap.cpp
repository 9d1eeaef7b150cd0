/*
 * Builds the file in memory, an 18-byte header followed by run packets, and leaves writing it to
 * the caller.
 */
#include "tools/assetgen/HeightMap.h"

#include <algorithm>
#include "tools/assetgen/Files.h"

std::vector<u8> FlatHeightMap(int n)
{
    const u8 kRunLengthGrey = 11;
    const u8 kBitsPerPixel = 8;
    const int kMaxRun = 128;
    std::vector<u8> file = { 0, 0, kRunLengthGrey, 0, 0, 0, 0, 0 };   // no id, no colour map
    PutU16(file, 0);
    PutU16(file, 0);
    PutU16(file, u32(n));
    PutU16(file, u32(n));
    file.push_back(kBitsPerPixel);
    file.push_back(0);   // bottom-up, no alpha bits
    for (int row = 0; row < n; ++row)
        for (int done = 0; done < n; done += kMaxRun)
        {
            int count = std::min(kMaxRun, n - done);
            // The high bit marks a run and the low seven hold its length less one, hence the limit
            // of 128. A row of 129 takes the packets 0xFF and 0x80.
            file.push_back(u8(0x80 | (count - 1)));
            file.push_back(0);
        }
    return file;
}
