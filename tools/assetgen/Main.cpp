// assetgen: writes the game's generated assets.
//   assetgen archive DIR          every generated archive entry into DIR
//   assetgen run DIR              the generated files of the run folder's Assets/ under DIR
//   assetgen check MANIFEST DIR   fails unless DIR holds exactly the entries MANIFEST lists

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include "tools/assetgen/EffectPainter.h"
#include "tools/assetgen/Files.h"
#include "tools/assetgen/HeightMap.h"
#include "tools/assetgen/Lettering.h"
#include "tools/assetgen/ModelMaker.h"
#include "tools/assetgen/SchoolyardMap.h"
#include "tools/assetgen/ScreenPainter.h"
#include "tools/assetgen/SkinPainter.h"
#include "tools/assetgen/SoundMaker.h"
#include "tools/assetgen/TerrainPainter.h"

namespace
{
const int kMapSizes[] = { 64, 128, 256 };
const int kPlayedMapSize = 128;
const float kEffectPeak = 0.98f;   // the effects are heard from 20 units and more: loud
const float kMusicPeak = 0.7f;

// Each map is checked before it is written, so an unplayable one ends the run with its problems
// named. Sizes handled earlier in the loop are already on disk by then.
void MakeMaps(const std::string& dir)
{
    for (int n : kMapSizes)
    {
        SchoolyardMap map(n);
        std::string problems = map.Problems();
        if (!problems.empty())
            Die("map" + std::to_string(n) + ".vnh is not playable: " + problems);
        WriteTextOrDie(dir + "/map" + std::to_string(n) + ".vnh", map.FileText());
    }
}

// The terrain and both minimaps are painted from one map object, so they show the same layout.
void MakeImages(const std::string& dir)
{
    SchoolyardMap map(kPlayedMapSize);
    TerrainPainter terrain(map);
    terrain.Terrain().SavePng(dir + "/terrain.png");
    terrain.Minimap(false).SavePng(dir + "/minimap.png");
    terrain.Minimap(true).SavePng(dir + "/minimap_flip.png");

    // Declared before the painter that is given it, so it is also destroyed after it.
    Lettering lettering("Comic Neue:bold");
    ScreenPainter screens(lettering);
    screens.StudioLogo().SaveJpg(dir + "/hvtsilverlogo.jpg", 92);
    screens.PublisherLogo().SavePng(dir + "/vessik.png");
    screens.Title().SavePng(dir + "/title1024x768.png");
    screens.HudBands().SavePng(dir + "/hudblack1280x1024.png");
    const struct { ScreenPainter::IconKind kind; const char* name; } icons[] = {
        { ScreenPainter::kConnected, "connected" }, { ScreenPainter::kLagging, "lag" },
        { ScreenPainter::kDisconnected, "disconnected" },
    };
    // Colours 0 to 3 become p1 to p4 in the file names: kLagging with colour 0 is saved as
    // lagp1.png. Three kinds give twelve files.
    for (const auto& icon : icons)
        for (int colour = 0; colour < 4; ++colour)
            screens.StatusIcon(icon.kind, colour).SavePng(dir + "/" + icon.name + "p" + std::to_string(colour + 1) + ".png");

    EffectPainter::ToonRamp().SaveBmp24(dir + "/toon.bmp");
    EffectPainter::DustCloud().SaveDds(dir + "/dustcloud.dds");
    EffectPainter::Sparkle().SavePng(dir + "/sparkle.png");
}

void MakeSounds(const std::string& dir)
{
    WriteFileOrDie(dir + "/bigboom2.wav", SoundMaker::WaveFile(SoundMaker::Boom(), kEffectPeak));
    WriteFileOrDie(dir + "/firework.wav", SoundMaker::WaveFile(SoundMaker::Firework(), kEffectPeak));
}

void MakeRunFolder(const std::string& dir)
{
    SkinPainter::Skin().SaveDds(dir + "/Assets/UI/DXUTControls.dds");
    WriteFileOrDie(dir + "/Assets/xmap128.tga", FlatHeightMap(kPlayedMapSize));
    WriteFileOrDie(dir + "/Assets/Music/schoolyard.wav", SoundMaker::WaveFile(SoundMaker::SchoolyardTune(), kMusicPeak));
}

// Compares names in both directions and reports every difference before returning, rather than
// stopping at the first. Contents are not looked at, and a subfolder counts as one entry, by its
// own name.
int CheckAgainstManifest(const std::string& manifestPath, const std::string& dir)
{
    std::ifstream manifest(manifestPath);
    if (!manifest)
        Die("cannot read " + manifestPath);
    // Sets drop repeated manifest lines and give the reports a sorted order. A line must equal the
    // file name exactly, so a trailing space makes a mismatch.
    std::set<std::string> listed, present;
    for (std::string line; std::getline(manifest, line);)
        if (!line.empty())
            listed.insert(line);
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        present.insert(entry.path().filename().string());
    int faults = 0;
    // The comma joins the count to the message, so both depend on the if without braces.
    for (const std::string& name : listed)
        if (!present.count(name))
            std::fprintf(stderr, "assetgen: %s is listed but was not made\n", name.c_str()), ++faults;
    for (const std::string& name : present)
        if (!listed.count(name))
            std::fprintf(stderr, "assetgen: %s was made but is not listed\n", name.c_str()), ++faults;
    // The count is reduced to 0 or 1 because an exit status commonly keeps just its low eight
    // bits: 256 faults would otherwise read as success.
    return faults ? 1 : 0;
}

// Status 2 sets a wrong command line apart from the 1 of a failed check.
int Usage()
{
    std::fprintf(stderr, "usage: assetgen archive DIR | assetgen run DIR | assetgen check MANIFEST DIR\n");
    return 2;
}
}

// argc counts the program's name, so a mode with one argument has 3. The count is tested first in
// each condition, which keeps argv[1] from being read when it is absent; a known mode with the
// wrong number of arguments falls through to the usage text.
int main(int argc, char** argv)
{
    if (argc == 3 && !std::strcmp(argv[1], "archive"))
    {
        MakeMaps(argv[2]);
        MakeImages(argv[2]);
        MakeSounds(argv[2]);
        ModelMaker::MakeAll(argv[2]);
        return 0;
    }
    if (argc == 3 && !std::strcmp(argv[1], "run"))
    {
        MakeRunFolder(argv[2]);
        return 0;
    }
    if (argc == 4 && !std::strcmp(argv[1], "check"))
        return CheckAgainstManifest(argv[2], argv[3]);
    return Usage();
}
