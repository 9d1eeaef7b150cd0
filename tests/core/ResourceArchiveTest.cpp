/*
 * Zip archives are built here in a scratch working folder, mostly byte by byte with ZipBytes, and
 * handed to ResourceArchive to see what it accepts and returns. A typical test writes "vnh.dll",
 * calls Open, which indexes the file, and then asks for entries through Contains, GetFile or the
 * helper Entry. Damage falls into two groups: some makes Open refuse the archive as a whole, and
 * some leaves the index usable and makes GetFile refuse a single entry. The expected contents come
 * from generators that give the same bytes on repeated calls, so no reference files are needed.
 * File names are relative, so the tests depend on the working folder that the fixture sets up.
 */
#include "core/ResourceArchive.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "ScratchFolder.h"
#include "ZipBytes.h"

namespace fs = std::filesystem;

namespace {

// The archive's bytes of one entry, or "<null>" when GetFile refuses it.
std::string Entry(ResourceArchive& archive, const char* name)
{
    // Starts at an absurd length, so a GetFile that returned bytes without setting the size would
    // show up instead of passing with a plausible value.
    u32 size = 0xDEADBEEF;
    u8* bytes = archive.GetFile(name, &size);
    // The bytes are copied out at once because the next GetFile overwrites the same buffer. The
    // explicit length keeps zero bytes inside binary entries.
    return bytes ? std::string(reinterpret_cast<char*>(bytes), size) : "<null>";
}

// Gives repeatable lower-case text in which the seed shifts the starting letter. With seed 'c'
// (99) the first letters are 99 % 26 = 21, 'v', then 106 % 26 = 2, 'c'. The pattern repeats after
// 26 letters, so long texts deflate well.
std::string Text(size_t length, char seed)
{
    std::string text;
    for (size_t i = 0; i < length; ++i)
        text += char('a' + (i * 7 + size_t(seed)) % 26);
    return text;
}

void WriteFile(const fs::path& path, const std::string& bytes)
{
    // A bare name such as "make.py" has an empty parent path, which is no folder to create.
    if (path.has_parent_path())
        fs::create_directories(path.parent_path());
    WriteBytes(path.string(), bytes);
}

// Returns the raw status of std::system. Zero means that the shell command succeeded; other values
// are not plain exit codes, so compare with zero alone.
int RunCommand(const std::string& command)
{
    return std::system(command.c_str());
}

// A source folder with upper-case names, a nested folder, a compressible and an incompressible file.
const char* const kSourceFiles[][2] = {
    {"Readme.TXT", "short"},
    {"Models/Castle.x", nullptr},      // compressible: deflated by every maker
    {"Sound/bigboom2.wav", nullptr},  // incompressible: stored by vnhpack
};

// Gives the content of one row of kSourceFiles, both for writing the source folder and as the
// expected value later. A null in the table means that the content is generated: 4300 repetitive
// bytes for row 1, 700 noisy bytes for row 2.
std::string SourceContent(int index)
{
    if (kSourceFiles[index][1])
        return kSourceFiles[index][1];
    if (index == 1)
        return std::string(4000, 'x') + Text(300, 'c');
    std::string noise;
    u32 state = 12345;
    for (int i = 0; i < 700; ++i) {
        // The multiplication is meant to wrap at 32 bits. The top byte is taken below because the
        // low bits of such a generator repeat after a short cycle, which would make the noise
        // compressible.
        state = state * 1103515245u + 12345u;
        noise += char(state >> 24);
    }
    return noise;
}

void WriteSourceFolder(const fs::path& folder)
{
    // The bound must follow the number of rows in kSourceFiles, and a new row with null content
    // also needs its own branch in SourceContent.
    for (int i = 0; i < 3; ++i)
        WriteFile(folder / kSourceFiles[i][0], SourceContent(i));
}

}  // namespace

class ResourceArchiveTest : public ::testing::Test
{
protected:
    // Declared before the archive, so the working folder is already the scratch folder when the
    // archive is constructed and is removed only after the archive is destroyed.
    ScratchFolder m_scratch;
    ResourceArchive m_archive;
};

// Every tool that may have made "vnh.dll" gives an archive the reader takes, entry for entry.
TEST_F(ResourceArchiveTest, ReadsArchivesOfEveryMaker)
{
    WriteSourceFolder("src");
    // The script stores the .TXT file and deflates the others, so one archive exercises both
    // methods. Names are made relative to "src"; otherwise they would start with that folder and
    // the lookups below would miss.
    const std::string python =
        "import zipfile, os\n"
        "z = zipfile.ZipFile('python.zip', 'w')\n"
        "for root, dirs, files in os.walk('src'):\n"
        "    for f in files:\n"
        "        p = os.path.join(root, f)\n"
        "        method = zipfile.ZIP_STORED if f.endswith('.TXT') else zipfile.ZIP_DEFLATED\n"
        "        z.write(p, os.path.relpath(p, 'src'), compress_type=method)\n"
        "z.close()\n";
    WriteFile("make.py", python);
    // The commands run in the scratch folder. The "cd src" of the last one affects just its own
    // shell, hence the "../" in front of its output name. That command also records the folders
    // themselves as entries, which the reader has to put up with.
    struct Maker { const char* name; std::string command; } makers[] = {
        {"vnhpack", std::string(VNH_BUILD_DIR "/tools/vnhpack") + " vnhpack.zip src"},
        {"python", "python3 make.py"},
        {"zip", "cd src && zip -q -r ../zip.zip ."},
    };
    for (const Maker& maker : makers) {
        ASSERT_EQ(RunCommand(maker.command), 0) << maker.command;
        // The same archive object is reopened for the next maker, so a leftover index from the
        // previous one must not answer these lookups.
        ASSERT_TRUE(m_archive.Open((std::string(maker.name) + ".zip").c_str())) << maker.name;
        EXPECT_EQ(Entry(m_archive, "readme.txt"), SourceContent(0)) << maker.name;
        // The source file is "Models/Castle.x". Indexing turns stored names into lower case with
        // backslashes, and the lookup uses that form.
        EXPECT_EQ(Entry(m_archive, "models\\castle.x"), SourceContent(1)) << maker.name;
        EXPECT_EQ(Entry(m_archive, "sound\\bigboom2.wav"), SourceContent(2)) << maker.name;
        EXPECT_EQ(Entry(m_archive, "absent.txt"), "<null>") << maker.name;
    }
}

TEST_F(ResourceArchiveTest, FindsEntriesOnlyByLowerCaseBackslashNames)
{
    ZipBytes zip;
    zip.Add("Maps/Level/MAP128.vnh", "grid", false);
    WriteBytes("vnh.dll", zip.Finish());
    ASSERT_TRUE(m_archive.Open("vnh.dll"));

    // The conversion applies to the names in the archive, not to the name asked for, so even the
    // exact stored spelling is not found. The last row shows that a file name without its folders
    // does not match either.
    struct Case { const char* name; bool found; } cases[] = {
        {"maps\\level\\map128.vnh", true},
        {"Maps/Level/MAP128.vnh", false},
        {"maps/level/map128.vnh", false},
        {"MAPS\\LEVEL\\MAP128.VNH", false},
        {"map128.vnh", false},
    };
    for (const Case& c : cases) {
        // Contains and GetFile have to agree, since a caller may test with one before reading with
        // the other.
        EXPECT_EQ(m_archive.Contains(c.name), c.found) << c.name;
        EXPECT_EQ(m_archive.GetFile(c.name, nullptr) != nullptr, c.found) << c.name;
    }
}

namespace {

// An archive of zip64 shape: the local header's sizes stand only in a zip64 extra field (0xFFFFFFFF in the
// header), and with zip64 end records the classic end record holds only 0xFFFF and 0xFFFFFFFF markers.
std::string Zip64Archive(bool withEndRecords)
{
    const std::string name = "a.txt", data = "alpha";
    // The checksum is the true one, so a wrong checksum cannot be the cause of the refusal.
    const u32 crc = u32(crc32(0, reinterpret_cast<const Bytef*>(data.data()), uInt(data.size())));
    std::string sizes(20, '\0');  // extra field 0x0001: tag, length 16, uncompressed then compressed size
    Patch16(sizes, 0, 0x0001);
    Patch16(sizes, 2, 16);
    // Zip64 sizes are eight bytes wide. Only the low half is written; the upper half stays zero
    // from the initial fill.
    Patch32(sizes, 4, u32(data.size()));
    Patch32(sizes, 12, u32(data.size()));

    std::string local(30, '\0');
    Patch32(local, 0, 0x04034B50);
    Patch16(local, 4, 45);
    Patch32(local, 14, crc);
    Patch32(local, kLocalCompressed, 0xFFFFFFFFu);
    Patch32(local, kLocalUncompressed, 0xFFFFFFFFu);
    Patch16(local, kLocalNameLength, u16(name.size()));
    Patch16(local, kLocalNameLength + 2, u16(sizes.size()));
    // The local part is 30 header bytes, 5 of name, 20 of extra field and 5 of data, 60 in total.
    // The directory therefore starts at offset 60.
    const std::string entries = local + name + sizes + data;

    std::string central(46, '\0');
    Patch32(central, 0, 0x02014B50);
    Patch16(central, 4, 45);
    Patch16(central, 6, 45);
    Patch32(central, 16, crc);
    Patch32(central, 20, 0xFFFFFFFFu);
    Patch32(central, 24, 0xFFFFFFFFu);
    Patch16(central, kCentralNameLength, u16(name.size()));
    Patch16(central, kCentralNameLength + 2, u16(sizes.size()));
    // 46 + 5 + 20 = 71 bytes. The header's local offset is left at zero because the single entry
    // begins at the start of the file.
    const std::string directory = central + name + sizes;

    std::string zip64End;
    if (withEndRecords) {
        std::string record(56, '\0');
        Patch32(record, 0, 0x06064B50);
        // The count leaves out the signature and this eight-byte field itself: 56 - 12 = 44.
        Patch32(record, 4, 44);  // the size of the rest of the record
        Patch16(record, 12, 45);
        Patch16(record, 14, 45);
        Patch32(record, 24, 1);
        Patch32(record, 32, 1);
        Patch32(record, 40, u32(directory.size()));
        Patch32(record, 48, u32(entries.size()));
        std::string locator(20, '\0');
        Patch32(locator, 0, 0x07064B50);
        // The locator points at the zip64 end record, which follows the directory: 60 + 71 = 131.
        Patch32(locator, 8, u32(entries.size() + directory.size()));
        Patch32(locator, 16, 1);
        zip64End = record + locator;
    }

    std::string end(22, '\0');
    Patch32(end, 0, 0x06054B50);
    // Without zip64 end records the classic record holds real values, so the reader gets past it
    // and meets the markers in the entry's headers. With them, the end record itself carries the
    // markers.
    Patch16(end, kEndCount, withEndRecords ? 0xFFFF : 1);
    Patch16(end, 10, withEndRecords ? 0xFFFF : 1);
    Patch32(end, kEndDirectorySize, withEndRecords ? 0xFFFFFFFFu : u32(directory.size()));
    Patch32(end, 16, withEndRecords ? 0xFFFFFFFFu : u32(entries.size()));
    return entries + directory + zip64End + end;
}

// Makes a well-formed archive whose 12-byte comment moves the end record away from the last 22
// bytes of the file. The length field is patched to match the comment, so the two agree.
std::string CommentedArchive()
{
    ZipBytes zip;
    zip.Add("a.txt", "alpha", false);
    std::string bytes = zip.Finish();
    const std::string comment = "made by hand";
    Patch16(bytes, zip.endOffset + kEndCommentLength, u16(comment.size()));
    return bytes + comment;
}

}  // namespace

// Archives beyond what the game's own archive needs: an archive comment, zip64 records.
TEST_F(ResourceArchiveTest, RefusesCommentedAndZip64Archives)
{
    struct Case { const char* what; std::string bytes; } cases[] = {
        {"comment", CommentedArchive()},
        {"zip64 sizes in the local header's extra field", Zip64Archive(false)},
        {"zip64 end records", Zip64Archive(true)},
    };
    for (const Case& c : cases) {
        WriteBytes("out.zip", c.bytes);
        EXPECT_FALSE(m_archive.Open("out.zip")) << c.what;
        // A failed Open must leave nothing to read, including entries indexed before the failure
        // or by an earlier Open.
        EXPECT_EQ(m_archive.GetFile("a.txt", nullptr), nullptr) << c.what;
    }
}

// The buffer holds the largest compressed or uncompressed size, and a stored entry's length is its
// compressed size even where its uncompressed field says less.
TEST_F(ResourceArchiveTest, StoredEntryLargerThanEveryUncompressedSizeFits)
{
    ZipBytes zip;
    zip.Add("small.txt", "tiny", false);
    zip.Add("odd.bin", Text(300, 'o'), false);
    std::string bytes = zip.Finish();
    // The local header now claims 10 uncompressed bytes while 300 are stored. The largest
    // uncompressed size in the archive is then 10, so a buffer sized from that field alone would
    // be overrun by 290 bytes.
    Patch32(bytes, zip.localOffsets[1] + kLocalUncompressed, 10);
    WriteBytes("vnh.dll", bytes);
    ASSERT_TRUE(m_archive.Open("vnh.dll"));

    EXPECT_EQ(Entry(m_archive, "odd.bin"), Text(300, 'o'));
}

TEST_F(ResourceArchiveTest, StoredAndDeflatedEntriesReportTheirLengths)
{
    ZipBytes zip;
    zip.Add("stored.txt", Text(200, 's'), false);
    // For a deflated entry the reported size is the length after inflating, 5000, and not the much
    // smaller packed length in the file.
    zip.Add("deflated.txt", std::string(5000, 'd'), true);
    WriteBytes("vnh.dll", zip.Finish());
    ASSERT_TRUE(m_archive.Open("vnh.dll"));

    u32 size = 0;
    ASSERT_NE(m_archive.GetFile("stored.txt", &size), nullptr);
    EXPECT_EQ(size, 200u);
    ASSERT_NE(m_archive.GetFile("deflated.txt", &size), nullptr);
    EXPECT_EQ(size, 5000u);
}

TEST_F(ResourceArchiveTest, ConsecutiveGetFilesShareOneBuffer)
{
    ZipBytes zip;
    zip.Add("first.txt", "11111111", false);
    zip.Add("second.txt", std::string(64, '2'), true);
    WriteBytes("vnh.dll", zip.Finish());
    ASSERT_TRUE(m_archive.Open("vnh.dll"));

    u8* first = m_archive.GetFile("first.txt", nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(first), 8), "11111111");
    // This call invalidates the contents behind the first pointer, although the address stays the
    // same. Code that needs two files at once has to copy the first before it fetches the second.
    u8* second = m_archive.GetFile("second.txt", nullptr);
    EXPECT_EQ(second, first);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(first), 8), "22222222");
}

TEST_F(ResourceArchiveTest, LaterEntryOfTheSameKeyWins)
{
    ZipBytes zip;
    // Both names turn into the key "values.vnv". The entry added last replaces the earlier one,
    // and no error is raised for the duplicate.
    zip.Add("Values.vnv", "old", false);
    zip.Add("values.vnv", "new", false);
    WriteBytes("vnh.dll", zip.Finish());
    ASSERT_TRUE(m_archive.Open("vnh.dll"));

    EXPECT_EQ(Entry(m_archive, "values.vnv"), "new");
}

TEST_F(ResourceArchiveTest, KeepsNamesOfAnyLength)
{
    std::string name = Text(5000, 'n');
    ZipBytes zip;
    zip.Add(name, "long-named", false);
    WriteBytes("vnh.dll", zip.Finish());
    ASSERT_TRUE(m_archive.Open("vnh.dll"));

    EXPECT_EQ(Entry(m_archive, name.c_str()), "long-named");
    // The first 999 characters are not a match, so long names are neither cut to a fixed length
    // nor compared by prefix.
    EXPECT_FALSE(m_archive.Contains(name.substr(0, 999).c_str()));
}

TEST_F(ResourceArchiveTest, ReopeningForgetsThePreviousArchive)
{
    ZipBytes first, second;
    first.Add("only-first.txt", "1", false);
    second.Add("only-second.txt", "2", false);
    WriteBytes("first.zip", first.Finish());
    WriteBytes("second.zip", second.Finish());
    ASSERT_TRUE(m_archive.Open("first.zip"));
    ASSERT_TRUE(m_archive.Open("second.zip"));

    // Opening replaces the index instead of adding to it.
    EXPECT_FALSE(m_archive.Contains("only-first.txt"));
    EXPECT_EQ(Entry(m_archive, "only-second.txt"), "2");
}

// The archive two folders up is found by the second parent step, and GetFile keeps reading that very
// file even when a different archive appears nearer.
TEST_F(ResourceArchiveTest, SearchesParentFoldersAndKeepsTheArchiveFound)
{
    ZipBytes far, near;
    far.Add("where.txt", "two up", false);
    near.Add("where.txt", "one up", false);
    WriteBytes("vnh.dll", far.Finish());
    // The search starts in "one/two", where this folder bears the archive's name and has to be
    // passed over. "one" holds nothing yet, so the search goes on to the root, where the real file
    // lies.
    fs::create_directories("one/two/vnh.dll");  // a folder of that name is no archive
    fs::current_path("one/two");

    ASSERT_TRUE(m_archive.Open("vnh.dll"));
    // Written after Open on purpose: a GetFile that repeated the search would meet this nearer
    // archive first and return "one up".
    WriteBytes("../vnh.dll", near.Finish());
    EXPECT_EQ(Entry(m_archive, "where.txt"), "two up");
}

TEST_F(ResourceArchiveTest, MissingArchiveSaysFileOpenError)
{
    fs::create_directories("a/b/c/d/e/f/g/h");
    fs::current_path("a/b/c/d/e/f/g/h");
    // Needs the absolute root because the working folder is now eight levels deeper. An empty file
    // would be refused even if it were reached, so the false result alone does not show where the
    // search ended; the printed line is checked as well.
    WriteBytes((m_scratch.Root() / "vnh.dll").string(), "");  // eight levels up: out of reach

    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(m_archive.Open("vnh.dll"));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "file open error\n");
    EXPECT_EQ(m_archive.GetFile("anything", nullptr), nullptr);
}

TEST(ResourceArchiveZlib, VersionRule)
{
    // The exact version is accepted silently, another version with the same major number gives a
    // warning, and another major number ends the program. "1.2.13" guards against comparing just
    // the first characters.
    struct Case { const char* version; const char* warning; } cases[] = {
        {"1.2.3", ""},
        {"1.2.13", "warning: different zlib version\n"},
        {"1.3.1", "warning: different zlib version\n"},
    };
    for (const Case& c : cases) {
        ::testing::internal::CaptureStderr();
        ResourceArchive::CheckZlibVersion(c.version);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.warning) << c.version;
    }
    // The call exits the process, so it runs in a child process, and the pattern is matched
    // against that child's error output.
    EXPECT_EXIT(ResourceArchive::CheckZlibVersion("2.0.0"), ::testing::ExitedWithCode(1),
                "^incompatible zlib version\n$");
}

TEST(ResourceArchiveZlib, LinkedLibraryPassesWithAWarning)
{
    ::testing::internal::CaptureStderr();
    // The constructor makes the version check, so the capture has to start before this line.
    ResourceArchive archive;
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              std::strcmp(zlibVersion(), "1.2.3") == 0 ? "" : "warning: different zlib version\n");
}

// Damaged and hostile archives: each case breaks one field of a well-formed two-entry archive.
TEST_F(ResourceArchiveTest, RefusesDamagedArchives)
{
    ZipBytes zip;
    zip.Add("a.txt", Text(100, 'a'), false);
    zip.Add("b.txt", Text(3000, 'b'), true);
    const std::string good = zip.Finish();
    const size_t end = zip.endOffset;
    const size_t central0 = zip.centralOffsets[0], central1 = zip.centralOffsets[1];
    const size_t local1 = zip.localOffsets[1];

    // The damage is applied to a copy, so the offsets taken above hold for each case. Sizes such
    // as 0xFFFFFFF0 catch bounds checks that wrap: added to 0x20 in 32 bits they give 0x10, which
    // looks small enough. A count of 3 asks for one header more than the directory has. The case
    // with the huge uncompressed size rests on deflate's limit of roughly 1032 to 1, which a few
    // thousand packed bytes cannot stretch to 4 GB.
    struct Case { const char* what; std::function<void(std::string&)> damage; } cases[] = {
        {"empty file", [](std::string& b) { b.clear(); }},
        {"shorter than an end record", [](std::string& b) { b = b.substr(b.size() - 21); }},
        {"cut before its end", [](std::string& b) { b.resize(b.size() - 5); }},
        {"cut in the directory", [=](std::string& b) { b.resize(central1 + 10); }},
        {"wrong end signature", [=](std::string& b) { b[end] = 'Q'; }},
        {"trailing byte after the end record", [](std::string& b) { b += '\0'; }},
        {"directory larger than its room", [=](std::string& b) { Patch32(b, end + kEndDirectorySize, u32(end + 1)); }},
        {"directory size near 4 GB", [=](std::string& b) { Patch32(b, end + kEndDirectorySize, 0xFFFFFFF0u); }},
        {"more entries than the directory holds", [=](std::string& b) { Patch16(b, end + kEndCount, 3); }},
        {"zip64 entry count", [=](std::string& b) { Patch16(b, end + kEndCount, 0xFFFF); }},
        {"wrong central signature", [=](std::string& b) { b[central1] = 'Q'; }},
        {"central name past the directory",
         [=](std::string& b) { Patch16(b, central1 + kCentralNameLength, 0xFFFF); }},
        {"overlong first name", [=](std::string& b) { Patch16(b, central0 + kCentralNameLength, 60000); }},
        {"local header past the end", [=](std::string& b) { Patch32(b, central1 + kCentralLocalOffset, 0xFFFFFFF0u); }},
        {"local header in the last bytes",
         [=](std::string& b) { Patch32(b, central1 + kCentralLocalOffset, u32(b.size() - 10)); }},
        {"zip64 local offset", [=](std::string& b) { Patch32(b, central1 + kCentralLocalOffset, 0xFFFFFFFFu); }},
        {"wrong local signature", [=](std::string& b) { b[local1] = 'Q'; }},
        {"compressed size past the data", [=](std::string& b) { Patch32(b, local1 + kLocalCompressed, 100000); }},
        {"zip64 sizes", [=](std::string& b) {
             // Both sizes carry the zip64 marker, but no extra field holds the real ones.
             Patch32(b, local1 + kLocalCompressed, 0xFFFFFFFFu);
             Patch32(b, local1 + kLocalUncompressed, 0xFFFFFFFFu);
         }},
        {"uncompressed size no deflate stream reaches",
         [=](std::string& b) { Patch32(b, local1 + kLocalUncompressed, 0xFFFFFFFFu); }},
        {"local name running into the directory", [=](std::string& b) { Patch16(b, local1 + kLocalNameLength, 0xFFFF); }},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.damage(bytes);
        WriteBytes("vnh.dll", bytes);
        EXPECT_FALSE(m_archive.Open("vnh.dll")) << c.what;
        // "a.txt" is intact in many of these cases and still must not be readable, because one bad
        // entry here condemns the archive.
        EXPECT_EQ(m_archive.GetFile("a.txt", nullptr), nullptr) << c.what;
        EXPECT_EQ(m_archive.GetFile("b.txt", nullptr), nullptr) << c.what;
    }
}

// Archives that index but hold an entry the reader cannot give: that entry is null, the others stay readable.
TEST_F(ResourceArchiveTest, RefusesDamagedEntries)
{
    const std::string plain = Text(3000, 'b');
    ZipBytes zip;
    zip.Add("a.txt", Text(100, 'a'), false);
    zip.Add("b.txt", plain, true);
    const std::string good = zip.Finish();
    const size_t local1 = zip.localOffsets[1];
    // The packed data follows the 30-byte local header and the five characters of "b.txt".
    const size_t data1 = local1 + 30 + 5;
    const u32 packedSize = u32(RawDeflate(plain).size());

    // The changes touch the local header or the data and leave the directory as it was. The size
    // cases are one byte off in either direction: the stream gives 3000 bytes, while the header
    // claims 3001 or 2999, and both count as damage.
    struct Case { const char* what; std::function<void(std::string&)> damage; } cases[] = {
        {"deflate stream cut in the middle",
         [=](std::string& b) { Patch32(b, local1 + kLocalCompressed, packedSize / 2); }},
        {"garbage in the deflate stream", [=](std::string& b) { b.replace(data1, 8, "\xff\xff\xff\xff\xff\xff\xff\xff"); }},
        {"stream ends before the uncompressed size",
         [=](std::string& b) { Patch32(b, local1 + kLocalUncompressed, u32(plain.size()) + 1); }},
        {"stream longer than the uncompressed size",
         [=](std::string& b) { Patch32(b, local1 + kLocalUncompressed, u32(plain.size()) - 1); }},
        {"unsupported method", [=](std::string& b) { Patch16(b, local1 + kLocalMethod, 12); }},
        {"encrypted", [=](std::string& b) { Patch16(b, local1 + kLocalFlags, 0x0001); }},
        {"sizes in a data descriptor", [=](std::string& b) { Patch16(b, local1 + kLocalFlags, 0x0008); }},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        c.damage(bytes);
        WriteBytes("vnh.dll", bytes);
        // Indexing does not unpack anything, so these faults come to light only when the entry is
        // read.
        ASSERT_TRUE(m_archive.Open("vnh.dll")) << c.what;
        EXPECT_EQ(Entry(m_archive, "b.txt"), "<null>") << c.what;
        // Read after the failure on purpose: an inflate that broke off halfway must not spoil the
        // next read through the same buffer.
        EXPECT_EQ(Entry(m_archive, "a.txt"), Text(100, 'a')) << c.what;
    }
}

// The file is read anew for every GetFile: an archive replaced after indexing must not overrun the buffer.
TEST_F(ResourceArchiveTest, ArchiveGrownAfterIndexingIsNotTrusted)
{
    ZipBytes small, large;
    small.Add("a.txt", "abc", false);
    large.Add("a.txt", Text(5000, 'L'), false);
    WriteBytes("vnh.dll", small.Finish());
    ASSERT_TRUE(m_archive.Open("vnh.dll"));
    // The index and buffer still belong to the 3-byte entry. The new file has an entry of the same
    // name at the same place, so the size, 5000, is what must stop the read.
    WriteBytes("vnh.dll", large.Finish());

    EXPECT_EQ(m_archive.GetFile("a.txt", nullptr), nullptr);
}
