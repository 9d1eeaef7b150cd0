#pragma once
// The game's zip archive ("vnh.dll"): indexed once, then one entry at a time inflated into a shared buffer.
// Only what the game's own archive needs is read: a single-disk zip without an archive comment whose
// entries are stored or deflated and carry their sizes in their local headers. Anything else is refused.

#include <map>
#include <memory>
#include <string>

#include "core/Singleton.h"
#include "core/Types.h"

class FileHandle;

class ResourceArchive : public Singleton<ResourceArchive>
{
public:
    // Checks the linked zlib (see CheckZlibVersion); the archive is empty until Open.
    ResourceArchive();
    ~ResourceArchive() override;

    // Ends the program with "incompatible zlib version" and exit code 1 when version differs from the
    // expected zlib in its first character; warns "warning: different zlib version" on any other difference.
    static void CheckZlibVersion(const char* version);

    // Drops any previous archive and indexes path; on success allocates the entry buffer and returns true.
    bool Open(const char* path);

    // The file the last Open found, whether or not it could be read, or empty when it found none: a false
    // Open with a found file means a damaged archive, not a missing one.
    const std::string& FoundPath() const { return m_foundPath; }

    // Reads the central directory of path (found with the parent-folder search) into the index; false on the
    // first damaged structure, keeping the entries indexed before it.
    bool BuildIndex(const char* path);

    // True when name (lower case, backslash separators) is an entry of the archive.
    bool Contains(const char* name) const;

    // The entry's bytes in the shared buffer, valid until the next GetFile; null for a missing or damaged
    // entry. *size (when size is given) receives the length: the stored size, or the inflated size.
    u8* GetFile(const char* name, u32* size);

private:
    bool IndexEntry(FileHandle& file, const u8* entry, u32 room, u32 dataEnd, u32* entryLength);
    bool ReadDeflated(FileHandle& file, u64 dataOffset, u32 compressedSize, u32 uncompressedSize);

    std::string m_foundPath;   // the file indexing read, so that GetFile reads that very archive
    u32 m_largestSize = 0;     // largest compressed or uncompressed entry size; the buffer's length
    std::unique_ptr<u8[]> m_buffer;
    std::map<std::string, u32> m_index;  // entry name -> offset of its local header
};
