#include "tools/assetgen/ModelMaker.h"

#include <algorithm>
#include <cmath>

#include "tools/assetgen/BrickPanel.h"
#include "tools/assetgen/Character.h"
#include "tools/assetgen/Files.h"
#include "tools/assetgen/SwatchAtlas.h"

namespace
{
const char* const kTeamNames[4] = { "red", "blue", "green", "yellow" };
const Colour kTeamColours[4] = { Rgb(0xE53935), Rgb(0x1E6FD9), Rgb(0x2EAD3A), Rgb(0xF4C20D) };
const Colour kStone = Rgb(0xA7A9B0), kDarkStone = Rgb(0x6E7078), kWood = Rgb(0x8B5A2B), kWhite = Rgb(0xF5F5F0);

// Colour slots of the team-coloured models: slot 0 always holds the team colour.
enum { kTeam = 0 };

// The outline pass draws a tower or route square again scaled up about its origin and raised, so a
// part's black copy sits higher the higher the part stands: a part must stand taller than that rise at its
// foot, or its copy hides it. These are the rises (world units) per unit of height and at the ground.
const float kTowerShellRise = 0.04f, kBoxShellRise = 0.08f, kShellLift = 0.1f;

// A part from foot up to at least the shell's rise there: the shortest that still shows.
float ShowingTop(float foot, float risePerUnit, float wanted)
{
    return foot + std::max(wanted, kShellLift + risePerUnit * foot + 0.02f);
}

// A wall fills its cell short of the neighbours' outlines and is drawn four times as tall as it is built.
const float kWallHalf = 0.49f, kWallHeight = 1.0f, kWallCapFoot = 0.85f;
// The wall's palette slot of its bricks' faces (the mortar's swatch, under the painted bricks); the next slot
// is the bricks' own colour.
const int kWallBricks = 1;
const Vec3 kWallScale = { 1, 4, 1 };

const float kSquareStep = 0.01f, kSquareMargin = 0.06f;
// A route square is a light tint of its team colour: the path shows without hiding the children on it.
const float kSquareLightening = 0.35f;
const float kTreeShadowLift = 0.01f, kTreeShadowRadius = 0.85f;
const Colour kTreeShadow = Rgb(0x8CA878);
// The castle stands for every player: stone, wood and a slate roof, no team's colour.
const Colour kSlateRoof = Rgb(0x55606E);
}

XMesh ModelMaker::UnlitMesh(const MeshBuilder& builder, const std::string& texture, const UvRule& uv)
{
    XMesh mesh;
    mesh.materials.push_back({ Rgb(0xFFFFFF), texture });
    // A vertex shared by faces of two colours would need two swatches: give every face its own corners.
    for (const MeshFace& face : builder.Faces())
    {
        for (int index : { face.a, face.b, face.c })
        {
            const MeshVertex& vertex = builder.Vertices()[index];
            float u, v;
            if (uv)
                uv(face.colour, vertex, u, v);
            else
                SwatchAtlas::Uv(face.colour, vertex.normal, u, v);
            mesh.indices.push_back(int(mesh.positions.size()));
            mesh.positions.push_back(vertex.position);
            mesh.normals.push_back(vertex.normal);
            mesh.u.push_back(u);
            mesh.v.push_back(v);
        }
        mesh.faceMaterials.push_back(0);
    }
    return mesh;
}

// The material of each palette slot the builder's faces use, in slot order, one material per distinct colour:
// every material is a draw call per pass, so unused slots and repeated colours get none.
std::vector<int> ModelMaker::ToonMaterials(const MeshBuilder& builder, const std::vector<Colour>& palette,
                                           std::vector<XMaterial>& materials)
{
    std::vector<bool> used(palette.size(), false);
    for (const MeshFace& face : builder.Faces())
        used[size_t(face.colour)] = true;
    std::vector<int> materialOfSlot(palette.size(), -1);
    for (size_t slot = 0; slot < palette.size(); ++slot)
    {
        if (!used[slot])
            continue;
        const Colour& c = palette[slot];
        auto sameColour = [&](const XMaterial& m) {
            return m.diffuse.r == c.r && m.diffuse.g == c.g && m.diffuse.b == c.b && m.diffuse.a == c.a;
        };
        auto found = std::find_if(materials.begin(), materials.end(), sameColour);
        materialOfSlot[slot] = int(found - materials.begin());
        if (found == materials.end())
            materials.push_back({ c, "" });
    }
    return materialOfSlot;
}

XMesh ModelMaker::ToonMesh(const MeshBuilder& builder, const std::vector<Colour>& palette)
{
    XMesh mesh;
    const std::vector<int> materialOfSlot = ToonMaterials(builder, palette, mesh.materials);
    for (const MeshVertex& vertex : builder.Vertices())
    {
        mesh.positions.push_back(vertex.position);
        mesh.normals.push_back(vertex.normal);
        mesh.u.push_back(0);
        mesh.v.push_back(0);
    }
    // Faces grouped by material, in building order within each, so that a material draws as one run of indices.
    std::vector<MeshFace> faces = builder.Faces();
    for (MeshFace& face : faces)
        face.colour = materialOfSlot[size_t(face.colour)];
    std::stable_sort(faces.begin(), faces.end(), [](const MeshFace& a, const MeshFace& b) { return a.colour < b.colour; });
    for (const MeshFace& face : faces)
    {
        mesh.indices.insert(mesh.indices.end(), { face.a, face.b, face.c });
        mesh.faceMaterials.push_back(face.colour);
    }
    return mesh;
}

void ModelMaker::SaveStatic(const std::string& dir, const std::string& name, MeshBuilder builder, Placement placement,
                            const std::vector<Colour>& palette, bool toon)
{
    builder.ToModelSpace({ 0, placement.height, 0 }, placement.scale);
    SaveFrame(dir, name, toon ? ToonMesh(builder, palette) : UnlitMesh(builder, name + ".png"));
    if (!toon)
        SwatchAtlas::Paint(palette).SavePng(dir + "/" + name + ".png");
}

void ModelMaker::SaveFrame(const std::string& dir, const std::string& name, const XMesh& mesh)
{
    // Unanimated models keep one frame with the identity: their frames' matrices are never chained.
    XFrame frame;
    frame.name = "Model";
    frame.mesh = mesh;
    WriteTextOrDie(dir + "/" + name + ".x", WriteXFile(frame, {}, 0));
}

void ModelMaker::SaveWall(const std::string& dir, const std::string& name, Colour teamColour)
{
    const std::vector<Colour> palette = { teamColour, Rgb(0xD8CCB0), Rgb(0xB5553A) };
    MeshBuilder builder = Wall();
    builder.ToModelSpace({ 0, 0, 0 }, kWallScale);
    const float capFoot = kWallCapFoot / kWallScale.y;
    auto bricks = [capFoot](int colour, const MeshVertex& vertex, float& u, float& v) {
        const Vec3& p = vertex.position;
        const Vec3& n = vertex.normal;
        if (colour != kWallBricks || std::fabs(n.y) > 0.5f)   // the cap, and the foot in mortar
            return SwatchAtlas::Uv(colour, n, u, v);
        const float across = std::fabs(n.x) >= std::fabs(n.z) ? p.z : p.x;
        BrickPanel::Uv(n, (across + kWallHalf) / (2 * kWallHalf), p.y / capFoot, u, v);
    };
    SaveFrame(dir, name, UnlitMesh(builder, name + ".png", bricks));
    Image atlas = SwatchAtlas::Paint(palette);
    BrickPanel::Paint(atlas, palette[kWallBricks], palette[kWallBricks + 1]);
    atlas.SavePng(dir + "/" + name + ".png");
}

MeshBuilder ModelMaker::Boxes(bool coloured)
{
    // The colour box is a cube of eight coloured octants, the plain box a cardboard crate taped round its
    // middle and over its lid: each one box with painted patches.
    MeshBuilder builder;
    if (!coloured)
    {
        const float tapeHalf = 0.06f;
        const std::vector<float> cuts[3] = { { -0.5f, -tapeHalf, tapeHalf, 0.5f },
                                             { 0, 0.5f - tapeHalf, 0.5f + tapeHalf, 1 },
                                             { -0.5f, 0.5f } };
        builder.AddCutBox(cuts, [tapeHalf](const Vec3& p) {
            return std::fabs(p.x) < tapeHalf || std::fabs(p.y - 0.5f) < tapeHalf ? 1 : 0;
        });
        return builder;
    }
    const std::vector<float> cuts[3] = { { -0.5f, 0, 0.5f }, { 0, 0.5f, 1 }, { -0.5f, 0, 0.5f } };
    builder.AddCutBox(cuts, [](const Vec3& p) { return (p.x > 0 ? 1 : 0) | (p.y > 0.5f ? 2 : 0) | (p.z > 0 ? 4 : 0); });
    return builder;
}

MeshBuilder ModelMaker::Castle()
{
    enum { kWalls, kRoof, kDoor, kPennant, kTrim };
    MeshBuilder builder;
    const float half = 1.55f, thick = 0.3f, wallHeight = 1.6f;
    // Curtain walls with a gate on each side, since one model serves both corners unrotated.
    for (int side = 0; side < 4; ++side)
    {
        builder.SetPlacement(Mat4::RotationY(90.0f * side));
        builder.AddBox({ -half, 0, -half }, { half, wallHeight, -half + thick }, kWalls);
        for (float x = -half + 0.1f; x < half - 0.2f; x += 0.5f)
            builder.AddBox({ x, wallHeight, -half }, { x + 0.25f, wallHeight + 0.25f, -half + thick }, kWalls);
        builder.AddBox({ -0.35f, 0, -half - 0.05f }, { 0.35f, 1.0f, -half + thick + 0.05f }, kDoor);
        builder.AddBox({ -0.45f, 1.0f, -half - 0.06f }, { 0.45f, 1.12f, -half + thick + 0.06f }, kTrim);
    }
    builder.SetPlacement({});
    for (float x : { -half, half })
        for (float z : { -half, half })
        {
            builder.AddCylinder({ x, 0, z }, 0.45f, 0.42f, 2.6f, 10, kWalls);
            builder.AddCylinder({ x, 2.6f, z }, 0.55f, 0, 1.0f, 10, kRoof);
        }
    builder.AddBox({ -0.8f, 0, -0.8f }, { 0.8f, 3.2f, 0.8f }, kWalls);
    builder.AddCylinder({ 0, 3.2f, 0 }, 1.05f, 0, 1.2f, 4, kRoof);
    builder.AddCylinder({ 0, 4.2f, 0 }, 0.03f, 0.03f, 0.8f, 6, kTrim);
    builder.AddBox({ 0.03f, 4.6f, -0.03f }, { 0.5f, 4.95f, 0.03f }, kPennant);
    return builder;
}

MeshBuilder ModelMaker::Projectile()
{
    MeshBuilder builder;
    builder.AddEllipsoid({ 0, 0, 0 }, { 0.125f, 0.125f, 0.125f }, 8, 12, 0);
    builder.AddCylinder({ 0, -0.025f, 0 }, 0.128f, 0.128f, 0.05f, 12, 1);
    return builder;
}

MeshBuilder ModelMaker::Tree()
{
    MeshBuilder builder;
    builder.AddCylinder({ 0, 0, 0 }, 0.14f, 0.1f, 1.3f, 6, 0);
    builder.AddEllipsoid({ 0, 1.45f, 0 }, { 0.8f, 0.6f, 0.8f }, 5, 8, 1);
    builder.AddEllipsoid({ 0.15f, 1.95f, -0.1f }, { 0.58f, 0.45f, 0.58f }, 5, 8, 2);
    builder.AddEllipsoid({ -0.05f, 2.35f, 0.05f }, { 0.32f, 0.28f, 0.32f }, 4, 7, 1);
    // The tree's shadow is its own, so that it goes where the tree is moved; it lies just above the ground.
    builder.AddCylinder({ 0, kTreeShadowLift, 0 }, kTreeShadowRadius, kTreeShadowRadius, 0.01f, 12, 3);
    return builder;
}

// Each colour's square stands a little higher than the one before, so that two routes over one cell never
// share a depth; a margin keeps neighbouring squares apart, so that a route reads as a row of crisp tiles.
MeshBuilder ModelMaker::Square(int team)
{
    MeshBuilder builder;
    const float foot = kSquareStep * float(team), half = 0.5f - kSquareMargin;
    builder.AddBox({ -half, foot, -half }, { half, ShowingTop(foot, kBoxShellRise, 0.02f), half }, kTeam);
    return builder;
}

MeshBuilder ModelMaker::Flag()
{
    // The pole stands on the origin, the axis the flag spins about; the pennant is a slab, since a
    // one-sided quad would show the outline shell from behind.
    MeshBuilder builder;
    builder.AddCylinder({ 0, 0, 0 }, 0.2f, 0.2f, 0.06f, 10, 2);
    builder.AddCylinder({ 0, 0.06f, 0 }, 0.04f, 0.04f, 2.24f, 6, 1);
    builder.AddBox({ 0.04f, 1.7f, -0.03f }, { 0.84f, 2.2f, 0.03f }, kTeam);
    builder.AddEllipsoid({ 0, 2.33f, 0 }, { 0.06f, 0.06f, 0.06f }, 4, 6, 3);
    return builder;
}

MeshBuilder ModelMaker::AttackTower()
{
    MeshBuilder builder;
    // A tapering pillar with a tall team band, a platform and a team-coloured turret, one solid, and on top the
    // red ball it throws. The band is wide enough to tell the sides apart from the game's camera.
    enum { kPillar = 1, kPlatform, kBall };
    builder.AddLathe({ 0, 0, 0 }, { { 0.42f, 0, kPillar }, { 0.356f, 1.6f, kTeam }, { 0.386f, 1.6f, kTeam },
                                   { 0.35f, 2.5f, kTeam },
                                   { 0.35f, 2.8f, kTeam }, { 0.308f, 2.8f, kPillar }, { 0.302f, 2.95f, kPlatform },
                                   { 0.42f, 2.95f, kPlatform }, { 0.42f, 3.25f, kPlatform }, { 0.3f, 3.25f, kTeam },
                                   { 0.3f, 3.7f, kTeam } },
                     8);
    builder.AddEllipsoid({ 0, 3.84f, 0 }, { 0.17f, 0.17f, 0.17f }, 5, 8, kBall);
    return builder;
}

MeshBuilder ModelMaker::SlowTower()
{
    MeshBuilder builder;
    // A pillar with a tall team band carrying a tank of glue under a team-coloured lid, one solid, and the spout
    // the glue drips from.
    enum { kPillar = 1, kGlue, kSpout };
    builder.AddLathe({ 0, 0, 0 }, { { 0.34f, 0, kPillar }, { 0.34f, 1.3f, kTeam }, { 0.37f, 1.3f, kTeam },
                                   { 0.37f, 1.95f, kTeam }, { 0.34f, 1.95f, kPillar }, { 0.34f, 2.2f, kGlue },
                                   { 0.42f, 2.2f, kGlue }, { 0.42f, 2.95f, kTeam }, { 0.34f, 2.95f, kTeam },
                                   { 0.14f, 3.25f, kTeam } },
                     10);
    builder.AddBox({ 0.3f, 1.15f, -0.09f }, { 0.58f, ShowingTop(1.15f, kTowerShellRise, 0.12f), 0.09f }, kSpout);
    builder.AddBox({ 0.42f, 0.8f, -0.09f }, { 0.58f, 1.15f, 0.09f }, kSpout);
    return builder;
}

MeshBuilder ModelMaker::SplashTower()
{
    MeshBuilder builder;
    // A tapering pillar with a tall team band under a bucket filled to the brim, one solid: the water is the
    // bucket's top.
    enum { kPillar = 1, kBucket, kWater };
    builder.AddLathe({ 0, 0, 0 }, { { 0.36f, 0, kPillar }, { 0.317f, 1.4f, kTeam }, { 0.347f, 1.4f, kTeam },
                                   { 0.325f, 2.1f, kTeam },
                                   { 0.33f, 2.35f, kTeam }, { 0.288f, 2.35f, kPillar }, { 0.28f, 2.6f, kBucket },
                                   { 0.3f, 2.6f, kBucket }, { 0.44f, 3.1f, kWater }, { 0.47f, 3.2f, kWater } },
                     10);
    return builder;
}

MeshBuilder ModelMaker::Wall()
{
    // One closed box: bricks or a cap built as parts thinner than the outline shell grows would each show a
    // black copy of themselves, so the cap is a patch of the box and the bricks are painted on (SaveWall).
    MeshBuilder builder;
    const std::vector<float> cuts[3] = { { -kWallHalf, kWallHalf }, { 0, kWallCapFoot, kWallHeight }, { -kWallHalf, kWallHalf } };
    builder.AddCutBox(cuts, [](const Vec3& p) { return p.y > kWallCapFoot ? int(kTeam) : kWallBricks; });
    return builder;
}

MeshBuilder ModelMaker::Ball()
{
    // A beach ball: red and white wedges, centred on the origin 0.5 above the ground.
    MeshBuilder builder;
    builder.AddEllipsoid({ 0, 0.5f, 0 }, { 0.5f, 0.5f, 0.5f }, 8, 12, 0, [](int, int segment) { return (segment / 2) % 2; });
    return builder;
}

MeshBuilder ModelMaker::Cone()
{
    // A square foot under one striped cone.
    enum { kOrange, kStripe };
    MeshBuilder builder;
    builder.AddBox({ -0.3f, 0, -0.3f }, { 0.3f, 0.05f, 0.3f }, kOrange);
    builder.AddLathe({ 0, 0, 0 }, { { 0.25f, 0.05f, kOrange }, { 0.17f, 0.45f, kStripe }, { 0.13f, 0.6f, kOrange }, { 0, 1.0f, kOrange } }, 12);
    return builder;
}

MeshBuilder ModelMaker::Helmet()
{
    // A football helmet resting on its cheek guards: a round shell with a stripe over the crown and a cage of
    // bars before the face (-z), bars thick enough that their outline stays a rim beneath them.
    enum { kShell, kStripe, kMask };
    MeshBuilder builder;
    builder.AddDome({ 0, 0.15f, 0 }, { 0.44f, 0.5f, 0.5f }, 6, 14, kShell);
    builder.AddDome({ 0, 0.15f, 0 }, { 0.09f, 0.53f, 0.53f }, 6, 14, kStripe);
    for (float x : { -1.0f, 1.0f })
    {
        builder.AddBox({ x * 0.38f, 0, -0.3f }, { x * 0.46f, 0.3f, 0.1f }, kShell);        // cheek guards
        builder.AddBox({ x * 0.26f, 0.06f, -0.58f }, { x * 0.34f, 0.33f, -0.3f }, kMask);   // the cage's sides
    }
    for (float y : { 0.06f, 0.24f })
        builder.AddBox({ -0.34f, y, -0.6f }, { 0.34f, y + 0.09f, -0.5f }, kMask);
    builder.AddBox({ -0.05f, 0.06f, -0.6f }, { 0.05f, 0.33f, -0.5f }, kMask);
    return builder;
}

void ModelMaker::MakeAll(const std::string& dir)
{
    const Vec3 unit = { 1, 1, 1 };
    const std::vector<Colour> boxColours = { Rgb(0xE53935), Rgb(0x1E88E5), Rgb(0x43A047), Rgb(0xFDD835),
                                             Rgb(0x8E24AA), Rgb(0xFB8C00), Rgb(0x00ACC1), Rgb(0xF06292) };
    SaveStatic(dir, "colorbox", Boxes(true), { 0, unit }, boxColours, false);
    SaveStatic(dir, "box", Boxes(false), { 0, unit }, { Rgb(0xC8A46E), Rgb(0x8C6A3A) }, false);
    SaveStatic(dir, "castle", Castle(), { 0, { 5, 5, 5 } },
               { kStone, kSlateRoof, kWood, kWhite, kDarkStone }, true);
    SaveStatic(dir, "sphere", Projectile(), { 0, { 0.5f, 0.5f, 0.5f } }, { kWhite, Rgb(0xE53935) }, false);
    SaveStatic(dir, "tree", Tree(), { 0, unit }, { Rgb(0x7A5230), Rgb(0x3E8E41), Rgb(0x5DB35F), kTreeShadow }, false);
    SaveStatic(dir, "ball", Ball(), { 0.5f, { 0.2f, 0.2f, 0.2f } }, { Rgb(0xE53935), kWhite }, false);
    SaveStatic(dir, "cone", Cone(), { 0.5f, { 0.5f, 0.5f, 0.5f } }, { Rgb(0xFF7A1A), kWhite }, false);
    SaveStatic(dir, "helmet", Helmet(), { 0.5f, { 0.4f, 0.4f, 0.4f } },
               { Rgb(0x7B1F3A), Rgb(0xF2B705), Rgb(0x9A9AA2) }, true);
    for (int team = 0; team < 4; ++team)
    {
        const std::string colour = kTeamNames[team];
        const Colour teamColour = kTeamColours[team];
        SaveStatic(dir, "square" + colour, Square(team), { 0, unit }, { teamColour.Mix(kWhite, kSquareLightening) },
                   false);
        SaveStatic(dir, "flag" + colour, Flag(), { 0, unit }, { teamColour, kWhite, kDarkStone, Rgb(0xF2C14E) }, false);
        SaveStatic(dir, "tower" + colour, AttackTower(), { 0, { 1, 2, 1 } },
                   { teamColour, kStone, kDarkStone, Rgb(0xE53935) }, false);
        SaveStatic(dir, "slowtower" + colour, SlowTower(), { 0, { 1, 2, 1 } },
                   { teamColour, kStone, Rgb(0xF3EDD7), Rgb(0x707880) }, false);
        SaveStatic(dir, "splashtower" + colour, SplashTower(), { 0, { 1, 2, 1 } },
                   { teamColour, kStone, Rgb(0x8C6A3A), Rgb(0x4FC3F7) }, false);
        SaveWall(dir, "wall" + colour, teamColour);
    }
    Character::MakeAll(dir);
}
