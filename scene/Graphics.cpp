/*
 * Owns the scene's models, objects and particle emitters and draws a frame from them. Created
 * objects enter an ordered render set and a quad tree; each frame the two trees and the players'
 * routes yield a frame set, which is drawn once shaded and, if the outline shader compiled, once
 * more as enlarged shells. Emitters and the placement outline follow. Init must run first, since
 * the trees take their size from the terrain and everything else needs the device. Objects in the
 * render set stay owned here until RemoveDeadObjects or the destructor deletes them.
 */
#include "scene/Graphics.h"

#include <algorithm>
#include <cmath>

#include "app/App.h"   // up: how many players' routes there are to draw
#include "app/Callback.h"   // up: the projection the program builds at start
#include "core/ErrorLog.h"
#include "core/ResourceArchive.h"
#include "core/TextConversion.h"
#include "d3dx9/D3DXShapes.h"
#include "d3dx9/D3DXTexture.h"
#include "framework/DXUTMisc.h"
#include "game/Path.h"   // up: the routes' paths, drawn as route squares
#include "game/WaypointManager.h"   // up: the routes, drawn as route squares
#include "game/World.h"   // up: which cells the world grid blocks
#include "scene/DustCloud.h"
#include "scene/EdgeMesh.h"
#include "scene/Mesh3D.h"
#include "scene/ModelList.h"
#include "scene/Object3D.h"
#include "scene/ParticleBufferPool.h"
#include "scene/ParticleTextures.h"
#include "scene/RenderState.h"
#include "scene/Sparkle.h"
#include "win32/WinDebug.h"

// The cell outline floats just above the ground so that the terrain does not hide it.
static const float kOutlineLift = 0.01f;

// The side of the test box.
static const float kTestBoxSide = 5.0f;

// Length of the light vector the toon shader reads.
static const float kLightDistance = 20.0f;

// The render set is sorted by this order, so an object's type must be set before it is inserted
// and must not change while it is in a set.
bool ObjectTypeOrder::operator()(const Object3D* a, const Object3D* b) const
{
    return a->GetType() < b->GetType();
}

// The two mixed forms let equal_range search with a bare type number, without building an object
// to compare against.
bool ObjectTypeOrder::operator()(const Object3D* a, int type) const
{
    return a->GetType() < type;
}

bool ObjectTypeOrder::operator()(int type, const Object3D* b) const
{
    return type < b->GetType();
}

static bool IsBully(int type)
{
    return type >= kObjectBully && type < kObjectBully + kColourCount;
}

// Emitters are deleted before the shared particle buffers and textures are released, the same
// order as in OnLostDevice. The terrain comes from its own Instance call but is deleted here, so
// nothing may use it after the renderer is gone.
Graphics::~Graphics()
{
    // Uninstalls the scene only while it is still this one; a scene that someone else has set
    // since then stays in place.
    if (WorldScene::Get() == &m_worldScene)
        WorldScene::Set(nullptr);
    for (Object3D* object : m_renderSet)
        delete object;
    m_renderSet.clear();
    for (Mesh3D* model : m_models)
        delete model;
    m_models.clear();
    DeleteEmitters();
    ParticleBufferPool::ReleaseAll();
    ParticleTextures::ReleaseAll();
    if (m_terrain)
        delete m_terrain;
    if (RenderState::Exists())
        delete RenderState::Instance();
    m_dynamicTree.Clear();
    m_staticTree.Clear();
    if (m_testTeapot)
        m_testTeapot->Release();
    if (m_testBox)
        m_testBox->Release();
    // Deleting null does nothing, so the edge meshes need no test, unlike the COM pointers around
    // them.
    delete m_teapotEdges;
    delete m_boxEdges;
    if (m_toonShader)
        m_toonShader->Release();
    if (m_toonTable)
        m_toonTable->Release();
    if (m_outlineShader)
        m_outlineShader->Release();
    if (m_outlineTable)
        m_outlineTable->Release();
    if (m_toonTexture)
        m_toonTexture->Release();
}

// The order matters: the device is stored before the steps that read m_device, and the terrain is
// loaded before the quad trees, which are sized from its cells. The trees are still empty
// afterwards; FillQuadTrees files the objects in a separate call.
void Graphics::Init(IDirect3DDevice9* device)
{
    m_device = device;
    m_terrain = Terrain::Instance();
    m_terrain->Init(kHeightMapFile, 1.0f, device);
    WorldScene::Set(&m_worldScene);
    LoadModels();
    InitQuadTrees();
    LoadToonTexture();
    InitShaders();
}

void Graphics::InitQuadTrees()
{
    // Half the map's side in world units: 64 cells of side 10 would give 320. Both trees get the
    // same bounds, so an object fits either one.
    const float half = float(m_terrain->nCellsPerSide) * m_terrain->fCellSize * 0.5f;
    m_dynamicTree.Init(half, half, half, QuadTree::kDepth);
    m_staticTree.Init(half, half, half, QuadTree::kDepth);
}

// Movable objects are left to the dynamic tree, which files them again every pass: in the static tree as well
// they would be gathered, drawn and animated twice (the players' bullies exist by this step).
void Graphics::FillQuadTrees()
{
    for (Object3D* object : m_renderSet) {
        const PhysicsBody& body = object->GetBody();
        QuadTree& tree = body.immovable ? m_staticTree : m_dynamicTree;
        tree.Insert(object, body.position.x, body.position.z, body.radius);
    }
}

// A file the archive does not have skips the creation without an error, and m_toonTexture stays as
// it was.
void Graphics::LoadToonTexture()
{
    u32 size = 0;
    const u8* bytes = ResourceArchive::Instance()->GetFile(kToonTextureFile, &size);
    if (bytes)
        D3DXCreateTextureFromFileInMemory(m_device, bytes, size, &m_toonTexture);
}

void Graphics::LoadModels()
{
    for (int type = 0; type < kObjectTypeCount; ++type) {
        Mesh3D* model = new Mesh3D;
        model->Load(m_device, ModelList::FileName(type));
        // Pushed for every type without a condition, so that a model's index equals its type.
        // GetModel relies on that; leaving one out would shift all the later ones.
        m_models.push_back(model);
    }
}

// Null for a negative type and for one beyond the loaded models, which includes any call before
// LoadModels.
Mesh3D* Graphics::GetModel(int type) const
{
    return type >= 0 && size_t(type) < m_models.size() ? m_models[type] : nullptr;
}

// The renderer's log lives only while it reports a shader it could not make; during loading the terrain's and
// the text module's logs keep "LOG.html" open around it.
static const char* const kLogModule = "graphics";
static const int kMsgShaderNotMade = 0;

static void LogShaderFailure(const char* file, const std::string& reason)
{
    ErrorLog log(kLogModule);
    log.SetFunction("InitShaders");
    // Only the first line of the reason is logged. A reason without a line break is kept whole,
    // because find then returns npos and substr takes everything.
    log.LogDetail(kMsgShaderNotMade, std::string(file) + ": " + reason.substr(0, reason.find('\n')));
}

// A shader that does not compile is reported and left out: the objects it would draw go through the fixed
// pipeline instead, and no null shader is ever set.
void Graphics::InitShaders()
{
    CreateTestMeshes();
    if (CompileShader(kToonShaderFile, &m_toonShader, &m_toonTable)) {
        // The handles are looked up once and belong to the table. A name the shader does not have
        // gives a null handle, which is why the setters test each one before use.
        m_toonWorldView = m_toonTable->GetConstantByName(nullptr, "WorldViewMatrix");
        m_toonWorldViewProjection = m_toonTable->GetConstantByName(nullptr, "WorldViewProjMatrix");
        m_toonColour = m_toonTable->GetConstantByName(nullptr, "Color");
        m_toonLightDirection = m_toonTable->GetConstantByName(nullptr, "LightDirection");
        // Loads the initial values written in the shader source into the device's constants;
        // without this, constants that are not set by hand would hold whatever was there before.
        m_toonTable->SetDefaults(m_device);
    }
    if (CompileShader(kOutlineShaderFile, &m_outlineShader, &m_outlineTable))
        m_outlineWorldViewProjection = m_outlineTable->GetConstantByName(nullptr, "WorldViewProjMatrix");
    InitBatchShaders();
    // For the objects that go through the fixed pipeline; the shaders get their projection inside
    // the matrices passed to SetObjectMatrices.
    m_device->SetTransform(D3DTS_PROJECTION, &g_projection);
}

// The array forms of the shaders that compiled: a shader that failed is reported once, for its plain form.
void Graphics::InitBatchShaders()
{
    // These must start as null: CompileShader does not write the shader pointer when compilation
    // fails, and a form that was skipped or failed is handed to the batcher as null.
    IDirect3DVertexShader9* toon = nullptr;
    IDirect3DVertexShader9* outline = nullptr;
    ID3DXConstantTable* toonTable = nullptr;
    ID3DXConstantTable* outlineTable = nullptr;
    if (m_toonShader)
        CompileShader(kToonShaderFile, &toon, &toonTable, ModelBatcher::ShaderDefines());
    if (m_outlineShader)
        CompileShader(kOutlineShaderFile, &outline, &outlineTable, ModelBatcher::ShaderDefines());
    m_batcher.SetShaders(m_device, toon, toonTable, outline, outlineTable);
}

// The adjacency buffer is needed only while an EdgeMesh is being built, which just reads it, so it
// is released right after each one. The meshes themselves are kept until the destructor.
void Graphics::CreateTestMeshes()
{
    ID3DXBuffer* adjacency = nullptr;
    if (SUCCEEDED(D3DXCreateTeapot(m_device, &m_testTeapot, &adjacency)))
        m_teapotEdges = new EdgeMesh(m_device, m_testTeapot, adjacency);
    if (adjacency)
        adjacency->Release();
    // The pointer was released just above; left as it is, it would be released a second time if
    // the box could not be created.
    adjacency = nullptr;
    if (SUCCEEDED(D3DXCreateBox(m_device, kTestBoxSide, kTestBoxSide, kTestBoxSide, &m_testBox, &adjacency)))
        m_boxEdges = new EdgeMesh(m_device, m_testBox, adjacency);
    if (adjacency)
        adjacency->Release();
}

// Compiles the function "Main" of a file as a vs_1_1 shader. On true, the caller owns both the
// shader and its constant table; on false, the table is null and no reference is left to release.
// Passing defines builds another form of the same source, as InitBatchShaders does.
bool Graphics::CompileShader(const char* file, IDirect3DVertexShader9** shader, ID3DXConstantTable** table,
                             const D3DXMACRO* defines)
{
    ID3DXBuffer* code = nullptr;
    ID3DXBuffer* errors = nullptr;
    const std::wstring path = StringToWide(file);
    HRESULT hr = D3DXCompileShaderFromFileW(path.c_str(), defines, nullptr, "Main", "vs_1_1", D3DXSHADER_DEBUG,
                                            &code, &errors, table);
    std::string errorText;
    // The compiler can fill this buffer with warnings even when it succeeds, so the text always
    // goes to the debugger but counts as a reason only if the result is a failure.
    if (errors) {
        errorText = static_cast<const char*>(errors->GetBufferPointer());
        OutputDebugStringA(errorText.c_str());
        errors->Release();
    }
    if (FAILED(hr)) {
        DXUTTrace(__FILE__, DWORD(__LINE__), hr, L"D3DXCompileShaderFromFile", true);
        LogShaderFailure(file, errorText.empty() ? "it did not compile" : errorText);
        if (*table)
            (*table)->Release();
        *table = nullptr;
        return false;
    }
    hr = m_device->CreateVertexShader(static_cast<const DWORD*>(code->GetBufferPointer()), shader);
    // The device has taken what it needs from the byte code, so the buffer goes whether or not the
    // shader was created.
    code->Release();
    if (FAILED(hr)) {
        DXUTTrace(__FILE__, DWORD(__LINE__), hr, L"Device->CreateVertexShader", true);
        // The compile succeeded here, so the table exists and is released without a test.
        LogShaderFailure(file, "the device refused its compiled code");
        (*table)->Release();
        *table = nullptr;
        *shader = nullptr;
        return false;
    }
    return true;
}

// The dynamic tree is filed again and collided before anything is gathered, so the frame set
// reflects where objects are now. Terrain comes first and the placement marks last, over the
// finished scene.
void Graphics::Render(float dt)
{
    if (!m_device)
        return;
    m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, kSkyColour, 1.0f, 0);
    m_terrain->Render(m_device);
    m_dynamicTree.Rebuild();
    m_dynamicTree.Collide();
    // One set serves both passes, so an object gets its shell in the same frame it is shaded in.
    // Animation advances only in pass 0; pass 1 receives dt but does not use it.
    ObjectSet frameSet;
    m_staticTree.Gather(frameSet);
    m_dynamicTree.Gather(frameSet);
    GatherPathObjects(frameSet);
    RenderObjects(frameSet, dt, 0);
    if (m_outlineShader) {
        // Culling is reversed so that only the back faces of the enlarged shell are drawn. The
        // shaded object covers its middle, and what sticks out around the silhouette forms the
        // outline. The usual D3DCULL_CCW is put back afterwards, or later draws would show their
        // insides.
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
        m_device->SetVertexShader(m_outlineShader);
        RenderObjects(frameSet, dt, 1);
        m_device->SetVertexShader(nullptr);
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    }
    RenderEffects();
    RenderPlacement();
}

void Graphics::GatherPathObjects(ObjectSet& frameSet)
{
    if (!App::Exists() || !WaypointManager::Exists())
        return;
    WaypointManager::Routes& routes = WaypointManager::Instance()->GetPaths();
    // Takes the smaller of the two counts, so that neither list is read past its end: with 2
    // players and 4 route lists, the first 2 lists are drawn.
    const size_t colours = std::min(App::Instance()->m_players.size(), routes.size());
    for (size_t colour = 0; colour < colours; ++colour) {
        for (const Waypoint& segment : routes[colour]) {
            if (!segment.path)
                continue;
            // Route squares are taken from their paths, not from the trees, so they are culled
            // here. IsCulled is also true for a null object, which keeps nulls out of the frame
            // set.
            for (Object3D* object : segment.path->GetObjects())
                if (!m_camera.IsCulled(object))
                    frameSet.insert(object);
        }
    }
}

// The angle is in radians. At 0 the vector is (-20, 0, -20) and at a quarter turn it is (0, 20,
// 0); x and z stay equal, so the light swings in an upright plane along the map's diagonal. The w
// of 0 marks a direction, not a point.
D3DXVECTOR4 Graphics::LightVector() const
{
    const float c = std::cos(m_lightAngle), s = std::sin(m_lightAngle);
    return D3DXVECTOR4(-kLightDistance * c, kLightDistance * s, -kLightDistance * c, 0.0f);
}

void Graphics::RenderObjects(ObjectSet& frameSet, float dt, int pass)
{
    // The light is the same for the whole pass, so it is set once before the loop. The batcher
    // draws with its own shaders and gets its own copy.
    if (m_toonTable && m_toonLightDirection) {
        const D3DXVECTOR4 light = LightVector();
        m_toonTable->SetVector(m_device, m_toonLightDirection, &light);
        m_batcher.SetLight(light);
    }
    int previousType = 0;
    GraphicsLink* link = GraphicsLink::Get();
    for (Object3D* object : frameSet) {
        // Bullies have their life state asked through the link; a dead one stays in the set but is
        // drawn in neither pass.
        if (IsBully(object->GetType()) && !link->BullyIsAlive(object))
            continue;
        object->UpdateWorldMatrix();
        if (pass == 0)
            DrawShaded(object, dt, &previousType);
        else
            DrawOutline(object);
    }
    // The last object may have left a texture or shader bound; both are cleared so that the next
    // draw starts from the fixed pipeline.
    m_device->SetTexture(0, nullptr);
    m_device->SetVertexShader(nullptr);
}

// The frame set is ordered by type, so the toon state changes only where the type group does.
void Graphics::DrawShaded(Object3D* object, float dt, int* previousType)
{
    D3DXMATRIX world;
    GetObjectWorldMatrix(object, &world);
    object->Animate(dt);
    // Without a compiled toon shader both flags are false, so the state never switches and every
    // object is drawn textured.
    const bool toon = m_toonShader && ModelList::IsToonShaded(object->GetType());
    const bool wasToon = m_toonShader && ModelList::IsToonShaded(*previousType);
    if (toon != wasToon)
        SetToonState(toon);
    *previousType = object->GetType();
    // The batcher gets the first try at a toon object; when it returns false the object is drawn
    // singly below.
    if (toon && m_batcher.DrawShaded(object, world, m_camera.GetViewMatrix(), g_projection))
        return;
    // Bound again for each single draw, because the attempt through the batcher may have left
    // another shader on the device.
    if (toon)
        m_device->SetVertexShader(m_toonShader);
    object->Draw(world, m_camera.GetViewMatrix(), g_projection,
                 toon ? Object3D::Paint::kMaterials : Object3D::Paint::kTextured);
}

void Graphics::SetToonState(bool toon)
{
    m_device->SetTexture(0, toon ? m_toonTexture : nullptr);
    m_device->SetVertexShader(toon ? m_toonShader : nullptr);
}

// The shell is drawn from an enlarged, shifted copy of the object's own values; they are put back exactly as
// they were, since position and scale belong to the simulation and must not drift with rounding.
void Graphics::DrawOutline(Object3D* object)
{
    const OutlineShell& shell = ModelList::Outline(object->GetType());
    const D3DXMATRIX scale = object->GetScaleMatrix();
    // A reference, so the lift below changes the object's real position until it is restored.
    PhysicsBody& body = object->GetBody();
    const float y = body.position.y;
    object->GrowScale(shell.grow);
    body.position.y += shell.lift;
    D3DXMATRIX world;
    GetObjectWorldMatrix(object, &world);
    if (!m_batcher.DrawShell(object, world, m_camera.GetViewMatrix(), g_projection)) {
        m_device->SetVertexShader(m_outlineShader);
        object->Draw(world, m_camera.GetViewMatrix(), g_projection, Object3D::Paint::kShell);
    }
    object->SetScaleMatrix(scale);
    body.position.y = y;
    // The object's stored matrix was built from the enlarged values, so it is built again from the
    // restored ones; otherwise the object would keep the shell's matrix.
    object->BuildWorldMatrix();
}

void Graphics::GetObjectWorldMatrix(Object3D* object, D3DXMATRIX* out)
{
    *out = object->BuildWorldMatrix();
}

// A shell needs only the combined matrix, while toon shading also takes the world-view matrix. A
// shader that did not compile has no table, and the call then does nothing for it.
void Graphics::SetObjectMatrices(const D3DXMATRIX& worldView, const D3DXMATRIX& worldViewProjection, bool shell)
{
    if (shell) {
        if (m_outlineTable && m_outlineWorldViewProjection)
            m_outlineTable->SetMatrix(m_device, m_outlineWorldViewProjection, &worldViewProjection);
        return;
    }
    if (!m_toonTable)
        return;
    if (m_toonWorldView)
        m_toonTable->SetMatrix(m_device, m_toonWorldView, &worldView);
    if (m_toonWorldViewProjection)
        m_toonTable->SetMatrix(m_device, m_toonWorldViewProjection, &worldViewProjection);
}

void Graphics::SetObjectColour(const D3DCOLORVALUE& colour)
{
    if (!m_toonTable || !m_toonColour)
        return;
    const D3DXVECTOR4 value(colour.r, colour.g, colour.b, colour.a);
    m_toonTable->SetVector(m_device, m_toonColour, &value);
}

// Two row numberings meet here: the hovered row counts as the terrain does, while the link and the
// world grid count from the opposite side. FlipIndex turns one into the other, and passing the
// wrong one would test the mirrored cell.
void Graphics::RenderPlacement()
{
    RenderState* states = RenderState::Instance();
    states->SetAlphaTexture(m_device);
    states->SetPreset(RenderState::kOpaque, m_device);
    GraphicsLink* link = GraphicsLink::Get();
    const u32 gridRow = u32(m_terrain->FlipIndex(int(m_hoverRow)));
    // The build radius counts only while the build tool is on; otherwise the hovered cell is valid
    // wherever it lies.
    const bool valid = link->BuildToolOn() ? link->InBuildRadius(m_hoverColumn, gridRow) : true;
    DrawCellOutline(m_hoverColumn, m_hoverRow, valid);
    // A wall line is drawn only while the link reports exactly one click, running to the cell now
    // under the mouse.
    if (link->WallClicks() == 1)
        DrawCellListOutline(link->WallLine(m_hoverColumn, gridRow));
    // DrawCellOutline may have left the terrain line preset active, so the opaque one is set
    // again.
    states->SetPreset(RenderState::kOpaque, m_device);
}

// Expects a terrain row, not a grid row. Cells off the map are dropped before their vertices are
// read, and nothing is drawn outside placement mode.
void Graphics::DrawCellOutline(u32 column, u32 row, bool valid)
{
    if (!m_placementMode || !m_terrain->IsValidCell(int(column)) || !m_terrain->IsValidCell(int(row)))
        return;
    // Walks round the cell and ends where it began: cell (3, 7) uses vertices (3, 7), (4, 7), (4,
    // 8), (3, 8) and (3, 7) again, five points for four lines.
    static const int kCorners[kOutlineVertices][2] = { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 }, { 0, 0 } };
    const bool blocked = IsBlockedCell(column, u32(m_terrain->FlipIndex(int(row))));
    const D3DCOLOR colour = blocked || !valid ? kBlockedCellColour : kFreeCellColour;
    for (int i = 0; i < kOutlineVertices; ++i) {
        // Copies the terrain's vertex, so that the lift and the colour below do not alter the
        // ground itself.
        m_outline[i] = *m_terrain->GetVertex(int(column) + kCorners[i][0], int(row) + kCorners[i][1]);
        m_outline[i].y += kOutlineLift;
        m_outline[i].diffuse = colour;
    }
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The last object drawn may have left its own world matrix; the terrain's vertices are used as
    // they stand.
    m_device->SetTransform(D3DTS_WORLD, &identity);
    RenderState::Instance()->SetPreset(RenderState::kTerrainLines, m_device);
    const HRESULT hr = m_device->DrawPrimitiveUP(D3DPT_LINESTRIP, kOutlineVertices - 1, m_outline, sizeof(sVertex));
    if (FAILED(hr))
        DXUTTrace(".\\Graphics", 2003, hr, L"Device->DrawPrimitiveUP(D3DPT_LINESTRIP , 4, outline, sizeof(sVertex))",
                  true);
}

// The list holds grid rows, so a row is flipped for drawing but passed unchanged to the radius
// test. Each cell is judged by itself, so one line can show both colours.
void Graphics::DrawCellListOutline(const GraphicsLink::CellList& cells)
{
    GraphicsLink* link = GraphicsLink::Get();
    for (const auto& cell : cells)
        DrawCellOutline(cell.first, u32(m_terrain->FlipIndexChecked(int(cell.second))),
                        link->InBuildRadius(cell.first, cell.second));
}

bool Graphics::IsBlockedCell(u32 column, u32 gridRow) const
{
    if (!World::Exists())
        return false;
    World* world = World::Instance();
    // The bounds are tested before the cell is read, and the grid is indexed by row first. A cell
    // outside the grid counts as not blocked.
    return column < world->GetWidth() && gridRow < world->GetHeight() && world->GetCells()[gridRow][column].blocked;
}

void Graphics::RemoveDeadObjects()
{
    for (ObjectSet::iterator it = m_renderSet.begin(); it != m_renderSet.end();) {
        Object3D* object = *it;
        if (object->IsAlive()) {
            ++it;
            continue;
        }
        // Erasing returns the next element, so the loop goes on without a step of its own. The
        // address then leaves both trees and every target before the object is deleted, or they
        // would point at freed memory.
        it = m_renderSet.erase(it);
        m_staticTree.Remove(object);
        m_dynamicTree.Remove(object);
        ForgetTarget(object);
        delete object;
    }
}

// A projectile flying at an object that is deleted must not keep its address.
void Graphics::ForgetTarget(const Object3D* dead)
{
    for (Object3D* object : m_renderSet)
        if (object->GetTarget() == dead)
            object->SetTarget(nullptr);
}

// The render set owns the object from here on. Its type, position and radius must already be set,
// because the set sorts by the first and the tree files it by the others.
void Graphics::AddObject(Object3D* object)
{
    const PhysicsBody& body = object->GetBody();
    m_dynamicTree.Insert(object, body.position.x, body.position.z, body.radius);
    m_renderSet.insert(object);
}

void Graphics::FindObjectsOfType(int type, ObjectSet::iterator* first, ObjectSet::iterator* last)
{
    if (!first || !last)
        return;
    // The range covers the objects of this type, and both ends are equal when there are none.
    const auto range = m_renderSet.equal_range(type);
    *first = range.first;
    *last = range.second;
}

void Graphics::SpawnDust(float x, float y, float z)
{
    // DustCloud takes its memory from a pool whose operator new returns null when it cannot grow;
    // new then gives null and StartEmitter drops the request, so a puff is lost but nothing fails.
    StartEmitter(new DustCloud(Vector3(x, y, z), DustCloud::kParticleCount), DustCloud::kTextureName);
}

void Graphics::SpawnSparkle(float x, float y, float z)
{
    StartEmitter(new Sparkle(Vector3(x, y, z), Sparkle::kParticleCount), Sparkle::kTextureName);
}

void Graphics::StartEmitter(ParticleSystem* emitter, const char* textureName)
{
    if (!emitter)
        return;
    m_emitters.push_back(emitter);
    emitter->Init(m_device, textureName);
}

// Emitters advance by a fixed step per rendered frame, whatever the frame time; a dead one goes at once.
void Graphics::RenderEffects()
{
    m_device->SetRenderState(D3DRS_LIGHTING, TRUE);
    for (std::vector<ParticleSystem*>::iterator it = m_emitters.begin(); it != m_emitters.end();) {
        ParticleSystem* emitter = *it;
        // Tested before the update, so an emitter that dies in its update is still drawn once and
        // deleted on the next frame.
        if (emitter->IsDead()) {
            delete emitter;
            it = m_emitters.erase(it);
            continue;
        }
        emitter->Update(kParticleStep);
        emitter->SetWorld();
        emitter->Render();
        ++it;
    }
    m_device->SetRenderState(D3DRS_LIGHTING, FALSE);
}

// Direct3D 9 cannot reset a device while default-pool resources are alive, so the particle
// resources go, after the emitters that use them. Effects running at that moment end and are not
// resumed.
void Graphics::OnLostDevice()
{
    DeleteEmitters();
    ParticleBufferPool::ReleaseAll();
    ParticleTextures::ReleaseAll();
}

void Graphics::DeleteEmitters()
{
    for (ParticleSystem* emitter : m_emitters)
        delete emitter;
    m_emitters.clear();
}

// Unit types are made by the link for their owner; owner has no effect on other types. An invalid
// type creates nothing and gives null in out, but the dust still appears if asked for.
void Graphics::CreateObject(float x, float y, float z, int type, bool dust, Object3D** out, u32 owner)
{
    Object3D* object = nullptr;
    if (ModelList::IsValidType(type)) {
        const ObjectTraits& traits = ModelList::Traits(type);
        if (traits.unit)
            object = GraphicsLink::Get()->MakeUnit(x, y, z, type, owner);
        // Reached for plain types and also when the link made no unit, so a valid type always ends
        // up with an object.
        if (!object) {
            object = new Object3D(x, y, z);
            object->SetType(type);
        }
        object->InitMatrices();
        object->SetMesh(type, traits.animationSet);
        if (traits.scaled)
            object->SetScale(traits.sx, traits.sy, traits.sz);
        // The traits go into the body before AddObject, because the tree files the object by its
        // radius.
        PhysicsBody& body = object->GetBody();
        body.radius = traits.radius;
        body.mass = traits.mass;
        body.resting = traits.resting;
        body.immovable = traits.immovable;
        AddObject(object);
    }
    if (out)
        *out = object;
    if (dust)
        SpawnDust(x, y, z);
}

// The row is a grid row, flipped on the way to world z. The height depends on the type as well as
// the place. Without a terrain the object lands at the origin.
void Graphics::CreateObjectOnCell(u32 column, u32 row, int type, bool dust, Object3D** out, u32 owner)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (m_terrain) {
        x = m_terrain->CellCenter(int(column));
        z = m_terrain->FlippedCellCenter(int(row));
        y = m_terrain->GetObjectHeight(x, z, type);
    }
    // Kept in a local so that the cell can be recorded even when the caller passes no out pointer.
    Object3D* object = nullptr;
    CreateObject(x, y, z, type, dust, &object, owner);
    if (object)
        object->SetCell(column, row);
    if (out)
        *out = object;
}

// The object goes into neither the render set nor a tree, so the caller owns it and must delete
// it. It stands at plain ground height and gets no scale or body values from the type's traits. An
// invalid type gives null.
Object3D* Graphics::CreateSceneryObject(u32 column, u32 row, int type, bool dust)
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
    if (m_terrain) {
        x = m_terrain->CellCenter(int(column));
        z = m_terrain->FlippedCellCenter(int(row));
        y = m_terrain->GetHeight(x, z);
    }
    Object3D* object = nullptr;
    if (ModelList::IsValidType(type)) {
        object = new Object3D(x, y, z);
        object->SetType(type);
        object->SetMesh(type, 0);
        object->SetCell(column, row);
    }
    if (dust)
        SpawnDust(x, y, z);
    return object;
}
