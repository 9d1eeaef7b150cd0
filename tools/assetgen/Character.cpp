#include "tools/assetgen/Character.h"

#include <cmath>
#include <map>
#include "tools/assetgen/Files.h"
#include "tools/assetgen/MeshBuilder.h"
#include "tools/assetgen/ModelMaker.h"

enum PaletteSlot { kSkin, kShirt, kTrousers, kShoes, kHair, kExtra, kEyes, kSlots };

// Sizes in world units, feet at y = 0.
struct BodyPlan
{
    std::string file;
    float originHeight;   // the world height of the object's origin above the feet
    float scale;          // the object's uniform scale
    float legLength, torsoLength, torsoDepth, shoulderHalf, hipHalf, headRadius, armLength, limbRadius;
    Colour palette[kSlots];
    bool backpack, cap, sweatband, ball, bully;
    float walkPeriod;
};

namespace
{
const u32 kTicksPerSecond = 4800;
const float kFootHeight = 0.07f;
const float kAttackPeriod = 0.6f, kHitPeriod = 0.4f, kDeathPeriod = 1.2f, kIdlePeriod = 2.0f;
// Sides and rings of the round parts. A character stands a few dozen pixels tall, where this few already read
// as round and a limb a few pixels wide as a plain box, and every triangle more is set up and rasterised again
// in both the shaded and the outline pass.
const int kBallRings = 4, kBallSegments = 5;
const int kHeadRings = 4, kHeadSegments = 8;
const int kHairRings = 2;
const int kDiamondRings = 2, kDiamondSegments = 4;   // an eight-sided diamond: the eyes and fists
// A square limb as wide as a round one of the radius looks, a little less than its diameter.
const float kLimbBoxHalf = 0.9f;
// A forearm or shin against the limb above it: a shade wider, so that the upper limb's shell ends inside it
// rather than as a black band at the elbow or knee.
const float kLowerLimbWidening = 1.12f;
// The torso's joint above the hips, and the bottom of the trousers and the waist in the torso's space.
const float kTorsoRise = 0.06f, kSeat = -0.18f, kWaist = 0.02f;
const char* const kLimbs[] = { "Root", "Hips", "Torso", "Head", "ArmL_U", "ArmL_L", "ArmR_U", "ArmR_L",
                               "LegL_U", "LegL_L", "LegR_U", "LegR_L" };

float HipHeight(const BodyPlan& plan)
{
    return plan.legLength + kFootHeight;
}

// The frame's mesh from builder (world units in the frame's own space), taken into model units.
XFrame Part(const BodyPlan& plan, const std::string& name, Vec3 restWorld, MeshBuilder builder)
{
    XFrame frame;
    frame.name = name;
    frame.transform = Mat4::Translation(restWorld * (1 / plan.scale));
    if (!builder.Empty())
    {
        builder.ToModelSpace({ 0, 0, 0 }, { plan.scale, plan.scale, plan.scale });
        frame.mesh = ModelMaker::ToonMesh(builder, std::vector<Colour>(plan.palette, plan.palette + kSlots));
    }
    return frame;
}

// The head with its face and hair in one mesh, so that it is one frame and one outline draw.
MeshBuilder HeadMesh(const BodyPlan& plan)
{
    MeshBuilder head;
    // The chin rests on the shoulders: no neck to draw.
    float r = plan.headRadius, y = r;
    head.AddEllipsoid({ 0, y, 0 }, { r, r * 1.02f, r * 0.95f }, kHeadRings, kHeadSegments, kSkin);
    for (float side : { -1.0f, 1.0f })
        head.AddEllipsoid({ side * r * 0.38f, y + r * 0.12f, -r * 0.84f }, { r * 0.12f, r * 0.17f, r * 0.1f },
                          kDiamondRings, kDiamondSegments, kEyes);
    head.AddBox({ -r * 0.25f, y - r * 0.5f, -r * 0.9f }, { r * 0.25f, y - r * 0.42f, -r * 0.6f }, kEyes);   // the grin
    if (plan.sweatband)
        head.AddCylinder({ 0, y + r * 0.3f, 0 }, r * 1.02f, r * 0.98f, r * 0.22f, kHeadSegments, kExtra);
    head.AddDome({ 0, y + r * 0.15f, r * 0.05f }, { r * 1.06f, r * 0.95f, r * 1.04f }, kHairRings, kHeadSegments, kHair);
    if (plan.cap)
        head.AddBox({ -r * 0.7f, y + r * 0.2f, -r * 1.6f }, { r * 0.7f, y + r * 0.3f, -r * 0.5f }, kHair);   // the peak
    return head;
}

// A limb hanging from its joint, a box as thick as the radius says, with a fist at its end when endRadius is
// given.
MeshBuilder LimbMesh(float length, float radius, int colour, float endRadius)
{
    MeshBuilder limb;
    const float half = radius * kLimbBoxHalf;
    limb.AddBox({ -half, -length, -half }, { half, 0, half }, colour);
    if (endRadius > 0)
        limb.AddEllipsoid({ 0, -length, 0 }, { endRadius, endRadius, endRadius }, kDiamondRings, kDiamondSegments, colour);
    return limb;
}

MeshBuilder ShinMesh(const BodyPlan& plan)
{
    float half = plan.legLength / 2, r = plan.limbRadius;
    MeshBuilder shin = LimbMesh(half, r * kLowerLimbWidening, kTrousers, 0);
    // The shoe points forward, along -z.
    shin.AddBox({ -r * 1.2f, -half - kFootHeight, -r * 2.6f }, { r * 1.2f, -half + 0.0f, r * 1.1f }, kShoes);
    return shin;
}

// The upper arm hangs from the shoulder; the forearm, with the fist and any ball it holds, from the elbow.
XFrame Arm(const BodyPlan& plan, const std::string& side, float x)
{
    float half = plan.armLength / 2, r = plan.limbRadius * (plan.bully ? 1.25f : 0.85f);
    XFrame upper = Part(plan, "Arm" + side + "_U", { x, plan.torsoLength - r, 0 }, LimbMesh(half, r, kShirt, 0));
    float fist = plan.bully ? r * 1.6f : r * 1.15f;
    MeshBuilder forearm = LimbMesh(half, r * kLowerLimbWidening, kSkin, fist);
    if (plan.ball && side == "R")
        forearm.AddEllipsoid({ 0, -half - fist * 0.6f, -fist * 1.2f }, { 0.11f, 0.11f, 0.11f }, kBallRings,
                             kBallSegments, kExtra);
    upper.children.push_back(Part(plan, "Arm" + side + "_L", { 0, -half, 0 }, forearm));
    return upper;
}

XFrame Leg(const BodyPlan& plan, const std::string& side, float x)
{
    float half = plan.legLength / 2;
    XFrame upper = Part(plan, "Leg" + side + "_U", { x, 0, 0 }, LimbMesh(half, plan.limbRadius, kTrousers, 0));
    upper.children.push_back(Part(plan, "Leg" + side + "_L", { 0, -half, 0 }, ShinMesh(plan)));
    return upper;
}

// An eased 0..1 over 0..1.
float Ease(float t)
{
    t = std::fmin(1, std::fmax(0, t));
    return t * t * (3 - 2 * t);
}

// Linear interpolation through (time, value) pairs, times as fractions of the set.
float Track(std::initializer_list<std::pair<float, float>> points, float t)
{
    auto previous = *points.begin();
    for (const auto& point : points)
    {
        if (t <= point.first)
            return point.first <= previous.first
                       ? point.second
                       : previous.second + (point.second - previous.second) * Ease((t - previous.first) / (point.first - previous.first));
        previous = point;
    }
    return previous.second;
}

void CollectRests(const XFrame& frame, std::map<std::string, Vec3>& rests)
{
    rests[frame.name] = { frame.transform.m[3][0], frame.transform.m[3][1], frame.transform.m[3][2] };
    for (const XFrame& child : frame.children)
        CollectRests(child, rests);
}

// The lowest model-unit y of the frame's meshes and its children's, each frame placed by its pose in locals.
float LowestPoint(const XFrame& frame, const Mat4& parent, const std::map<std::string, Mat4>& locals)
{
    auto posed = locals.find(frame.name);
    Mat4 combined = (posed != locals.end() ? posed->second : frame.transform).Then(parent);
    float lowest = HUGE_VALF;
    for (const Vec3& p : frame.mesh.positions)
        lowest = std::fmin(lowest, combined.Point(p).y);
    for (const XFrame& child : frame.children)
        lowest = std::fmin(lowest, LowestPoint(child, combined, locals));
    return lowest;
}

Character::LimbPose Walk(const BodyPlan& plan, const std::string& limb, float t)
{
    float phase = 2 * float(M_PI) * t;
    float swing = std::sin(phase), stride = plan.bully ? 24.0f : 30.0f;
    if (limb == "Root")
        return { Mat4::RotationZ(plan.bully ? 4 * swing : 0), {} };
    if (limb == "LegL_U" || limb == "LegR_U")
        return { Mat4::RotationX((limb == "LegL_U" ? 1 : -1) * stride * swing), {} };
    if (limb == "LegL_L" || limb == "LegR_L")
    {
        // The knee bends while its leg swings forward, so that the foot clears the ground; a knee bent behind a
        // straight leg would dip the toe below the sole of the foot that carries the weight.
        float lift = limb == "LegL_L" ? swing : -swing;
        return { Mat4::RotationX(-25 * std::fmax(0.0f, lift)), {} };
    }
    if (limb == "ArmL_U" || limb == "ArmR_U")
        return { Mat4::RotationX((limb == "ArmL_U" ? -1 : 1) * 25 * swing), {} };
    if (limb == "ArmL_L" || limb == "ArmR_L")
        return { Mat4::RotationX(15), {} };
    return { {}, {} };
}

Character::LimbPose Attack(const BodyPlan& plan, const std::string& limb, float t)
{
    if (plan.bully)
    {
        // Pull back, then a straight punch forward.
        if (limb == "ArmR_U")
            return { Mat4::RotationX(Track({ { 0, 0 }, { 0.3f, -30 }, { 0.5f, 90 }, { 0.7f, 85 }, { 1, 0 } }, t)), {} };
        if (limb == "ArmR_L")
            return { Mat4::RotationX(Track({ { 0, 0 }, { 0.3f, 110 }, { 0.5f, 0 }, { 1, 0 } }, t)), {} };
        if (limb == "Torso")
            return { Mat4::RotationY(Track({ { 0, 0 }, { 0.3f, 25 }, { 0.5f, -20 }, { 1, 0 } }, t)), {} };
        return { {}, {} };
    }
    // Wind up over the shoulder, then throw forward.
    if (limb == "ArmR_U")
        return { Mat4::RotationX(Track({ { 0, 0 }, { 0.35f, -160 }, { 0.55f, 70 }, { 0.7f, 40 }, { 1, 0 } }, t)), {} };
    if (limb == "ArmR_L")
        return { Mat4::RotationX(Track({ { 0, 0 }, { 0.35f, 50 }, { 0.55f, 0 }, { 1, 0 } }, t)), {} };
    if (limb == "Torso")
        return { Mat4::RotationY(Track({ { 0, 0 }, { 0.35f, 25 }, { 0.55f, -25 }, { 1, 0 } }, t)), {} };
    if (limb == "ArmL_U")
        return { Mat4::RotationX(Track({ { 0, 0 }, { 0.35f, 40 }, { 0.55f, -20 }, { 1, 0 } }, t)), {} };
    return { {}, {} };
}

Character::LimbPose Hit(const BodyPlan&, const std::string& limb, float t)
{
    float recoil = Track({ { 0, 0 }, { 0.25f, 1 }, { 1, 0 } }, t);
    if (limb == "Torso")
        return { Mat4::RotationX(15 * recoil), {} };
    if (limb == "Head")
        return { Mat4::RotationX(12 * recoil), {} };
    if (limb == "ArmL_U" || limb == "ArmR_U")
        return { Mat4::RotationZ((limb == "ArmL_U" ? 1 : -1) * 30 * recoil), {} };
    if (limb == "Root")
        return { {}, { 0, 0, 0.06f * recoil } };
    return { {}, {} };
}

Character::LimbPose Death(const BodyPlan&, const std::string& limb, float t)
{
    // Tip over backwards and come to rest lying on the back; the grounding of every key lowers the body.
    float fall = Track({ { 0, 0 }, { 0.15f, 0.05f }, { 0.7f, 1 }, { 1, 1 } }, t);
    if (limb == "Root")
        return { Mat4::RotationX(90 * fall), {} };
    if (limb == "ArmL_U" || limb == "ArmR_U")
        return { Mat4::RotationZ((limb == "ArmL_U" ? 1 : -1) * 70 * fall), {} };
    if (limb == "LegL_U" || limb == "LegR_U")
    {
        // The legs part and the feet roll outwards, as they fall lying down, rather than stand up toes skywards.
        float outwards = limb == "LegL_U" ? 1 : -1;
        return { Mat4::RotationY(-outwards * 60 * fall).Then(Mat4::RotationZ(outwards * 12 * fall)), {} };
    }
    if (limb == "Head")
        return { Mat4::RotationX(-20 * fall), {} };
    return { {}, {} };
}

Character::LimbPose Idle(const BodyPlan&, const std::string& limb, float t)
{
    // Arms crossed over the chest, breathing; one forearm sits a little higher than the other.
    float breath = std::sin(2 * float(M_PI) * t);
    if (limb == "Torso")
        return { Mat4::RotationX(2 * breath), {} };
    if (limb == "ArmL_U")
        return { Mat4::RotationX(35).Then(Mat4::RotationZ(-8)), {} };
    if (limb == "ArmR_U")
        return { Mat4::RotationX(45).Then(Mat4::RotationZ(8)), {} };
    if (limb == "ArmL_L")
        return { Mat4::RotationX(95).Then(Mat4::RotationY(70)), {} };
    if (limb == "ArmR_L")
        return { Mat4::RotationX(95).Then(Mat4::RotationY(-70)), {} };
    return { {}, {} };
}
}

XFrame Character::Skeleton(const BodyPlan& plan)
{
    XFrame root = Part(plan, "Root", { 0, HipHeight(plan) - plan.originHeight, 0 }, {});
    XFrame hips = Part(plan, "Hips", { 0, 0, 0 }, {});

    // The trunk is one solid from the seat of the trousers to the shoulders, painted in two colours: parts stacked
    // on one another each bring a shell of their own, which shows as a black band where they meet.
    MeshBuilder trunk;
    float w = plan.shoulderHalf, d = plan.torsoDepth * 0.55f;
    const std::vector<float> cuts[3] = { { -w, w }, { kSeat, kWaist, plan.torsoLength }, { -d, d } };
    trunk.AddCutBox(cuts, [](const Vec3& centre) { return centre.y < kWaist ? kTrousers : kShirt; });
    if (plan.backpack)
        trunk.AddBox({ -w * 0.8f, plan.torsoLength * 0.15f, d - 0.02f }, { w * 0.8f, plan.torsoLength * 0.95f, d + 0.2f }, kExtra);
    XFrame torso = Part(plan, "Torso", { 0, kTorsoRise, 0 }, trunk);
    torso.children.push_back(Part(plan, "Head", { 0, plan.torsoLength, 0 }, HeadMesh(plan)));
    torso.children.push_back(Arm(plan, "L", w + plan.limbRadius));
    torso.children.push_back(Arm(plan, "R", -w - plan.limbRadius));
    hips.children.push_back(torso);
    hips.children.push_back(Leg(plan, "L", plan.hipHalf));
    hips.children.push_back(Leg(plan, "R", -plan.hipHalf));
    root.children.push_back(hips);
    return root;
}

XAnimationSet Character::Sample(const std::string& name, const BodyPlan& plan, const XFrame& skeleton, float period,
                                int keys, const PoseFunction& pose)
{
    std::map<std::string, Vec3> rests;
    CollectRests(skeleton, rests);
    XAnimationSet set;
    set.name = name;
    for (const char* limb : kLimbs)
        set.animations.push_back({ limb, {} });
    for (int k = 0; k <= keys; ++k)
    {
        float t = float(k) / keys;
        std::map<std::string, Mat4> locals;
        for (const char* limb : kLimbs)
        {
            LimbPose limbPose = pose(limb, t);
            locals[limb] = limbPose.turn.Then(Mat4::Translation(rests[limb] + limbPose.shift * (1 / plan.scale)));
        }
        // Whatever the limbs do, the body is raised or lowered until its lowest point rests on the ground.
        float above = LowestPoint(skeleton, Mat4(), locals) * plan.scale + plan.originHeight;
        locals["Root"] = locals["Root"].Then(Mat4::Translation({ 0, -above / plan.scale, 0 }));
        u32 tick = u32(std::lround(t * period * kTicksPerSecond));
        for (XAnimation& animation : set.animations)
            animation.keys.push_back({ tick, locals[animation.frame] });
    }
    return set;
}

std::vector<XAnimationSet> Character::Animations(const BodyPlan& plan, const XFrame& skeleton)
{
    using namespace std::placeholders;
    std::vector<XAnimationSet> sets;
    sets.push_back(Sample("Walk", plan, skeleton, plan.walkPeriod, 16, std::bind(Walk, plan, _1, _2)));
    sets.push_back(Sample("Attack", plan, skeleton, kAttackPeriod, 24, std::bind(Attack, plan, _1, _2)));
    sets.push_back(Sample("Hit", plan, skeleton, kHitPeriod, 8, std::bind(Hit, plan, _1, _2)));
    if (plan.bully)
        sets.push_back(Sample("Idle", plan, skeleton, kIdlePeriod, 16, std::bind(Idle, plan, _1, _2)));
    else
        sets.push_back(Sample("Die", plan, skeleton, kDeathPeriod, 12, std::bind(Death, plan, _1, _2)));
    return sets;
}

void Character::MakeAll(const std::string& dir)
{
    const Colour skin = Rgb(0xF1C27D), eyes = Rgb(0x1E1E28);
    // Grade clothing is deliberately not a team colour: orange, purple, brown, and the bully in white.
    const BodyPlan plans[] = {
        { "1stgrader", 1.0f, 0.03f, 0.5f, 0.42f, 0.26f, 0.2f, 0.1f, 0.27f, 0.5f, 0.07f,
          { skin, Rgb(0xFF8C1A), Rgb(0x2F5FA8), Rgb(0xE53935), Rgb(0x6B3E26), Rgb(0x2EAD8A), eyes }, true, false, false, false, false, 1.0f },
        { "2ndgrader", 0.0f, 0.1f, 0.78f, 0.52f, 0.26f, 0.22f, 0.11f, 0.23f, 0.66f, 0.075f,
          { skin, Rgb(0x8E44AD), Rgb(0xF5F5F0), Rgb(0x26A69A), Rgb(0x2B2B2B), Rgb(0xE53935), eyes }, false, false, true, false, false, 0.8f },
        { "3rdgrader", 0.1f, 0.02f, 0.9f, 0.62f, 0.3f, 0.25f, 0.12f, 0.24f, 0.8f, 0.085f,
          { skin, Rgb(0x8D5A2B), Rgb(0x37474F), Rgb(0xF5F5F0), Rgb(0xC8862B), Rgb(0xE53935), eyes }, false, false, false, true, false, 0.9f },
        { "bully", 0.1f, 0.02f, 1.05f, 0.95f, 0.45f, 0.62f, 0.2f, 0.28f, 1.0f, 0.12f,
          { Rgb(0xE0A878), Rgb(0xF5F5F0), Rgb(0x3B4A6B), Rgb(0x2B2B2B), Rgb(0x222222), Rgb(0x222222), eyes }, false, true, false, false, true, 1.2f },
    };
    for (const BodyPlan& plan : plans)
    {
        XFrame skeleton = Skeleton(plan);
        WriteTextOrDie(dir + "/" + plan.file + ".x", WriteXFile(skeleton, Animations(plan, skeleton), kTicksPerSecond));
    }
}
