#pragma once
// The scene renderer: the terrain, the 48 models and the object factory, the render set of scene objects, the
// camera, a static and a dynamic quadtree, the toon and outline vertex shaders, and the outlines that show where
// the player is about to build. It draws the scene once per rendered frame and deletes the objects that died
// once per executed turn.

#include <set>
#include <vector>

#include "core/Singleton.h"
#include "core/Types.h"
#include "d3d9/d3d9.h"
#include "d3dx9/D3DXMath.h"
#include "d3dx9/D3DXMesh.h"
#include "d3dx9/D3DXShader.h"
#include "scene/ModelBatcher.h"
#include "scene/Camera.h"
#include "scene/GraphicsLink.h"
#include "scene/GraphicsWorldScene.h"
#include "scene/QuadTree.h"
#include "scene/Terrain.h"

class EdgeMesh;
class Mesh3D;
class Object3D;
class ParticleSystem;

// Orders scene objects by type id only; a multiset keeps objects of one type in insertion order.
struct ObjectTypeOrder
{
    using is_transparent = void;
    bool operator()(const Object3D* a, const Object3D* b) const;
    bool operator()(const Object3D* a, int type) const;
    bool operator()(int type, const Object3D* b) const;
};

class Graphics : public Singleton<Graphics>
{
public:
    typedef std::multiset<Object3D*, ObjectTypeOrder> ObjectSet;

    // The scene's fixed colours.
    static constexpr D3DCOLOR kSkyColour = 0xFF96C8FF;
    static constexpr D3DCOLOR kFreeCellColour = 0xFF00FF00;
    static constexpr D3DCOLOR kBlockedCellColour = 0xFFFF0000;

    // Deletes the objects, the models and the terrain, empties both quadtrees, releases the shaders and the toon
    // texture.
    ~Graphics() override;

    // Load step 3: terrain, models, both quadtrees' nodes over the terrain, toon texture and shaders on device;
    // the world grid's scene is installed.
    void Init(IDirect3DDevice9* device);

    // Load step 11, once the map objects exist: the objects that never move go into the static quadtree, every
    // other object into the dynamic one.
    void FillQuadTrees();

    // The scene pass: sky, terrain, the collision pass, the visible objects of both quadtrees and the route
    // flags shaded and outlined, and the placement outlines. Nothing without a device.
    void Render(float dt);

    // Deletes every object of the render set that is no longer alive, takes it out of both quadtrees and forgets
    // it as a projectile's target.
    void RemoveDeadObjects();

    // Files a new object in the dynamic quadtree and in the render set after those of its type; the render set
    // owns it from now on.
    void AddObject(Object3D* object);

    // The range of render-set objects of the type; nothing unless both outputs are given.
    void FindObjectsOfType(int type, ObjectSet::iterator* first, ObjectSet::iterator* last);

    // Adds the flags of every player's route segments that the camera sees to frameSet.
    void GatherPathObjects(ObjectSet& frameSet);

    // Starts a dust cloud, or a sparkle, at (x, y, z); nothing when its pool is exhausted.
    void SpawnDust(float x, float y, float z);
    void SpawnSparkle(float x, float y, float z);

    // The particle effects in flight, oldest first.
    const std::vector<ParticleSystem*>& GetEmitters() const { return m_emitters; }

    // Device lost: the particle effects, whose buffers are in the default pool, go; models, textures, terrain
    // and shaders survive.
    void OnLostDevice();

    // The cell under the mouse, in terrain coordinates (the grid row is Terrain::FlipIndex of the row).
    void SetHoverCell(u32 column, u32 row) { m_hoverColumn = column; m_hoverRow = row; }

    // The hover outline is drawn only while placement mode is on.
    void SetPlacementMode(bool on) { m_placementMode = on; }

    Camera& GetCamera() { return m_camera; }
    Terrain* GetTerrain() { return m_terrain; }

    // The device of Init; null before.
    IDirect3DDevice9* GetDevice() const { return m_device; }

    // Rebuilds the object's translation from its body position; *out = rotation × scale × translation.
    void GetObjectWorldMatrix(Object3D* object, D3DXMATRIX* out);

    // Loads the 48 models in type order; a model that fails to load stays empty.
    void LoadModels();

    // The model of the type, or null outside the list.
    Mesh3D* GetModel(int type) const;

    // Makes, files and returns an object of the type at (x, y, z) into *out (when given). A type outside 0 to 47
    // makes nothing and *out is null. Dust is started at (x, y, z) when asked for, object or not.
    void CreateObject(float x, float y, float z, int type, bool dust, Object3D** out, u32 owner);

    // CreateObject at world-grid cell (column, row) at the type's height; the object's cell is set.
    void CreateObjectOnCell(u32 column, u32 row, int type, bool dust, Object3D** out, u32 owner);

    // A plain object of the type on the cell, not filed in the scene: the caller owns it. Null for a type
    // outside 0 to 47.
    Object3D* CreateSceneryObject(u32 column, u32 row, int type, bool dust);

    // The shader constants of one frame being drawn, for the outline shell's shader or the toon shader;
    // ignored for a shader that did not compile.
    void SetObjectMatrices(const D3DXMATRIX& worldView, const D3DXMATRIX& worldViewProjection, bool shell);
    void SetObjectColour(const D3DCOLORVALUE& colour);

    // The render set, in drawing order.
    const ObjectSet& GetRenderSet() const { return m_renderSet; }

    // The quadtree of the objects that never move, filled by FillQuadTrees.
    const QuadTree& GetStaticTree() const { return m_staticTree; }

    // True when the shader compiled and was created.
    bool HasToonShader() const { return m_toonShader != nullptr; }
    bool HasOutlineShader() const { return m_outlineShader != nullptr; }

    // The shader files and the toon ramp image.
    static constexpr const char* kToonShaderFile = "Assets\\Effects\\toon.fx";
    static constexpr const char* kOutlineShaderFile = "Assets\\Effects\\newOutline.fx";
    static constexpr const char* kToonTextureFile = "toon.bmp";
    static constexpr const char* kHeightMapFile = "Assets\\xmap128.tga";

private:
    // Vertices of a closed cell outline: four corners and the first again.
    static constexpr int kOutlineVertices = 5;

    void InitShaders();
    void CreateTestMeshes();
    bool CompileShader(const char* file, IDirect3DVertexShader9** shader, ID3DXConstantTable** table,
                       const D3DXMACRO* defines = nullptr);
    void InitBatchShaders();
    void LoadToonTexture();
    void InitQuadTrees();
    void RenderObjects(ObjectSet& frameSet, float dt, int pass);
    void DrawShaded(Object3D* object, float dt, int* previousType);
    void DrawOutline(Object3D* object);
    void RenderEffects();
    void RenderPlacement();
    void StartEmitter(ParticleSystem* emitter, const char* textureName);
    void DeleteEmitters();
    void DrawCellOutline(u32 column, u32 row, bool valid);
    void DrawCellListOutline(const GraphicsLink::CellList& cells);
    bool IsBlockedCell(u32 column, u32 gridRow) const;
    void SetToonState(bool toon);
    D3DXVECTOR4 LightVector() const;
    void ForgetTarget(const Object3D* dead);

    IDirect3DDevice9* m_device = nullptr;
    IDirect3DVertexShader9* m_toonShader = nullptr;
    ID3DXConstantTable* m_toonTable = nullptr;
    IDirect3DVertexShader9* m_outlineShader = nullptr;
    ID3DXConstantTable* m_outlineTable = nullptr;
    ID3DXMesh* m_testTeapot = nullptr;     // the test meshes and their edge meshes are made, never drawn
    EdgeMesh* m_teapotEdges = nullptr;
    ID3DXMesh* m_testBox = nullptr;
    EdgeMesh* m_boxEdges = nullptr;
    D3DXHANDLE m_toonWorldView = nullptr;
    D3DXHANDLE m_toonWorldViewProjection = nullptr;
    D3DXHANDLE m_toonColour = nullptr;
    D3DXHANDLE m_toonLightDirection = nullptr;
    D3DXHANDLE m_outlineWorldViewProjection = nullptr;
    IDirect3DTexture9* m_toonTexture = nullptr;
    ObjectSet m_renderSet;
    std::vector<Mesh3D*> m_models;     // index = type id, owned
    Terrain* m_terrain = nullptr;
    Camera m_camera;
    bool m_placementMode = false;
    float m_lightAngle = 3.0f;         // radians
    u32 m_hoverColumn = 0, m_hoverRow = 0;
    sVertex m_outline[kOutlineVertices];
    QuadTree m_dynamicTree;   // rebuilt every pass from the movable objects; runs the collision pass
    QuadTree m_staticTree;    // the objects of load step 11 that never move
    std::vector<ParticleSystem*> m_emitters;   // owned
    GraphicsWorldScene m_worldScene;
    ModelBatcher m_batcher;   // toon objects and shells a model per draw, where the model allows
};
