// vnh_contactsheet: every model of the built run folder, rendered through the game's renderer with its toon or
// fixed-function shading and its outline, every animation set of the animated models at four moments, and the
// interface images as the game loads them, written as PNG files for a look by eye.
//
//   vnh_contactsheet <run folder> <output folder> [model file ...]
//
// Model files named on the command line limit the model sheets to those models and leave out the game view.

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "scene/ObjectType.h"
#include "scene/ModelList.h"
#include "tools/contactsheet/ContactSheet.h"

namespace {

// The moments of an animation set that its sheet shows, as fractions of its period.
const float kMoments[] = { 0.0f, 0.25f, 0.5f, 0.75f };
constexpr int kMomentCount = int(sizeof kMoments / sizeof kMoments[0]);

// One type of each scenery model, and the first type of each group of four that the players' colours make.
const int kScenery[] = { kObjectColourBox, kObjectBox, kObjectCastle, kObjectProjectile, kObjectTree,
                         kObjectBall, kObjectCone, kObjectHelmet };
const int kTeamKinds[] = { kObjectRouteSquare, kObjectWaypointFlag, kObjectAttackTower, kObjectSlowTower,
                           kObjectSplashTower, kObjectWall };
const int kUnits[] = { kObjectBully, kObjectFirstGrader, kObjectSecondGrader, kObjectThirdGrader };

class SheetPlan
{
public:
    explicit SheetPlan(const std::set<std::string>& files) : m_files(files) {}

    // True when the command line names no models.
    bool Everything() const { return m_files.empty(); }

    // The tile, unless the command line names other models.
    void Add(std::vector<Tile>& tiles, const Tile& tile) const
    {
        if (m_files.empty() || m_files.count(ModelList::FileName(tile.type)))
            tiles.push_back(tile);
    }

    // Each type from the front, then from the rear.
    template <size_t n>
    std::vector<Tile> BothViews(const int (&types)[n]) const
    {
        std::vector<Tile> tiles;
        for (bool rear : { false, true })
            for (int type : types)
                Add(tiles, { type, rear, Tile::kRestPose, 0.0f });
        return tiles;
    }

    // A row per player colour of every team-coloured kind, seen from one side.
    std::vector<Tile> TeamColours(bool rear) const
    {
        std::vector<Tile> tiles;
        for (int colour = 0; colour < kColourCount; ++colour)
            for (int kind : kTeamKinds)
                Add(tiles, { kind + colour, rear, Tile::kRestPose, 0.0f });
        return tiles;
    }

    // A row per animation set of the type, at each moment.
    std::vector<Tile> Animations(int type, int sets) const
    {
        std::vector<Tile> tiles;
        for (int set = 0; set < sets; ++set)
            for (float moment : kMoments)
                Add(tiles, { type, false, set, moment });
        return tiles;
    }

private:
    std::set<std::string> m_files;
};

// The sheet's name for an animated model: its file name without ".x".
std::string AnimationSheetName(int type)
{
    const std::string file = ModelList::FileName(type);
    return "animation-" + file.substr(0, file.rfind('.'));
}

}

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <run folder> <output folder> [model file ...]\n", argv[0]);
        return 2;
    }
    // Failures are traced on the error stream; nothing may wait for a click.
    setenv("VNH_MESSAGE_BOX", "stderr", 0);
    setenv("ALSOFT_DRIVERS", "null", 0);
    const SheetPlan plan(std::set<std::string>(argv + 3, argv + argc));
    ContactSheet sheet(argv[1], argv[2]);
    std::string error;
    if (!sheet.Open(&error)) {
        std::fprintf(stderr, "contact sheet: %s\n", error.c_str());
        return 1;
    }
    bool ok = true;
    auto save = [&](const std::string& name, const std::vector<Tile>& tiles, int columns) {
        if (!tiles.empty())
            ok = sheet.SaveSheet(name, tiles, columns) && ok;
    };
    save("scenery", plan.BothViews(kScenery), int(sizeof kScenery / sizeof kScenery[0]) / 2);
    save("team-front", plan.TeamColours(false), int(sizeof kTeamKinds / sizeof kTeamKinds[0]));
    save("team-rear", plan.TeamColours(true), int(sizeof kTeamKinds / sizeof kTeamKinds[0]));
    save("units", plan.BothViews(kUnits), int(sizeof kUnits / sizeof kUnits[0]));
    for (int type : kUnits)
        save(AnimationSheetName(type), plan.Animations(type, sheet.AnimationSetCount(type)), kMomentCount);

    if (plan.Everything())
        ok = sheet.SaveGameView("game-view") && ok;
    ok = sheet.SaveRunFolderImage("Assets/UI/DXUTControls.dds", "skin") && ok;
    ok = sheet.SaveArchiveImage("minimap.png", "minimap") && ok;
    ok = sheet.SaveArchiveImage("minimap_flip.png", "minimap_flip") && ok;
    ok = sheet.SaveArchiveImage("title1024x768.png", "title") && ok;
    return ok ? 0 : 1;
}
