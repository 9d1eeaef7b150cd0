/*
 * Parses the objects of a text .x file by recursive descent over one token stream, straight into
 * an XFileScene. An object's reader is entered once its type name has been consumed, takes the
 * optional name and the opening brace through ReadObjectStart, and succeeds only after consuming
 * the closing brace, so its caller can go on with the next object. A false result passes straight
 * up and ends the read. Named materials are collected in a map as they are read, and material
 * lists look their references up there, so a material has to come before its first use.
 */
#include "d3dx9/D3DXXFileReader.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

typedef XFileTokenizer Tok;

const size_t kHeaderSize = 16;
// Bounds the recursion of ReadFrame, and with it the stack a deeply nested file can use.
const int kMaxFrameDepth = 128;
const unsigned kMinCorners = 3;
// Types 3 and 4 are both read as matrix keys. 4 is also the highest type accepted, so
// ReadAnimationKey uses kMatrixKey as its limit.
const unsigned kRotationKey = 0, kScaleKey = 1, kPositionKey = 2, kMatrixKey = 4, kOldMatrixKey = 3;

// Ignores case, so "frame" and "Frame" name the same object type.
bool Is(const std::string& text, const char* name)
{
    return strcasecmp(text.c_str(), name) == 0;
}

// "xof 0302" or "xof 0303", then "txt ", then "0032" or "0064".
bool ValidHeader(const char* text, size_t size)
{
    // The comparisons below read fixed offsets up to byte 15, so the size has to be checked first.
    if (size < kHeaderSize)
        return false;
    bool version = std::memcmp(text, "xof 0302", 8) == 0 || std::memcmp(text, "xof 0303", 8) == 0;
    bool format = std::memcmp(text + 8, "txt ", 4) == 0;
    bool floats = std::memcmp(text + 12, "0032", 4) == 0 || std::memcmp(text + 12, "0064", 4) == 0;
    return version && format && floats;
}

// A matrix key as scale, rotation and translation; a matrix without an inverse keeps its row lengths as the scale.
void SplitMatrix(const D3DXMATRIX& m, D3DXVECTOR3* scale, D3DXQUATERNION* rotation, D3DXVECTOR3* translation)
{
    if (SUCCEEDED(D3DXMatrixDecompose(scale, rotation, translation, &m)))
        return;
    // The outputs are all set again here, whatever the failed call left in them. Rows (2, 0, 0),
    // (0, 3, 0), (0, 0, 0) give the scale (2, 3, 0) with no rotation.
    for (int row = 0; row < 3; ++row) {
        D3DXVECTOR3 axis(m.m[row][0], m.m[row][1], m.m[row][2]);
        (&scale->x)[row] = D3DXVec3Length(&axis);
    }
    *rotation = D3DXQUATERNION(0.0f, 0.0f, 0.0f, 1.0f);
    *translation = D3DXVECTOR3(m._41, m._42, m._43);
}

// The sort is stable, so keys with equal times stay in file order. Keys from several AnimationKey
// objects are appended to the same lists, which is why they may be out of order.
template <class Key>
void SortByTime(std::vector<Key>& keys)
{
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.Time < b.Time; });
}

}

bool XFileReader::Read(const void* data, size_t size, XFileScene* scene)
{
    const char* text = static_cast<const char*>(data);
    if (!text || !scene || !ValidHeader(text, size))
        return false;
    *scene = XFileScene();
    // A new reader for each call means named materials do not carry over from one file to the
    // next.
    XFileReader reader(text + kHeaderSize, size - kHeaderSize);
    return reader.ReadScene(scene);
}

// The end of the data is a success only here, between top-level objects; inside an object it fails
// the read.
bool XFileReader::ReadScene(XFileScene* scene)
{
    for (;;) {
        m_tokens.SkipSeparators();
        Tok::Token token = m_tokens.Next();
        if (token.kind == Tok::kEnd)
            return true;
        if (token.kind != Tok::kName)
            return false;
        bool ok;
        if (Is(token.text, "Frame")) {
            scene->frames.emplace_back();
            ok = ReadFrame(&scene->frames.back(), 0);
        } else if (Is(token.text, "Mesh")) {
            scene->frames.emplace_back();
            scene->frames.back().meshes.emplace_back();
            ok = ReadMesh(&scene->frames.back().meshes.back());
        } else if (Is(token.text, "Material")) {
            // The local object is dropped, but ReadMaterial keeps a copy under its name for meshes
            // that refer to it later.
            XFileMaterial material;
            ok = ReadMaterial(&material);
        } else if (Is(token.text, "AnimationSet")) {
            scene->sets.emplace_back();
            ok = ReadAnimationSet(&scene->sets.back());
        } else if (Is(token.text, "AnimTicksPerSecond")) {
            ok = ReadTicksPerSecond(&scene->ticksPerSecond);
        } else {
            ok = SkipObject();
        }
        if (!ok)
            return false;
    }
}

// Accepts a name, a GUID, both or neither before the opening brace. A null name discards the text,
// and an object without a name leaves *name as it was.
bool XFileReader::ReadObjectStart(std::string* name)
{
    if (m_tokens.Peek().kind == Tok::kName) {
        std::string text = m_tokens.Next().text;
        if (name)
            *name = text;
    }
    if (m_tokens.Peek().kind == Tok::kGuid)
        m_tokens.Next();
    return m_tokens.Expect(Tok::kOpenBrace);
}

// A reference by GUID alone succeeds but leaves *name unchanged, so callers that need a name must
// check for it.
bool XFileReader::ReadReference(std::string* name)
{
    // The opening brace is consumed; a reference is a name, a GUID, or both.
    if (m_tokens.Peek().kind == Tok::kName)
        *name = m_tokens.Next().text;
    if (m_tokens.Peek().kind == Tok::kGuid)
        m_tokens.Next();
    return m_tokens.Expect(Tok::kCloseBrace);
}

bool XFileReader::SkipObject()
{
    if (!ReadObjectStart(nullptr))
        return false;
    // Depth starts at 1 because ReadObjectStart has consumed the opening brace. For "{ a { b } }"
    // it goes 1, 2, 1, 0 and the loop stops just after the outer closing brace.
    for (int depth = 1; depth > 0;) {
        Tok::Kind kind = m_tokens.Next().kind;
        if (kind == Tok::kEnd || kind == Tok::kInvalid)
            return false;
        if (kind == Tok::kOpenBrace)
            ++depth;
        else if (kind == Tok::kCloseBrace)
            --depth;
    }
    return true;
}

// The clamp comes before the cast to unsigned: 0x100000000 bytes left would otherwise become a
// limit of 0. A count of 0 is accepted here, and callers decide whether an empty list is valid.
bool XFileReader::ReadListCount(unsigned* count)
{
    // Every entry takes at least one byte, so a count beyond the bytes left is a lie, not an allocation to make.
    return m_tokens.ReadCount(unsigned(std::min<size_t>(m_tokens.Remaining(), 0xFFFFFFFFu)), count);
}

bool XFileReader::CloseObject()
{
    return m_tokens.Expect(Tok::kCloseBrace);
}

bool XFileReader::ReadFrame(XFileFrame* frame, int depth)
{
    // Top-level frames have depth 0, so 128 nested levels are read and a frame at depth 128 fails.
    if (depth >= kMaxFrameDepth || !ReadObjectStart(&frame->name))
        return false;
    for (;;) {
        m_tokens.SkipSeparators();
        Tok::Token token = m_tokens.Next();
        bool ok;
        if (token.kind == Tok::kCloseBrace)
            return true;
        if (token.kind == Tok::kOpenBrace) {
            // References inside a frame are checked for form and then dropped.
            std::string ignored;
            ok = ReadReference(&ignored);
        } else if (token.kind != Tok::kName) {
            return false;
        } else if (Is(token.text, "FrameTransformMatrix")) {
            ok = ReadObjectStart(nullptr) && ReadMatrix(&frame->transform) && CloseObject();
        } else if (Is(token.text, "Frame")) {
            frame->children.emplace_back();
            // The pointer to the new child stays valid during the call, because the nested read
            // appends only to the child's own lists.
            ok = ReadFrame(&frame->children.back(), depth + 1);
        } else if (Is(token.text, "Mesh")) {
            frame->meshes.emplace_back();
            ok = ReadMesh(&frame->meshes.back());
        } else {
            ok = SkipObject();
        }
        if (!ok)
            return false;
    }
}

bool XFileReader::ReadMatrix(D3DXMATRIX* matrix)
{
    // The file lists the matrix row by row: value 6 goes to m[1][2], and values 12 to 14 are the
    // translation.
    for (int i = 0; i < 16; ++i)
        if (!m_tokens.ReadFloat(&matrix->m[i / 4][i % 4]))
            return false;
    return true;
}

bool XFileReader::ReadVector(D3DXVECTOR3* vector)
{
    return m_tokens.ReadFloat(&vector->x) && m_tokens.ReadFloat(&vector->y) && m_tokens.ReadFloat(&vector->z);
}

// Alpha is set to opaque first, so a colour of three components still has a defined alpha; with
// withAlpha the fourth value replaces it.
bool XFileReader::ReadColor(D3DCOLORVALUE* color, bool withAlpha)
{
    color->a = 1.0f;
    return m_tokens.ReadFloat(&color->r) && m_tokens.ReadFloat(&color->g) && m_tokens.ReadFloat(&color->b) &&
           (!withAlpha || m_tokens.ReadFloat(&color->a));
}

// Serves both the position faces and the normal faces; vertexCount is the length of the list being
// indexed. A face with fewer than three corners fails, so triangulation gets at least one triangle
// from each face.
bool XFileReader::ReadFaces(unsigned vertexCount, std::vector<std::vector<DWORD>>* faces)
{
    unsigned count;
    if (!ReadListCount(&count))
        return false;
    faces->resize(count);
    for (std::vector<DWORD>& face : *faces) {
        unsigned corners;
        if (!ReadListCount(&corners) ||
            corners < kMinCorners)
            return false;
        face.resize(corners);
        for (DWORD& index : face) {
            unsigned value;
            // With an empty list vertexCount - 1 would wrap to 0xFFFFFFFF and let any index
            // through, hence the separate test for 0.
            if (vertexCount == 0 || !m_tokens.ReadCount(vertexCount - 1, &value))
                return false;
            index = value;
        }
    }
    return true;
}

// Positions and faces come in a fixed order before the child objects, whose readers use their
// counts as limits.
bool XFileReader::ReadMesh(XFileMesh* mesh)
{
    unsigned count;
    if (!ReadObjectStart(&mesh->name) ||
        !ReadListCount(&count))
        return false;
    mesh->positions.resize(count);
    for (D3DXVECTOR3& position : mesh->positions)
        if (!ReadVector(&position))
            return false;
    if (!ReadFaces(count, &mesh->faces))
        return false;
    for (;;) {
        m_tokens.SkipSeparators();
        Tok::Token token = m_tokens.Next();
        // The lists are compared only at the closing brace, because the child objects may come in
        // any order.
        if (token.kind == Tok::kCloseBrace)
            return ValidMesh(*mesh);
        bool ok;
        if (token.kind == Tok::kOpenBrace) {
            std::string ignored;
            ok = ReadReference(&ignored);
        } else {
            ok = token.kind == Tok::kName && ReadMeshChild(token.text, mesh);
        }
        if (!ok)
            return false;
    }
}

// Each branch consumes the whole child object, unknown kinds included, so ReadMesh can go on with
// the next token.
bool XFileReader::ReadMeshChild(const std::string& kind, XFileMesh* mesh)
{
    if (Is(kind, "MeshNormals"))
        return ReadNormals(mesh);
    if (Is(kind, "MeshTextureCoords"))
        return ReadTextureCoords(mesh);
    if (Is(kind, "MeshVertexColors"))
        return ReadVertexColors(mesh);
    if (Is(kind, "MeshMaterialList"))
        return ReadMaterialList(mesh);
    return SkipObject();
}

bool XFileReader::ValidMesh(const XFileMesh& mesh) const
{
    if (mesh.faces.empty())
        return false;
    // Triangulation reads normalFaces[f][i] with the face and corner numbers of faces, so both
    // must have the same shape: a face of four corners needs four normal indices.
    if (!mesh.normals.empty() || !mesh.normalFaces.empty()) {
        if (mesh.normalFaces.size() != mesh.faces.size())
            return false;
        for (size_t f = 0; f < mesh.faces.size(); ++f)
            if (mesh.normalFaces[f].size() != mesh.faces[f].size())
                return false;
    }
    // Vertex colours need no such test, since ReadVertexColors sizes them from the positions.
    if (!mesh.textureCoords.empty() && mesh.textureCoords.size() != mesh.positions.size())
        return false;
    return mesh.faceMaterials.empty() || mesh.faceMaterials.size() == mesh.faces.size();
}

bool XFileReader::ReadNormals(XFileMesh* mesh)
{
    unsigned count;
    if (!ReadObjectStart(nullptr) ||
        !ReadListCount(&count))
        return false;
    mesh->normals.resize(count);
    for (D3DXVECTOR3& normal : mesh->normals)
        if (!ReadVector(&normal))
            return false;
    return ReadFaces(count, &mesh->normalFaces) && CloseObject();
}

bool XFileReader::ReadTextureCoords(XFileMesh* mesh)
{
    unsigned count;
    if (!ReadObjectStart(nullptr) ||
        !ReadListCount(&count))
        return false;
    mesh->textureCoords.resize(count);
    for (D3DXVECTOR2& uv : mesh->textureCoords)
        if (!m_tokens.ReadFloat(&uv.x) || !m_tokens.ReadFloat(&uv.y))
            return false;
    return CloseObject();
}

// Each entry is a vertex index followed by its colour. The test for empty positions keeps size() -
// 1 from wrapping when it is used as the index limit.
bool XFileReader::ReadVertexColors(XFileMesh* mesh)
{
    unsigned count;
    if (mesh->positions.empty() || !ReadObjectStart(nullptr) ||
        !ReadListCount(&count))
        return false;
    // Vertices the list leaves out stay opaque white. If an index is listed twice, the later
    // colour wins.
    mesh->vertexColors.assign(mesh->positions.size(), D3DCOLORVALUE{ 1.0f, 1.0f, 1.0f, 1.0f });
    for (unsigned i = 0; i < count; ++i) {
        unsigned vertex;
        if (!m_tokens.ReadCount(unsigned(mesh->positions.size() - 1), &vertex) ||
            !ReadColor(&mesh->vertexColors[vertex], true))
            return false;
    }
    return CloseObject();
}

bool XFileReader::ReadMaterialList(XFileMesh* mesh)
{
    unsigned materialCount, indexCount;
    // The index list may be shorter than the face list but not longer. Each index must be below
    // materialCount, so a list with no materials can hold no indices.
    if (!ReadObjectStart(nullptr) ||
        !ReadListCount(&materialCount) ||
        !m_tokens.ReadCount(unsigned(mesh->faces.size()), &indexCount))
        return false;
    mesh->faceMaterials.resize(indexCount);
    for (DWORD& index : mesh->faceMaterials) {
        unsigned value;
        if (materialCount == 0 || !m_tokens.ReadCount(materialCount - 1, &value))
            return false;
        index = value;
    }
    // A short list leaves the remaining faces on the last listed material.
    if (!mesh->faceMaterials.empty())
        mesh->faceMaterials.resize(mesh->faces.size(), mesh->faceMaterials.back());
    for (;;) {
        m_tokens.SkipSeparators();
        Tok::Token token = m_tokens.Next();
        // The materials given in place and by reference must together match the declared count, so
        // every index accepted above has a material.
        if (token.kind == Tok::kCloseBrace)
            return mesh->materials.size() == materialCount;
        bool ok;
        if (token.kind == Tok::kOpenBrace) {
            std::string name;
            auto named = m_namedMaterials.end();
            // Names are matched exactly, case included. A reference without a name fails too,
            // because unnamed materials are never put in the map. The material is copied, so a
            // later one with the same name does not change this mesh.
            ok = ReadReference(&name) && (named = m_namedMaterials.find(name)) != m_namedMaterials.end();
            if (ok)
                mesh->materials.push_back(named->second);
        } else if (token.kind == Tok::kName && Is(token.text, "Material")) {
            mesh->materials.emplace_back();
            ok = ReadMaterial(&mesh->materials.back());
        } else {
            ok = token.kind == Tok::kName && SkipObject();
        }
        // Stops at the first material beyond the declared count instead of collecting the rest.
        if (!ok || mesh->materials.size() > materialCount)
            return false;
    }
}

bool XFileReader::ReadMaterial(XFileMaterial* material)
{
    std::string name;
    D3DMATERIAL9& m = material->material;
    // The order is fixed: diffuse with alpha, power, then specular and emissive as three values
    // each, both ending up with alpha 1.
    if (!ReadObjectStart(&name) || !ReadColor(&m.Diffuse, true) || !m_tokens.ReadFloat(&m.Power) ||
        !ReadColor(&m.Specular, false) || !ReadColor(&m.Emissive, false))
        return false;
    for (;;) {
        m_tokens.SkipSeparators();
        Tok::Token token = m_tokens.Next();
        if (token.kind == Tok::kCloseBrace)
            break;
        bool ok = token.kind == Tok::kName && (Is(token.text, "TextureFilename")
                                                   ? ReadTextureFilename(&material->textureFilename)
                                                   : SkipObject());
        if (!ok)
            return false;
    }
    // Stored only after the closing brace, so the copy includes the texture file name. A later
    // material of the same name replaces the earlier one.
    if (!name.empty())
        m_namedMaterials[name] = *material;
    return true;
}

bool XFileReader::ReadTextureFilename(std::string* name)
{
    if (!ReadObjectStart(nullptr))
        return false;
    m_tokens.SkipSeparators();
    if (m_tokens.Peek().kind != Tok::kString)
        return false;
    *name = m_tokens.Next().text;
    return CloseObject();
}

// The rate must be a whole number above 0; a zero fails the whole read, and the default stays only
// when the object is absent.
bool XFileReader::ReadTicksPerSecond(double* ticksPerSecond)
{
    unsigned ticks;
    if (!ReadObjectStart(nullptr) || !m_tokens.ReadCount(0xFFFFFFFFu, &ticks) || ticks == 0)
        return false;
    *ticksPerSecond = double(ticks);
    return CloseObject();
}

// Unlike frames and meshes, a set takes no references: an opening brace directly inside it fails.
bool XFileReader::ReadAnimationSet(XFileAnimationSet* set)
{
    if (!ReadObjectStart(&set->name))
        return false;
    for (;;) {
        m_tokens.SkipSeparators();
        Tok::Token token = m_tokens.Next();
        if (token.kind == Tok::kCloseBrace)
            return true;
        if (token.kind != Tok::kName)
            return false;
        bool ok;
        if (Is(token.text, "Animation")) {
            set->animations.emplace_back();
            ok = ReadAnimation(&set->animations.back());
        } else {
            ok = SkipObject();
        }
        if (!ok)
            return false;
    }
}

bool XFileReader::ReadAnimation(KeyframedAnimation* animation)
{
    if (!ReadObjectStart(nullptr))
        return false;
    for (;;) {
        m_tokens.SkipSeparators();
        Tok::Token token = m_tokens.Next();
        bool ok;
        if (token.kind == Tok::kCloseBrace)
            break;
        // The reference names the frame that the keys move. If there are several, the last one
        // with a name counts.
        if (token.kind == Tok::kOpenBrace)
            ok = ReadReference(&animation->frameName);
        else if (token.kind != Tok::kName)
            return false;
        else if (Is(token.text, "AnimationKey"))
            ok = ReadAnimationKey(animation);
        else
            ok = SkipObject();
        if (!ok)
            return false;
    }
    SortByTime(animation->scaleKeys);
    SortByTime(animation->rotationKeys);
    SortByTime(animation->translationKeys);
    // An animation that names no frame fails the read, even if its keys are well formed.
    return !animation->frameName.empty();
}

bool XFileReader::ReadAnimationKey(KeyframedAnimation* animation)
{
    unsigned type, count;
    if (!ReadObjectStart(nullptr) || !m_tokens.ReadCount(kMatrixKey, &type) ||
        !ReadListCount(&count))
        return false;
    // Older type 3 is treated exactly like type 4.
    bool isMatrix = type == kMatrixKey || type == kOldMatrixKey;
    unsigned valueCount = isMatrix ? 16 : type == kRotationKey ? 4 : 3;
    for (unsigned i = 0; i < count; ++i) {
        float time, v[16];
        unsigned values;
        // Each key states how many values follow, and that number must fit its type: 4 for a
        // rotation, 16 for a matrix, 3 for the others. This also keeps the loop below inside v.
        if (!m_tokens.ReadFloat(&time) || time < 0.0f || !m_tokens.ReadCount(16, &values) || values != valueCount)
            return false;
        for (unsigned j = 0; j < values; ++j)
            if (!m_tokens.ReadFloat(&v[j]))
                return false;
        if (type == kRotationKey) {
            // The file puts w first and the constructor takes it last, so the values 1, 0, 0, 0
            // become the identity (0, 0, 0, 1).
            animation->rotationKeys.push_back({ time, D3DXQUATERNION(v[1], v[2], v[3], v[0]) });
        } else if (type == kScaleKey) {
            animation->scaleKeys.push_back({ time, D3DXVECTOR3(v[0], v[1], v[2]) });
        } else if (type == kPositionKey) {
            animation->translationKeys.push_back({ time, D3DXVECTOR3(v[0], v[1], v[2]) });
        } else {
            D3DXVECTOR3 scale, translation;
            D3DXQUATERNION rotation;
            // One matrix key becomes one key in each of the three lists, all with the same time,
            // so they stay aligned with each other.
            SplitMatrix(D3DXMATRIX(v), &scale, &rotation, &translation);
            animation->scaleKeys.push_back({ time, scale });
            animation->rotationKeys.push_back({ time, rotation });
            animation->translationKeys.push_back({ time, translation });
        }
    }
    return CloseObject();
}
