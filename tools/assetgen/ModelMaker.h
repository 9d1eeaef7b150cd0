#pragma once
// Every model of the game as a text .x file, with the swatch atlases of the unlit ones.
// Models are built in world units with the ground at y = 0, then taken into model space by the
// object's scale and the height its origin stands at.

#include <functional>
#include <string>
#include <vector>
#include "tools/assetgen/Colour.h"
#include "tools/assetgen/MeshBuilder.h"
#include "tools/assetgen/XFile.h"

class ModelMaker
{
public:
    // Writes the 36 model files and their material textures into dir.
    static void MakeAll(const std::string& dir);

    // Where a vertex of an unlit face finds its texel; without a rule, on the swatch of the face's colour.
    typedef std::function<void(int colour, const MeshVertex& vertex, float& u, float& v)> UvRule;

    // An unlit mesh: one material textured with the atlas of the palette, each vertex on its swatch.
    static XMesh UnlitMesh(const MeshBuilder& builder, const std::string& texture, const UvRule& uv = UvRule());
    // A toon mesh: one untextured material per distinct palette colour its faces use.
    static XMesh ToonMesh(const MeshBuilder& builder, const std::vector<Colour>& palette);

private:
    static std::vector<int> ToonMaterials(const MeshBuilder& builder, const std::vector<Colour>& palette,
                                          std::vector<XMaterial>& materials);

    struct Placement
    {
        float height;   // the world height of the object's origin above the ground
        Vec3 scale;     // the object's scale matrix diagonal
    };

    // Writes name.x with one frame holding the builder's mesh, and for unlit models name.png.
    static void SaveStatic(const std::string& dir, const std::string& name, MeshBuilder builder, Placement placement,
                           const std::vector<Colour>& palette, bool toon);
    // Writes name.x with one frame holding mesh.
    static void SaveFrame(const std::string& dir, const std::string& name, const XMesh& mesh);
    // Writes a wall of the team colour: one box with brick sides and a team-coloured top.
    static void SaveWall(const std::string& dir, const std::string& name, Colour teamColour);

    static MeshBuilder Boxes(bool coloured);
    static MeshBuilder Castle();
    static MeshBuilder Projectile();
    static MeshBuilder Tree();
    static MeshBuilder Square(int team);
    static MeshBuilder Flag();
    static MeshBuilder AttackTower();
    static MeshBuilder SlowTower();
    static MeshBuilder SplashTower();
    static MeshBuilder Wall();
    static MeshBuilder Ball();
    static MeshBuilder Cone();
    static MeshBuilder Helmet();
};
