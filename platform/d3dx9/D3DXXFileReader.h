#pragma once
// The reader of text .x files ("xof 0303txt 0032", also 0302 and 64-bit floats): frames with their matrices,
// meshes with normals, texture coordinates, vertex colours and materials (texture file names included),
// animation sets with rotation, scale, position and matrix keys, and the tick rate. Template declarations and
// unknown objects are skipped. Anything malformed fails the whole read; nothing is read past the given size.
//
// Rotation keys are stored w, x, y, z, the quaternion whose D3DXMatrixRotationQuaternion is the frame's
// rotation. Matrix keys are split into scale, rotation and translation keys at the same times.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "d3d9/D3D9Structs.h"
#include "d3dx9/D3DXAnimationSet.h"
#include "d3dx9/D3DXMath.h"
#include "d3dx9/D3DXXFileTokenizer.h"

struct XFileMaterial {
    D3DMATERIAL9 material = {};
    std::string textureFilename;   // empty: untextured
};

// A mesh as the file has it: polygons over positions, normals indexed by their own polygons.
struct XFileMesh {
    std::string name;
    std::vector<D3DXVECTOR3> positions;
    std::vector<std::vector<DWORD>> faces;
    std::vector<D3DXVECTOR3> normals;
    std::vector<std::vector<DWORD>> normalFaces;   // one per face with as many corners, or none
    std::vector<D3DXVECTOR2> textureCoords;        // one per position, or none
    std::vector<D3DCOLORVALUE> vertexColors;       // one per position, or none
    std::vector<DWORD> faceMaterials;              // one per face (short lists are filled up), or none
    std::vector<XFileMaterial> materials;
};

struct XFileFrame {
    std::string name;   // empty: the file gives none
    D3DXMATRIX transform = D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    std::vector<XFileMesh> meshes;
    std::vector<XFileFrame> children;
};

struct XFileAnimationSet {
    std::string name;
    std::vector<KeyframedAnimation> animations;   // rest poses left at identity
};

// A whole file: top-level frames in file order (a top-level mesh comes wrapped in an unnamed frame),
// animation sets in file order and the tick rate (4800 when the file gives none).
struct XFileScene {
    std::vector<XFileFrame> frames;
    std::vector<XFileAnimationSet> sets;
    double ticksPerSecond = 4800.0;
};

class XFileReader
{
public:
    // Reads size bytes of .x text into scene; false, with scene unspecified, when they are not a valid file.
    static bool Read(const void* data, size_t size, XFileScene* scene);

private:
    XFileReader(const char* text, size_t size) : m_tokens(text, size) {}

    bool ReadScene(XFileScene* scene);
    bool ReadObjectStart(std::string* name);
    bool ReadReference(std::string* name);
    bool SkipObject();
    bool ReadFrame(XFileFrame* frame, int depth);
    bool ReadMatrix(D3DXMATRIX* matrix);
    bool ReadVector(D3DXVECTOR3* vector);
    bool ReadColor(D3DCOLORVALUE* color, bool withAlpha);
    bool ReadFaces(unsigned vertexCount, std::vector<std::vector<DWORD>>* faces);
    bool ReadMesh(XFileMesh* mesh);
    bool ReadMeshChild(const std::string& kind, XFileMesh* mesh);
    bool ReadNormals(XFileMesh* mesh);
    bool ReadTextureCoords(XFileMesh* mesh);
    bool ReadVertexColors(XFileMesh* mesh);
    bool ReadMaterialList(XFileMesh* mesh);
    bool ReadMaterial(XFileMaterial* material);
    bool ReadTextureFilename(std::string* name);
    bool ReadTicksPerSecond(double* ticksPerSecond);
    bool ReadAnimationSet(XFileAnimationSet* set);
    bool ReadAnimation(KeyframedAnimation* animation);
    bool ReadAnimationKey(KeyframedAnimation* animation);
    bool ReadListCount(unsigned* count);
    bool CloseObject();
    bool ValidMesh(const XFileMesh& mesh) const;

    XFileTokenizer m_tokens;
    std::map<std::string, XFileMaterial> m_namedMaterials;
};
