#include "tests/assets/BuiltAssets.h"
#include "tests/assets/XText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace {

// Where each model's lowest point lies in model units, so that the object neither floats nor sinks:
// the origin stands at the type's height above the ground and the model is scaled by the type's scale.
const float kSquareStep = 0.01f;

struct ModelCase
{
    std::string file;
    float lowest;
    bool toon, animated;
};

std::vector<ModelCase> Cases()
{
    std::vector<ModelCase> cases = {
        { "colorbox.x", 0, false, false }, { "box.x", 0, false, false },       { "castle.x", 0, true, false },
        { "sphere.x", -0.25f, false, false }, { "tree.x", 0, false, false },   { "ball.x", -2.5f, false, false },
        { "cone.x", -1.0f, false, false }, { "helmet.x", -1.25f, true, false }, { "bully.x", -5, true, true },
        { "1stgrader.x", -1.0f / 0.03f, true, true }, { "2ndgrader.x", 0, true, true }, { "3rdgrader.x", -5, true, true },
    };
    const char* const colours[] = { "red", "blue", "green", "yellow" };
    for (int team = 0; team < 4; ++team) {
        for (const char* kind : { "flag", "tower", "slowtower", "splashtower", "wall" })
            cases.push_back({ std::string(kind) + colours[team] + ".x", 0, false, false });
        // Each colour's route square stands a step above the one before: two routes over a cell never share a
        // depth.
        cases.push_back({ std::string("square") + colours[team] + ".x", kSquareStep * float(team), false, false });
    }
    return cases;
}

// Twice the signed volume sum and the edge balance of a mesh: a closed solid wound clockwise from outside
// (Direct3D's front faces, left-handed) has (b - a) x (c - a) pointing out of every face, so a positive volume,
// and each edge a -> b is met by an edge b -> a.
std::pair<double, int> VolumeAndOpenEdges(const xtext::Mesh& mesh)
{
    typedef std::tuple<long, long, long> Key;
    auto key = [&](int index) {
        const xtext::Vec& p = mesh.positions.at(size_t(index));
        return Key{ std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4) };
    };
    std::map<std::pair<Key, Key>, int> edges;
    double volume = 0;
    for (size_t f = 0; f + 2 < mesh.indices.size(); f += 3) {
        const int corners[3] = { mesh.indices[f], mesh.indices[f + 1], mesh.indices[f + 2] };
        const xtext::Vec &a = mesh.positions.at(size_t(corners[0])), &b = mesh.positions.at(size_t(corners[1])),
                         &c = mesh.positions.at(size_t(corners[2]));
        volume += a.x * (double(b.y) * c.z - double(b.z) * c.y) - a.y * (double(b.x) * c.z - double(b.z) * c.x) +
                  a.z * (double(b.x) * c.y - double(b.y) * c.x);
        for (int k = 0; k < 3; ++k) {
            const Key from = key(corners[k]), to = key(corners[(k + 1) % 3]);
            if (from != to)
                ++edges[{ from, to }], --edges[{ to, from }];
        }
    }
    int open = 0;
    for (const auto& edge : edges)
        open += std::abs(edge.second);
    return { volume, open };
}

TEST(ModelAssets, EveryMeshIsAClosedOutwardSolidWithMaterials)
{
    for (const ModelCase& model : Cases()) {
        const std::string text = built::Entry(model.file);
        ASSERT_EQ(text.substr(0, 16), "xof 0303txt 0032") << model.file;
        const xtext::Model parsed = xtext::ReadModel(text);
        ASSERT_FALSE(parsed.frames.empty()) << model.file;
        for (const xtext::Frame& frame : parsed.frames) {
            if (!frame.hasMesh)
                continue;
            const xtext::Mesh& mesh = frame.mesh;
            const auto [volume, open] = VolumeAndOpenEdges(mesh);
            EXPECT_GT(volume, 0) << model.file << " " << frame.name;
            EXPECT_EQ(open, 0) << model.file << " " << frame.name;
            // A mesh without materials draws nothing; every face needs one.
            ASSERT_FALSE(mesh.textures.empty()) << model.file << " " << frame.name;
            ASSERT_EQ(mesh.faceMaterials.size(), mesh.indices.size() / 3) << model.file;
            for (int material : mesh.faceMaterials)
                ASSERT_LT(size_t(material), mesh.textures.size()) << model.file;
            // Unlit models take their colour from the texture alone; toon models ignore textures.
            for (const std::string& texture : mesh.textures) {
                if (model.toon)
                    EXPECT_TRUE(texture.empty()) << model.file;
                else
                    EXPECT_TRUE(built::Archive().Contains(texture.c_str())) << model.file << " " << texture;
            }
        }
    }
}

// Each material of a mesh is a draw call in every pass and each break in its faces another: a material no face
// uses, or one whose faces are split, costs draws that change nothing on the screen.
TEST(ModelAssets, EveryMaterialIsUsedByOneRunOfFaces)
{
    for (const ModelCase& model : Cases())
        for (const xtext::Frame& frame : xtext::ReadModel(built::Entry(model.file)).frames) {
            const std::vector<int>& materials = frame.mesh.faceMaterials;
            if (!frame.hasMesh || materials.empty())
                continue;
            size_t runs = 1;
            for (size_t f = 1; f < materials.size(); ++f)
                runs += materials[f] != materials[f - 1];
            std::vector<int> used(materials);
            std::sort(used.begin(), used.end());
            used.erase(std::unique(used.begin(), used.end()), used.end());
            EXPECT_EQ(runs, used.size()) << model.file << " " << frame.name;
            EXPECT_EQ(used.size(), frame.mesh.textures.size()) << model.file << " " << frame.name;
        }
}

TEST(ModelAssets, ModelsStandOnTheGround)
{
    for (const ModelCase& model : Cases()) {
        const xtext::Model parsed = xtext::ReadModel(built::Entry(model.file));
        // Unanimated models are drawn with each frame's own matrix, never chained: so they keep one plain frame.
        if (!model.animated) {
            EXPECT_EQ(parsed.frames.size(), 1u) << model.file;
            EXPECT_TRUE(parsed.frames.at(0).local.IsIdentity()) << model.file;
        }
        float lowest = 1e9f;
        for (const xtext::Frame& frame : parsed.frames)
            for (const xtext::Vec& p : frame.mesh.positions)
                lowest = std::min(lowest, frame.combined.Apply(p).y);
        EXPECT_NEAR(lowest, model.lowest, std::fabs(model.lowest) * 0.01f + kSquareStep * 0.4f) << model.file;
    }
}

// The one castle stands for every player: none of its colours is near a team's colour.
TEST(ModelAssets, TheCastleCarriesNoTeamColour)
{
    const xtext::Vec teams[] = { { 0.898f, 0.224f, 0.208f }, { 0.118f, 0.435f, 0.851f }, { 0.180f, 0.678f, 0.227f },
                                 { 0.957f, 0.761f, 0.051f } };
    const float kNear = 0.3f;
    for (const xtext::Frame& frame : xtext::ReadModel(built::Entry("castle.x")).frames)
        for (const xtext::Vec& colour : frame.mesh.colours)
            for (const xtext::Vec& team : teams)
                EXPECT_GT(std::hypot(colour.x - team.x, colour.y - team.y, colour.z - team.z), kNear)
                    << colour.x << ", " << colour.y << ", " << colour.z;
}

// A tree brings its shadow along when it is moved: the model has a flat part on the ground under its crown.
TEST(ModelAssets, TheTreeCarriesItsOwnShadow)
{
    const float kFlat = 0.05f, kUnderTheCrown = 0.7f;
    float widestFlat = 0;
    for (const xtext::Frame& frame : xtext::ReadModel(built::Entry("tree.x")).frames)
        for (size_t face = 0; face + 2 < frame.mesh.indices.size(); face += 3) {
            float reach = 0, highest = 0;
            for (size_t k = 0; k < 3; ++k) {
                const xtext::Vec& p = frame.mesh.positions.at(size_t(frame.mesh.indices[face + k]));
                highest = std::max(highest, p.y);
                reach = std::max(reach, std::hypot(p.x, p.z));
            }
            if (highest < kFlat)
                widestFlat = std::max(widestFlat, reach);
        }
    EXPECT_GE(widestFlat, kUnderTheCrown);
}

// The lowest point of the model with every frame a set animates placed by its key'th key; frames come after
// their parents.
float PosedLowest(const xtext::Model& model, const xtext::AnimationSet& set, size_t key)
{
    std::vector<xtext::Matrix> combined(model.frames.size());
    float lowest = 1e9f;
    for (size_t i = 0; i < model.frames.size(); ++i) {
        const xtext::Frame& frame = model.frames[i];
        const auto keys = set.keys.find(frame.name);
        const xtext::Matrix local = keys != set.keys.end() ? keys->second.at(key).second : frame.local;
        combined[i] = frame.parent < 0 ? local : local.Then(combined[size_t(frame.parent)]);
        for (const xtext::Vec& p : frame.mesh.positions)
            lowest = std::min(lowest, combined[i].Apply(p).y);
    }
    return lowest;
}

// Whatever a character does, nothing of it goes into the ground, and it never hangs above it: a foot, or the
// back it lies on, touches the ground in every key.
TEST(ModelAssets, CharactersRestOnTheGroundInEveryKey)
{
    for (const ModelCase& model : Cases()) {
        if (!model.animated)
            continue;
        const xtext::Model parsed = xtext::ReadModel(built::Entry(model.file));
        const float tolerance = std::fabs(model.lowest) * 0.001f + 0.001f;
        for (const xtext::AnimationSet& set : parsed.sets) {
            ASSERT_FALSE(set.keys.empty()) << model.file << " " << set.name;
            for (size_t key = 0; key < set.keys.begin()->second.size(); ++key)
                EXPECT_NEAR(PosedLowest(parsed, set, key), model.lowest, tolerance) << model.file << " " << set.name << " key " << key;
        }
    }
}

TEST(ModelAssets, CharactersCarryWalkAttackHitAndLastSets)
{
    for (const ModelCase& model : Cases()) {
        const xtext::Model parsed = xtext::ReadModel(built::Entry(model.file));
        if (!model.animated) {
            EXPECT_TRUE(parsed.sets.empty()) << model.file;
            continue;
        }
        std::map<std::string, int> frameNames;
        for (const xtext::Frame& frame : parsed.frames)
            ++frameNames[frame.name];
        for (const auto& name : frameNames)
            EXPECT_EQ(name.second, 1) << model.file << ": frames are bound to animations by name: " << name.first;
        ASSERT_EQ(parsed.sets.size(), 4u) << model.file;
        for (const xtext::AnimationSet& set : parsed.sets) {
            ASSERT_FALSE(set.keys.empty()) << model.file << " " << set.name;
            for (const auto& [frame, keys] : set.keys) {
                EXPECT_EQ(frameNames.count(frame), 1u) << model.file << " " << set.name << " " << frame;
                ASSERT_GE(keys.size(), 2u) << model.file << " " << set.name;
                // One-shots end at their period, so every set lasts a while.
                EXPECT_GT(keys.back().first, 0u) << model.file << " " << set.name;
            }
        }
        // The walk loops: it must end in the pose it starts with.
        for (const auto& [frame, keys] : parsed.sets[0].keys)
            for (int i = 0; i < 16; ++i)
                EXPECT_NEAR(keys.front().second.m[i], keys.back().second.m[i], 1e-3f) << model.file << " " << frame;
    }
}

} // namespace
