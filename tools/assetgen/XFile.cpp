/*
 * Turns a frame tree and its animations into the text form of the DirectX .x format. WriteXFile
 * writes the header, walks the frames recursively, each with its mesh and materials, and ends with
 * the tick rate and the animation sets. The Write helpers append to one string, so call order is
 * file order. Animations refer to frames by name, so the names in both must agree.
 */
#include "tools/assetgen/XFile.h"

#include <cstdio>
#include <cstring>

namespace
{
std::string Number(float v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", double(v));
    // No "-0.000000": the text of a value should not depend on the sign of a rounding residue.
    if (!std::strcmp(text, "-0.000000"))
        return "0.000000";
    return text;
}

// Sixteen values row by row, without a terminator, because frames and animation keys close the
// matrix differently.
std::string Matrix(const Mat4& m)
{
    std::string text;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            text += Number(m.m[r][c]) + (r == 3 && c == 3 ? "" : ",");
    return text;
}

// Writes count items, each made by item(i), separated by "," and closed by ";".
template <typename Item>
void List(std::string& out, const std::string& indent, size_t count, Item item)
{
    // An empty list writes nothing, not even the closing semicolon.
    for (size_t i = 0; i < count; ++i)
        out += indent + item(i) + (i + 1 < count ? ",\n" : ";\n");
}

void WriteMaterial(std::string& out, const XMaterial& material)
{
    const Colour& c = material.diffuse;
    out += "   Material {\n    " + Number(c.r) + ";" + Number(c.g) + ";" + Number(c.b) + ";" + Number(c.a) + ";;\n";
    // Specular power, then the specular and emissive colours, all zero.
    out += "    0.000000;\n    0.000000;0.000000;0.000000;;\n    0.000000;0.000000;0.000000;;\n";
    if (!material.texture.empty())
        out += "    TextureFilename {\n     \"" + material.texture + "\";\n    }\n";
    out += "   }\n";
}

void WriteMesh(std::string& out, const std::string& name, const XMesh& mesh)
{
    // Three indices make a face; an incomplete last triple is dropped.
    size_t faces = mesh.indices.size() / 3;
    auto vector = [](const Vec3& v) { return Number(v.x) + ";" + Number(v.y) + ";" + Number(v.z) + ";"; };
    auto face = [&](size_t i) {
        return "3;" + std::to_string(mesh.indices[i * 3]) + "," + std::to_string(mesh.indices[i * 3 + 1]) + "," +
               std::to_string(mesh.indices[i * 3 + 2]) + ";";
    };
    out += " Mesh " + name + "Mesh {\n  " + std::to_string(mesh.positions.size()) + ";\n";
    List(out, "  ", mesh.positions.size(), [&](size_t i) { return vector(mesh.positions[i]); });
    out += "  " + std::to_string(faces) + ";\n";
    List(out, "  ", faces, face);
    out += "  MeshNormals {\n   " + std::to_string(mesh.normals.size()) + ";\n";
    List(out, "   ", mesh.normals.size(), [&](size_t i) { return vector(mesh.normals[i]); });
    out += "   " + std::to_string(faces) + ";\n";
    // Normals reuse the faces of the positions, so normal i must belong to vertex i.
    List(out, "   ", faces, face);
    out += "  }\n  MeshTextureCoords {\n   " + std::to_string(mesh.u.size()) + ";\n";
    // v is read with u's count, so it must be at least as long.
    List(out, "   ", mesh.u.size(), [&](size_t i) { return Number(mesh.u[i]) + ";" + Number(mesh.v[i]) + ";"; });
    out += "  }\n  MeshMaterialList {\n   " + std::to_string(mesh.materials.size()) + ";\n   " + std::to_string(faces) + ";\n";
    // faceMaterials needs an entry for each face.
    List(out, "   ", faces, [&](size_t i) { return std::to_string(mesh.faceMaterials[i]); });
    for (const XMaterial& material : mesh.materials)
        WriteMaterial(out, material);
    out += "  }\n }\n";
}

void WriteFrame(std::string& out, const XFrame& frame)
{
    out += "Frame " + frame.name + " {\n FrameTransformMatrix {\n  " + Matrix(frame.transform) + ";;\n }\n";
    // A frame without indices is written as a bare transform node.
    if (!frame.mesh.indices.empty())
        WriteMesh(out, frame.name, frame.mesh);
    // Children go inside the parent's braces, which makes their transforms relative to it.
    for (const XFrame& child : frame.children)
        WriteFrame(out, child);
    out += "}\n";
}

void WriteSet(std::string& out, const XAnimationSet& set)
{
    // Key type 4 means a whole matrix, hence the count of 16 values in each key.
    const int kMatrixKey = 4;
    out += "AnimationSet " + set.name + " {\n";
    for (const XAnimation& animation : set.animations)
    {
        out += " Animation {\n  {" + animation.frame + "}\n  AnimationKey {\n   " + std::to_string(kMatrixKey) + ";\n   " +
               std::to_string(animation.keys.size()) + ";\n";
        // A comma after the closing semicolons parts the keys; the last key has a third semicolon
        // instead, which ends the list.
        for (size_t i = 0; i < animation.keys.size(); ++i)
            out += "   " + std::to_string(animation.keys[i].tick) + ";16;" + Matrix(animation.keys[i].matrix) +
                   (i + 1 < animation.keys.size() ? ";;,\n" : ";;;\n");
        out += "  }\n }\n";
    }
    out += "}\n";
}
}

std::string WriteXFile(const XFrame& root, const std::vector<XAnimationSet>& sets, u32 ticksPerSecond)
{
    std::string out = "xof 0303txt 0032\n\n";
    WriteFrame(out, root);
    // The tick rate has meaning only for animations, so a still model omits it.
    if (!sets.empty())
        out += "\nAnimTicksPerSecond {\n " + std::to_string(ticksPerSecond) + ";\n}\n";
    for (const XAnimationSet& set : sets)
        WriteSet(out, set);
    return out;
}
