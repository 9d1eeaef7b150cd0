#pragma once
// A model in the text .x format ("xof 0303txt 0032"): a frame hierarchy with meshes, materials and
// animation sets of matrix keys. Matrix keys carry rotation and position together and leave no doubt
// about quaternion order or sign.

#include <string>
#include <vector>
#include "core/Types.h"
#include "tools/assetgen/Colour.h"
#include "tools/assetgen/ModelMath.h"

struct XMaterial
{
    Colour diffuse;
    std::string texture;   // empty: untextured
};

struct XMesh
{
    std::vector<Vec3> positions, normals;
    std::vector<float> u, v;
    std::vector<int> indices;          // three per face
    std::vector<int> faceMaterials;    // one per face
    std::vector<XMaterial> materials;
};

struct XFrame
{
    std::string name;
    Mat4 transform;
    XMesh mesh;   // no faces: a frame without a mesh
    std::vector<XFrame> children;
};

struct XMatrixKey
{
    u32 tick;
    Mat4 matrix;
};

struct XAnimation
{
    std::string frame;
    std::vector<XMatrixKey> keys;
};

struct XAnimationSet
{
    std::string name;
    std::vector<XAnimation> animations;
};

// The file text: header, the root frame, then (when there are sets) the tick rate and the sets in order.
std::string WriteXFile(const XFrame& root, const std::vector<XAnimationSet>& sets, u32 ticksPerSecond);
