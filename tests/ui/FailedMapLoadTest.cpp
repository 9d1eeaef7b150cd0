// A single-player game whose map cannot be used, from an archive repacked with a broken map: the interface
// goes back to the title with the reason and leaves nothing of the game behind, and a good map plays again.

#include <fstream>
#include <string>
#include <unistd.h>

#include "core/ResourceArchive.h"
#include "dxut/CDXUTStatic.h"
#include "game/World.h"
#include "tests/core/ZipBytes.h"
#include "tests/ui/UiFixture.h"
#include "ui/ControlIds.h"

namespace {

const int kLoadingFrames = 14;

// Red's and Blue's routes as a good map of 128 cells per side has them.
const std::string kRedRoute = "125,122\n123,110\n106,104\n";
const std::string kBlueRoute = "2,5\n4,17\n21,23\n";

std::string Repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

class FailedMapLoad : public UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        m_archivePath = std::string(VNH_BUILD_DIR) + "/failed-map-" + std::to_string(getpid()) + ".zip";
        Key(VK_SPACE);
        Key(VK_SPACE);
    }

    void TearDown() override
    {
        UiFixture::TearDown();
        std::remove(m_archivePath.c_str());
    }

    // The game's archive entry by entry, the map of 128 cells per side replaced by mapText (left out when
    // empty), opened in place of the game's own.
    void OpenRepacked(const std::string& mapText)
    {
        ResourceArchive* archive = ResourceArchive::Instance();
        ASSERT_TRUE(archive->Open((std::string(VNH_RUN_DIR) + "/vnh.dll").c_str()));
        const std::string map = ReadEntry("map128.vnh");
        m_grid = map.substr(0, map.find('W'));
        std::ifstream manifest(std::string(VNH_SOURCE_DIR) + "/assets/manifest.txt");
        ZipBytes zip;
        for (std::string name; std::getline(manifest, name);) {
            if (name == "map128.vnh") {
                if (!mapText.empty())
                    zip.Add(name, mapText, true);
                continue;
            }
            const std::string bytes = ReadEntry(name);
            zip.Add(name, bytes, bytes.size() > 64);
        }
        WriteBytes(m_archivePath, zip.Finish());
        ASSERT_TRUE(archive->Open(m_archivePath.c_str()));
    }

    static std::string ReadEntry(const std::string& name)
    {
        u32 size = 0;
        const u8* data = ResourceArchive::Instance()->GetFile(name.c_str(), &size);
        EXPECT_NE(data, nullptr) << name;
        return data ? std::string(reinterpret_cast<const char*>(data), size) : std::string();
    }

    // The good map's grid with Red's and Blue's routes.
    std::string MapWith(const std::string& red, const std::string& blue = kBlueRoute) const
    {
        return m_grid + "W\nR\n" + red + "B\n" + blue + "G\nY\n";
    }

    // Single Player without recording, then the frames of a whole loading.
    void StartSinglePlayer()
    {
        Click(2);
        ClickBox(60, DXUT_CONTROL_RADIOBUTTON);
        Click(44);
        for (int frame = 0; frame < kLoadingFrames && (ui->m_loading || !g_gameLoaded); ++frame)
            Frame();
    }

    std::wstring Notice() const
    {
        CDXUTStatic* line = static_cast<CDXUTStatic*>(ui->GetControl(kLoadingText, DXUT_CONTROL_STATIC));
        return line && line->GetVisible() ? line->GetText() : L"";
    }

    std::string m_archivePath;
    std::string m_grid;
};

TEST_F(FailedMapLoad, AMapThatCannotBeUsedBringsBackTheTitleWithTheReason)
{
    // The good map's text is read by the first repack; each case then builds on its grid.
    OpenRepacked("");
    struct Case { const char* what; std::string map; const wchar_t* reason; } cases[] = {
        { "missing", "", L"is missing" },
        { "no points for Red", MapWith(""), L"no route points for Red" },
        { "a point outside the grid", MapWith(kRedRoute + "5,128\n"), L"outside the 128 cell grid" },
        { "more points than the grid's side", MapWith(Repeated("125,122\n", 129)), L"129 route points" },
        { "a route four times the side long", MapWith(Repeated("125,122\n2,4\n", 3)), L"route runs" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenRepacked(c.map);
        StartSinglePlayer();
        EXPECT_FALSE(ui->m_loading);
        EXPECT_FALSE(g_gameLoaded) << "no empty world is played";
        EXPECT_EQ(ui->GetCurrentScreenId(), int(UIState::kTitleScreen));
        EXPECT_TRUE(App::Instance()->m_players.empty());
        EXPECT_FALSE(World::Exists()) << "what the loading made is gone";
        const std::wstring notice = Notice();
        EXPECT_EQ(notice.rfind(L"The map could not be loaded: ", 0), 0u) << std::string(notice.begin(), notice.end());
        EXPECT_NE(notice.find(c.reason), std::wstring::npos) << std::string(notice.begin(), notice.end());
        EXPECT_TRUE(Enabled(2, DXUT_CONTROL_BUTTON)) << "another game can be started";
    }

    OpenRepacked(MapWith(kRedRoute));
    StartSinglePlayer();
    EXPECT_TRUE(g_gameLoaded) << "a good map after the broken ones plays";
    EXPECT_EQ(App::Instance()->m_players.size(), 2u);
}

}
