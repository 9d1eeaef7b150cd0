#pragma once
// The children and the bully: rigid-part hierarchies (a frame and a mesh per limb) facing -z, toon
// shaded, with four animation sets in this order: walk, attack, hit, and death (children) or idle (bully).

#include <functional>
#include <string>
#include <vector>
#include "tools/assetgen/Colour.h"
#include "tools/assetgen/ModelMath.h"
#include "tools/assetgen/XFile.h"

struct BodyPlan;

class Character
{
public:
    // Writes 1stgrader.x, 2ndgrader.x, 3rdgrader.x and bully.x into dir.
    static void MakeAll(const std::string& dir);

    // The pose of every animated limb at time t of a set: a turn and a shift of its rest place (world units).
    struct LimbPose
    {
        Mat4 turn;
        Vec3 shift;
    };
    typedef std::function<LimbPose(const std::string& limb, float t)> PoseFunction;

private:
    static XFrame Skeleton(const BodyPlan& plan);
    static std::vector<XAnimationSet> Animations(const BodyPlan& plan, const XFrame& skeleton);
    static XAnimationSet Sample(const std::string& name, const BodyPlan& plan, const XFrame& skeleton, float period,
                                int keys, const PoseFunction& pose);
};
