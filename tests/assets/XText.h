/*
 * Splits the text into flat tokens, nests them into a tree of blocks, and walks that tree into a
 * model of frames, meshes and animation keys. Separators are dropped on the way, so the mesh,
 * matrix and key readers find a value purely by counting words from the start of a block's data.
 * They index that data through at(), so a block with too few words ends in std::out_of_range
 * instead of a half-read value.
 */
#pragma once
// A small reader of the text .x files the asset generator writes, for checking them before the game's own
// loader exists: blocks with their type, name, data words and child blocks, and the model views built on them.

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace xtext {

struct Block
{
    std::string type, name;           // a reference block ("{Name}") has an empty type and its name as data
    std::vector<std::string> data;    // numbers and strings, in order
    std::vector<Block> children;
};

// Braces become tokens of their own, while white space, semicolons and commas only end a word.
// "Frame Root { 1.0;2.0;; }" gives Frame, Root, {, 1.0, 2.0, }, so repeated separators leave no
// empty tokens.
inline std::vector<std::string> Tokens(const std::string& text)
{
    std::vector<std::string> tokens;
    std::string word;
    auto flush = [&] {
        if (!word.empty())
            tokens.push_back(word), word.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            flush();
            const size_t end = text.find('"', i + 1);
            // The quotes stay on the token, so a string that holds a word or a brace is not taken
            // for a block's type or for a brace later on.
            tokens.push_back(text.substr(i, end - i + 1));
            i = end;
        } else if (c == '{' || c == '}') {
            flush();
            tokens.push_back(std::string(1, c));
        } else if (std::isspace(u8(c)) || c == ';' || c == ',') {
            flush();
        } else {
            word += c;
        }
    }
    flush();
    return tokens;
}

inline bool IsIdentifier(const std::string& token) { return std::isalpha(u8(token[0])) || token[0] == '_'; }

// Reads the contents of one block and stops at its closing brace without consuming it; the caller
// steps over that brace. At the top level the end of the tokens stops it instead. The returned
// block has no type or name, as those precede the opening brace and are known only to the caller.
inline Block ReadBlock(const std::vector<std::string>& tokens, size_t& at)
{
    Block block;
    while (at < tokens.size() && tokens[at] != "}") {
        const std::string& t = tokens[at];
        const bool opens = at + 1 < tokens.size() && tokens[at + 1] == "{";
        // Two words ahead are needed to tell "Mesh Body {" from a plain word among the data. A
        // number or a quoted string in the middle is no identifier and so cannot be a name.
        const bool namedOpens = at + 2 < tokens.size() && tokens[at + 2] == "{" && IsIdentifier(tokens[at + 1]);
        if (t == "{") {
            Block reference;
            for (++at; tokens[at] != "}"; ++at)
                reference.data.push_back(tokens[at]);
            ++at;
            block.children.push_back(reference);
        } else if (IsIdentifier(t) && (opens || namedOpens)) {
            Block child;
            child.type = t;
            at += 1;
            if (namedOpens)
                child.name = tokens[at++];
            ++at;   // the "{"
            Block inner = ReadBlock(tokens, at);
            child.data = inner.data;
            child.children = inner.children;
            ++at;   // the "}"
            block.children.push_back(child);
        } else {
            block.data.push_back(t);
            ++at;
        }
    }
    return block;
}

// The top-level blocks of a file after its 16-byte header.
inline std::vector<Block> Read(const std::string& text)
{
    const std::vector<std::string> tokens = Tokens(text.substr(16));
    size_t at = 0;
    return ReadBlock(tokens, at).children;
}

// Searches direct children only and returns the first match. The pointer points into the given
// block's own vector, so it lasts no longer than that block.
inline const Block* Child(const Block& block, const std::string& type)
{
    for (const Block& child : block.children)
        if (child.type == type)
            return &child;
    return nullptr;
}

struct Vec { float x, y, z; };

// Row-vector 4 × 4 matrix, as the file stores it.
struct Matrix
{
    float m[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    // The translation sits in m[12] to m[14], and the fourth column is ignored, so there is no
    // perspective divide.
    Vec Apply(Vec v) const
    {
        return { v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12], v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13],
                 v.x * m[2] + v.y * m[6] + v.z * m[10] + m[14] };
    }
    // The product applies this matrix first and o second, which is why a frame's local matrix
    // comes before its parent's combined one.
    Matrix Then(const Matrix& o) const
    {
        Matrix out;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                out.m[r * 4 + c] = m[r * 4] * o.m[c] + m[r * 4 + 1] * o.m[4 + c] + m[r * 4 + 2] * o.m[8 + c] + m[r * 4 + 3] * o.m[12 + c];
        return out;
    }
    bool IsIdentity() const
    {
        const Matrix identity;
        for (int i = 0; i < 16; ++i)
            if (std::abs(m[i] - identity.m[i]) > 1e-6f)
                return false;
        return true;
    }
};

struct Mesh
{
    std::vector<Vec> positions;
    std::vector<int> indices;          // three per face
    std::vector<int> faceMaterials;
    std::vector<std::string> textures; // one per material, empty when untextured
    std::vector<Vec> colours;          // one per material: its diffuse red, green and blue
};

struct Frame
{
    std::string name;
    int parent = -1;
    Matrix local, combined;   // combined: chained through the parents, as an animated model draws it
    bool hasMesh = false;
    Mesh mesh;
};

struct AnimationSet
{
    std::string name;
    std::map<std::string, std::vector<std::pair<unsigned, Matrix>>> keys;   // frame -> (tick, matrix)
};

struct Model
{
    std::vector<Frame> frames;
    std::vector<AnimationSet> sets;
};

inline Mesh ReadMesh(const Block& block)
{
    Mesh mesh;
    size_t at = 0;
    // All values, counts and indices included, come through this one cursor, so each call must
    // happen in file order. The braced list below guarantees x, y, z from left to right, which
    // function arguments would not.
    auto next = [&] { return std::stof(block.data.at(at++)); };
    for (int i = 0, n = int(next()); i < n; ++i)
        mesh.positions.push_back({ next(), next(), next() });
    for (int i = 0, n = int(next()); i < n; ++i) {
        next();   // the face's corner count, always 3
        for (int k = 0; k < 3; ++k)
            mesh.indices.push_back(int(next()));
    }
    if (const Block* list = Child(block, "MeshMaterialList")) {
        // The first two words are not per-face values; the material indices start at the third.
        for (size_t i = 2; i < list->data.size(); ++i)
            mesh.faceMaterials.push_back(std::stoi(list->data[i]));
        for (const Block& material : list->children) {
            const Block* texture = Child(material, "TextureFilename");
            // Strips the quotes the tokens kept: a ten-character token "a.bmp" style string loses
            // its first and last character. An untextured material still adds an entry, which
            // keeps textures and colours parallel.
            mesh.textures.push_back(texture ? texture->data.at(0).substr(1, texture->data.at(0).size() - 2) : "");
            mesh.colours.push_back({ std::stof(material.data.at(0)), std::stof(material.data.at(1)),
                                     std::stof(material.data.at(2)) });
        }
    }
    return mesh;
}

// Appends the frame before its children, so a parent's index is lower than its children's and its
// combined matrix is ready when they chain onto it. The parent is passed as an index because
// push_back may move the frames.
inline void ReadFrame(const Block& block, int parent, Model& model)
{
    Frame frame;
    frame.name = block.name;
    frame.parent = parent;
    // A frame without this block keeps the identity matrix.
    if (const Block* matrix = Child(block, "FrameTransformMatrix"))
        for (int i = 0; i < 16; ++i)
            frame.local.m[i] = std::stof(matrix->data.at(size_t(i)));
    frame.combined = parent < 0 ? frame.local : frame.local.Then(model.frames[size_t(parent)].combined);
    if (const Block* mesh = Child(block, "Mesh"))
        frame.hasMesh = true, frame.mesh = ReadMesh(*mesh);
    model.frames.push_back(frame);
    const int self = int(model.frames.size()) - 1;
    for (const Block& child : block.children)
        if (child.type == "Frame")
            ReadFrame(child, self, model);
}

inline AnimationSet ReadSet(const Block& block)
{
    AnimationSet set;
    set.name = block.name;
    for (const Block& animation : block.children) {
        // The animation's first child must be the reference naming its frame.
        const std::string frame = animation.children.at(0).data.at(0);
        const Block* key = Child(animation, "AnimationKey");
        // This creates the entry even when no keys follow, and a second animation of the same
        // frame appends to it.
        auto& keys = set.keys[frame];
        // After two leading words, each key takes 18: the tick, one skipped word and 16 matrix
        // values. With 38 words, keys start at 2 and 20 and the loop ends at 38; an incomplete
        // last key is dropped.
        for (size_t at = 2; key && at + 18 <= key->data.size(); at += 18) {
            Matrix m;
            for (int i = 0; i < 16; ++i)
                m.m[i] = std::stof(key->data.at(at + 2 + size_t(i)));
            keys.push_back({ unsigned(std::stoul(key->data.at(at))), m });
        }
    }
    return set;
}

inline Model ReadModel(const std::string& text)
{
    Model model;
    for (const Block& block : Read(text)) {
        if (block.type == "Frame")
            ReadFrame(block, -1, model);
        if (block.type == "AnimationSet")
            model.sets.push_back(ReadSet(block));
    }
    return model;
}

} // namespace xtext
