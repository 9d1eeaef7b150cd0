/*
 * Runs the built vnhpack program on small folder trees and checks the archives it writes down to
 * single header fields. SetUp makes a new temporary folder for a test, WriteFile fills it, and
 * Pack runs the program with that folder as its working directory. ReadFile then brings the
 * archive back as a string, and LocalEntries takes it apart through the two little-endian readers.
 * The test of refused input looks at the exit status and at which files are absent instead.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/Types.h"

namespace fs = std::filesystem;

namespace {

const std::string kVnhpack = VNH_BUILD_DIR "/tools/vnhpack";

// Little-endian. The u8 casts keep a byte of 0x80 or more from being sign-extended where char is
// signed. The caller must make sure that pos + 1 is inside the string.
u32 Read16(const std::string& bytes, size_t pos)
{
    return u32(u8(bytes[pos])) | u32(u8(bytes[pos + 1])) << 8;
}

// The low half comes first: the bytes 50 4B 03 04 give 0x4B50 | 0x0403 << 16 = 0x04034B50, the
// signature of a local header.
u32 Read32(const std::string& bytes, size_t pos)
{
    return Read16(bytes, pos) | Read16(bytes, pos + 2) << 16;
}

struct LocalEntry
{
    std::string name;
    u32 flags, method, time, date, compressed, uncompressed;
};

// The local headers in file order, read up to the central directory.
std::vector<LocalEntry> LocalEntries(const std::string& zip)
{
    std::vector<LocalEntry> entries;
    size_t pos = 0;
    // A local header has 30 fixed bytes before its name. The central directory has another
    // signature, so the walk ends there, or at once if the string is empty.
    while (pos + 30 <= zip.size() && Read32(zip, pos) == 0x04034B50) {
        LocalEntry entry{zip.substr(pos + 30, Read16(zip, pos + 26)), Read16(zip, pos + 6), Read16(zip, pos + 8),
                         Read16(zip, pos + 10), Read16(zip, pos + 12), Read32(zip, pos + 18), Read32(zip, pos + 22)};
        // The next header follows the name, the extra field and the data. This relies on the
        // compressed size being in the local header: a zero there, as with a data descriptor,
        // would end the walk early. "Sub/Deeper/tiny.txt" has 19 characters and 2 stored bytes, so
        // without an extra field it takes 30 + 19 + 2 = 51 bytes.
        pos += 30 + entry.name.size() + Read16(zip, pos + 28) + entry.compressed;
        entries.push_back(entry);
    }
    return entries;
}

// A file that can't be opened gives an empty string, so the size checks on the result are what
// notice it.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A linear congruential generator, so the same seed gives the same bytes. It takes the top byte of
// each step because the low bits of such a generator repeat after a short period, which deflate
// could use.
std::string Noise(size_t length, u32 seed)
{
    std::string noise;
    for (size_t i = 0; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        noise += char(seed >> 24);
    }
    return noise;
}

}  // namespace

class VnhpackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the folder's real name over the six X's, so it needs a string of its own
        // that it may change.
        std::string pattern = (fs::temp_directory_path() / "vnhpack-test-XXXXXX").string();
        m_root = mkdtemp(pattern.data());
    }

    void TearDown() override { fs::remove_all(m_root); }

    // Runs vnhpack with the arguments (paths inside the test folder) and returns its exit code.
    int Pack(const std::string& arguments)
    {
        return std::system(("cd '" + m_root.string() + "' && '" + kVnhpack + "' " + arguments + " 2>/dev/null").c_str());
    }

    fs::path m_root;
};

// The game's reader wants: no comment, no data descriptors, sizes in the local headers; entries sorted,
// with one fixed timestamp, each stored or deflated whichever is smaller.
TEST_F(VnhpackTest, WritesTheArchiveTheReaderTakes)
{
    WriteFile(m_root / "src/text.txt", std::string(3000, 't'));
    WriteFile(m_root / "src/Noise.bin", Noise(2000, 7));
    WriteFile(m_root / "src/empty.txt", "");
    WriteFile(m_root / "src/Sub/Deeper/tiny.txt", "ab");
    ASSERT_EQ(Pack("out.zip src"), 0);
    std::string zip = ReadFile(m_root / "out.zip");

    // Must stop the test here: with a shorter file, size() - 22 would wrap round to a huge
    // position.
    ASSERT_GE(zip.size(), 22u);
    // The end record is 22 bytes long without a comment, so finding its signature exactly there
    // also shows that nothing follows it.
    EXPECT_EQ(Read32(zip, zip.size() - 22), 0x06054B50u);
    EXPECT_EQ(Read16(zip, zip.size() - 2), 0u) << "comment length";

    // Names sort by byte value, so the capitals N and S come before e and t. Noise, two bytes and
    // an empty file gain nothing from deflate and are stored (0); 3000 equal letters are deflated
    // (8).
    struct Expected { const char* name; u32 method; u32 size; } expected[] = {
        {"Noise.bin", 0, 2000}, {"Sub/Deeper/tiny.txt", 0, 2}, {"empty.txt", 0, 0}, {"text.txt", 8, 3000},
    };
    std::vector<LocalEntry> entries = LocalEntries(zip);
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, expected[i].name);
        EXPECT_EQ(entries[i].method, expected[i].method) << expected[i].name;
        EXPECT_EQ(entries[i].uncompressed, expected[i].size) << expected[i].name;
        EXPECT_EQ(entries[i].flags & 0x0008, 0u) << expected[i].name << ": data descriptor";
        EXPECT_EQ(entries[i].time, 0u) << expected[i].name;
        // A DOS date holds the day in bits 0 to 4, the month in bits 5 to 8 and the years since
        // 1980 above: 1 << 5 | 1 = 0x21 is 1 January 1980.
        EXPECT_EQ(entries[i].date, 0x21u) << expected[i].name;
        if (expected[i].method == 0)
            EXPECT_EQ(entries[i].compressed, expected[i].size) << expected[i].name;
        else
            EXPECT_LT(entries[i].compressed, expected[i].size) << expected[i].name;
    }
    EXPECT_EQ(std::system(("python3 -m zipfile -t '" + (m_root / "out.zip").string() + "' >/dev/null").c_str()), 0)
        << "CRCs and structure checked by Python's zipfile";
}

// Same names and bytes give the same archive, whatever the files' times and the order they were made in.
TEST_F(VnhpackTest, SameInputGivesTheSameBytes)
{
    const char* names[] = {"b.txt", "a/c.txt", "a/b.bin", "z.txt"};
    for (const char* name : names)
        WriteFile(m_root / "one" / name, std::string(name) + std::string(500, 'x'));
    // The second folder gets the same names and contents, made in reverse order and dated 30000
    // hours back.
    for (auto it = std::rbegin(names); it != std::rend(names); ++it) {
        WriteFile(m_root / "two" / *it, std::string(*it) + std::string(500, 'x'));
        fs::last_write_time(m_root / "two" / *it, fs::file_time_type::clock::now() - std::chrono::hours(30000));
    }
    ASSERT_EQ(Pack("one.zip one"), 0);
    ASSERT_EQ(Pack("two.zip two"), 0);

    EXPECT_EQ(ReadFile(m_root / "one.zip"), ReadFile(m_root / "two.zip"));
}

// A manifest line gives the name in the archive, then the source file. The source's own space
// belongs to its path, while the comment, the blank line and the carriage return must leave no
// trace in the entries.
TEST_F(VnhpackTest, ManifestAndFoldersCombine)
{
    WriteFile(m_root / "src/a.txt", "from the folder");
    WriteFile(m_root / "extra/sound file.wav", "from the manifest");
    WriteFile(m_root / "list.txt", "# entries beyond the folder\n\nsounds/boom.wav  extra/sound file.wav\r\n");
    ASSERT_EQ(Pack("out.zip src --manifest list.txt"), 0);

    std::vector<LocalEntry> entries = LocalEntries(ReadFile(m_root / "out.zip"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "a.txt");
    EXPECT_EQ(entries[1].name, "sounds/boom.wav");
    EXPECT_EQ(entries[1].uncompressed, std::string("from the manifest").size());
}

// A failed run says so with its exit code and leaves no archive behind.
TEST_F(VnhpackTest, RefusesBadInput)
{
    WriteFile(m_root / "src/a.txt", "a");
    WriteFile(m_root / "same/a.txt", "another a");
    WriteFile(m_root / "broken.txt", "name-without-source\n");
    WriteFile(m_root / "dangling.txt", "x.txt missing/file.txt\n");
    // In order: no input at all, a folder that doesn't exist, a.txt coming from two folders, an
    // option without its value, a manifest that doesn't exist, a line without a source, and a
    // source that doesn't exist.
    const char* cases[] = {
        "out.zip",
        "out.zip absent",
        "out.zip src same",
        "out.zip src --manifest",
        "out.zip --manifest absent.txt",
        "out.zip --manifest broken.txt",
        "out.zip --manifest dangling.txt",
    };
    for (const char* arguments : cases) {
        EXPECT_NE(Pack(arguments), 0) << arguments;
        EXPECT_FALSE(fs::exists(m_root / "out.zip")) << arguments;
        EXPECT_FALSE(fs::exists(m_root / "out.zip.part")) << arguments;
    }
}
