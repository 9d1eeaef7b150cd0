#include "tools/contactsheet/ContactSheet.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/Callback.h"
#include "core/ResourceArchive.h"
#include "d3dx9/D3DXTexture.h"
#include "scene/ObjectType.h"
#include "game/World.h"
#include "scene/Graphics.h"
#include "scene/Mesh3D.h"
#include "scene/ModelList.h"
#include "scene/Object3D.h"
#include "scene/Physics.h"
#include "scene/RenderState.h"
#include "scene/Terrain.h"
#include "scene/TextureManager.h"

namespace fs = std::filesystem;

namespace {

// The back buffer keeps the game's 4:3 projection; a tile is its middle square, averaged down over blocks of
// kSamples × kSamples pixels so that edges come out smooth.
constexpr int kSamples = 2;
constexpr int kFrameWidth = 768;
constexpr int kFrameHeight = 576;
constexpr int kTileLeft = (kFrameWidth - kFrameHeight) / 2;
constexpr int kTileSize = kFrameHeight / kSamples;
constexpr int kGap = 2;
constexpr D3DCOLOR kGapColour = 0xFF202020;
constexpr D3DCOLOR kOpaque = 0xFF000000;

// Every tile looks down at its model from this height above the horizon, between the game's steep start view
// and a side view, so that roofs and faces both show.
constexpr float kElevationDegrees = 30.0f;
constexpr float kDegrees = 180.0f / 3.14159265f;
constexpr float kHalfFieldOfView = 3.14159265f / 8.0f;
// The model's bounding sphere fills this share of the tile, leaving room for poses that reach further.
constexpr float kFill = 0.8f;

// The ground plane: wide enough to fill the view behind any model, a neutral schoolyard grey with a grid of
// one-unit cells, so that sizes and a model's footing read.
constexpr float kGroundHalfSize = 150.0f;
constexpr int kGridHalfCells = 12;
constexpr float kGridLift = 0.002f;
constexpr D3DCOLOR kGroundColour = 0xFFB9B6AA;
constexpr D3DCOLOR kGridColour = 0xFF96938A;
constexpr D3DCOLOR kCaptionColour = 0xFF000000;
constexpr int kCaptionHeight = 14 * kSamples;
constexpr int kCaptionMargin = 5 * kSamples;

// How close to the ground a model's lowest point must come to count as standing on it.
constexpr float kFootingTolerance = 0.02f;

// The game view's map is the two-player one; its line-up shows one of each of these kinds per colour, this
// many cells apart.
constexpr u32 kGameViewPlayers = 2;
const int kLineUp[] = { kObjectAttackTower, kObjectSlowTower, kObjectSplashTower, kObjectWall, kObjectWaypointFlag,
                        kObjectBully, kObjectFirstGrader, kObjectSecondGrader, kObjectThirdGrader };
constexpr int kLineUpKinds = int(sizeof kLineUp / sizeof kLineUp[0]);
constexpr int kLineUpSpacing = 2;
const char* const kTerrainTexture = "terrain.png";

// A tiny first step of an animation tells how fast the type plays its sets.
constexpr float kProbeStep = 0.0001f;

// A projectile is made where it is fired and never stands: its tile shows it this far above the ground.
constexpr float kFlightHeight = 0.5f;

// Bodies that neither rest nor walk are thrown.
bool Flies(int type)
{
    const ObjectTraits& traits = ModelList::Traits(type);
    return !traits.resting && !traits.unit;
}

D3DXVECTOR3 Look(const D3DXMATRIX& view)
{
    return D3DXVECTOR3(view._13, view._23, view._33);
}

// The mean of the block of samples whose top left is (x, y); the back buffer's alpha means nothing here.
D3DCOLOR Average(const std::vector<D3DCOLOR>& frame, int x, int y)
{
    u32 sum[3] = {};
    for (int dy = 0; dy < kSamples; ++dy)
        for (int dx = 0; dx < kSamples; ++dx) {
            const D3DCOLOR c = frame[size_t(y + dy) * kFrameWidth + x + dx];
            sum[0] += (c >> 16) & 0xFF;
            sum[1] += (c >> 8) & 0xFF;
            sum[2] += c & 0xFF;
        }
    const u32 n = kSamples * kSamples;
    return kOpaque | (sum[0] / n) << 16 | (sum[1] / n) << 8 | sum[2] / n;
}

sVertex GroundVertex(float x, float y, float z, D3DCOLOR colour)
{
    sVertex vertex;
    vertex.x = x;
    vertex.y = y;
    vertex.z = z;
    vertex.diffuse = colour;
    return vertex;
}

}

ContactSheet::ContactSheet(const std::string& runFolder, const std::string& outFolder)
    : m_runFolder(fs::absolute(runFolder).string()), m_outFolder(fs::absolute(outFolder).string())
{
}

ContactSheet::~ContactSheet()
{
    CameraLink::Set(nullptr);
    if (m_font)
        m_font->Release();
    if (Graphics::Exists())
        delete Graphics::Instance();
    if (Physics::Exists())   // the scene pass's collision pass makes it
        delete Physics::Instance();
    if (ResourceArchive::Exists())
        delete ResourceArchive::Instance();
    ReleaseWindowedDevice(&m_window, &m_d3d, &m_device);
    if (!m_previousFolder.empty())
        fs::current_path(m_previousFolder);
    if (!m_workFolder.empty())
        fs::remove_all(m_workFolder);
}

bool ContactSheet::Open(std::string* error)
{
    const std::string archive = m_runFolder + "/vnh.dll";
    if (!fs::exists(archive) || !fs::is_directory(m_runFolder + "/Assets")) {
        *error = "no built run folder at " + m_runFolder;
        return false;
    }
    fs::create_directories(m_outFolder);
    m_workFolder = m_outFolder + "/work-" + std::to_string(getpid());
    fs::remove_all(m_workFolder);
    fs::create_directories(m_workFolder);
    fs::create_directory_symlink(m_runFolder + "/Assets", m_workFolder + "/Assets");
    m_previousFolder = fs::current_path().string();
    fs::current_path(m_workFolder);

    BuildProjection();
    if (!CreateWindowedDevice("Vornhollow contact sheet", kFrameWidth, kFrameHeight, &m_window, &m_d3d, &m_device)) {
        *error = std::string("no window or device: ") + SDL_GetError();
        return false;
    }
    if (!ResourceArchive::Instance()->Open(archive.c_str())) {
        *error = "cannot open " + archive;
        return false;
    }
    Graphics::Instance()->Init(m_device);
    if (!Graphics::Instance()->HasToonShader() || !Graphics::Instance()->HasOutlineShader()) {
        *error = "the toon or outline shader did not compile";
        return false;
    }
    CameraLink::Set(&m_viewLink);
    D3DXCreateFontW(m_device, -kCaptionHeight, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS,
                    ANTIALIASED_QUALITY, 0, L"Arial", &m_font);
    m_opened = true;
    return true;
}

int ContactSheet::AnimationSetCount(int type)
{
    Mesh3D* model = Graphics::Instance()->GetModel(type);
    return model && model->m_animController ? int(model->m_animController->GetNumAnimationSets()) : 0;
}

std::string ContactSheet::Caption(const Tile& tile)
{
    std::string caption = ModelList::FileName(tile.type);
    caption += tile.rear ? "  rear" : "  front";
    if (tile.animationSet == Tile::kRestPose)
        return caption;
    char pose[64];
    std::snprintf(pose, sizeof pose, "  set %d at %.2f", tile.animationSet, tile.fraction);
    return caption + pose;
}

bool ContactSheet::SaveSheet(const std::string& name, const std::vector<Tile>& tiles, int columns)
{
    if (!m_opened || tiles.empty() || columns <= 0)
        return false;
    const int rows = (int(tiles.size()) + columns - 1) / columns;
    const int width = kGap + columns * (kTileSize + kGap), height = kGap + rows * (kTileSize + kGap);
    Pixels sheet(size_t(width) * height, kGapColour);
    Pixels frame;
    for (size_t i = 0; i < tiles.size(); ++i) {
        if (!RenderTile(tiles[i], &frame))
            return false;
        const int left = kGap + int(i) % columns * (kTileSize + kGap), top = kGap + int(i) / columns * (kTileSize + kGap);
        for (int y = 0; y < kTileSize; ++y)
            for (int x = 0; x < kTileSize; ++x)
                sheet[size_t(top + y) * width + left + x] = Average(frame, kTileLeft + x * kSamples, y * kSamples);
    }
    return WritePng(name, sheet, width, height);
}

// The object stands where its bounding sphere fills the tile straight ahead of the camera, at the height the
// factory gives its type above a ground plane drawn under it.
bool ContactSheet::RenderTile(const Tile& tile, Pixels* pixels)
{
    Graphics* graphics = Graphics::Instance();
    const Bounds rest = RestBounds(tile.type);
    const D3DXVECTOR3 centre = (rest.low + rest.high) * 0.5f;
    const D3DXVECTOR3 extent = rest.high - rest.low;
    const float radius = std::max(0.05f, D3DXVec3Length(&extent) * 0.5f);
    AimCamera(tile.rear);
    const Camera& camera = graphics->GetCamera();
    const D3DXVECTOR3 target = camera.GetPosition() + Look(camera.GetViewMatrix()) * (radius / kFill / std::sin(kHalfFieldOfView));
    const D3DXVECTOR3 origin = target - centre;

    Object3D* object = nullptr;
    graphics->CreateObject(origin.x, origin.y, origin.z, tile.type, false, &object, 0);
    if (!object)
        return false;
    graphics->FillQuadTrees();   // immovable scenery is drawn from the static tree alone
    PoseObject(object, tile);
    if (tile.animationSet == Tile::kRestPose)
        ReportGround(tile, ObjectBounds(object));
    float groundHeight = origin.y - graphics->GetTerrain()->GetObjectHeight(origin.x, origin.z, tile.type);
    if (Flies(tile.type))
        groundHeight = std::min(groundHeight, origin.y + rest.low.y - kFlightHeight);

    const bool drawn = DrawFrame(pixels, [&] {
        DrawGround(D3DXVECTOR3(origin.x, groundHeight, origin.z));
        DrawCaption(Caption(tile));
    });
    object->Kill();
    graphics->RemoveDeadObjects();
    return drawn;
}

// One scene pass from the camera with overlay drawn over it, read back.
bool ContactSheet::DrawFrame(Pixels* pixels, const std::function<void()>& overlay)
{
    m_device->SetTransform(D3DTS_VIEW, &Graphics::Instance()->GetCamera().GetViewMatrix());
    m_device->BeginScene();
    Graphics::Instance()->Render(0.0f);
    overlay();
    m_device->EndScene();
    UINT width = 0, height = 0;
    return m_device->ReadBackBuffer(*pixels, &width, &height) == D3D_OK && int(width) == kFrameWidth
           && int(height) == kFrameHeight;
}

// The real map from the Red player's start view, as the game opens it, with each colour's towers, walls,
// flags and units lined up on the open cells at the middle of the view. Everything goes again afterwards.
bool ContactSheet::SaveGameView(const std::string& name)
{
    World* world = World::Instance();
    if (!world->LoadMap(kGameViewPlayers)) {
        std::fprintf(stderr, "contact sheet: the map does not load: %s\n", world->GetLoadError().c_str());
        delete world;
        return false;
    }
    Graphics* graphics = Graphics::Instance();
    Camera& camera = graphics->GetCamera();
    m_viewLink.slot = 0;
    camera.Reset();
    camera.SetStartView();
    TextureManager* textures = TextureManager::Instance();
    textures->Register(kTerrainTexture);   // load steps 1 and 12 do this in the game
    textures->LoadAll(m_device);
    u32 column = 0, row = 0;
    MiddleCell(&column, &row);
    // The line-up is centred on that cell, but kept inside the map.
    const int width = kLineUpSpacing * (kLineUpKinds - 1), depth = kLineUpSpacing * (kColourCount - 1);
    const int left = std::clamp(int(column) - width / 2, 1, int(world->GetWidth()) - 2 - width);
    const int top = std::clamp(int(row) - depth / 2, 1, int(world->GetHeight()) - 2 - depth);
    for (int colour = 0; colour < kColourCount; ++colour)
        for (int kind = 0; kind < kLineUpKinds; ++kind) {
            const u32 x = u32(left + kLineUpSpacing * kind), y = u32(top + kLineUpSpacing * colour);
            Object3D* object = nullptr;
            if (x < world->GetWidth() && y < world->GetHeight() && !world->GetCells()[y][x].blocked)
                graphics->CreateObjectOnCell(x, y, kLineUp[kind] + colour, false, &object, 0);
            if (object && object->GetController())
                object->Animate(0.0f);
        }
    graphics->FillQuadTrees();
    Pixels frame;
    const bool drawn = DrawFrame(&frame, [] {});
    for (Object3D* object : graphics->GetRenderSet())
        object->Kill();
    graphics->RemoveDeadObjects();
    delete world;
    delete textures;
    for (D3DCOLOR& pixel : frame)
        pixel |= kOpaque;
    return drawn && WritePng(name, frame, kFrameWidth, kFrameHeight);
}

// The grid cell whose centre lies nearest where the camera's line of sight meets the ground.
void ContactSheet::MiddleCell(u32* column, u32* row)
{
    const Camera& camera = Graphics::Instance()->GetCamera();
    const Terrain* terrain = Graphics::Instance()->GetTerrain();
    const D3DXVECTOR3 look = Look(camera.GetViewMatrix());
    const D3DXVECTOR3 ground = camera.GetPosition() + look * (camera.GetPosition().y / -look.y);
    float bestX = 1e9f, bestZ = 1e9f;
    for (u32 i = 0; i < terrain->nCellsPerSide; ++i) {
        const float dx = std::fabs(terrain->CellCenter(int(i)) - ground.x);
        const float dz = std::fabs(terrain->FlippedCellCenter(int(i)) - ground.z);
        if (dx < bestX) {
            bestX = dx;
            *column = i;
        }
        if (dz < bestZ) {
            bestZ = dz;
            *row = i;
        }
    }
}

// Units are turned along heading (0, 0, -1), which keeps the model as it was built: a model that faces -z
// looks at the front view's camera. A rest tile shows the factory's set at time 0; a posed tile plays its set
// from the start and stops at the fraction.
void ContactSheet::PoseObject(Object3D* object, const Tile& tile)
{
    object->GetBody().heading = Vector3(0.0f, 0.0f, -1.0f);
    object->UpdateWorldMatrix();
    object->Animate(0.0f);   // the frames as the renderer draws them, from the controller where there is one
    ID3DXAnimationController* controller = object->GetController();
    if (tile.animationSet == Tile::kRestPose || !controller)
        return;
    ID3DXAnimationSet* set = nullptr;
    if (FAILED(controller->GetAnimationSet(UINT(tile.animationSet), &set)) || !set)
        return;
    const float seconds = float(set->GetPeriod()) * tile.fraction;
    set->Release();
    object->PlayAnimation(tile.animationSet, 0.0f, true);
    const float before = object->GetAnimationTime();
    object->Animate(kProbeStep);
    const float speed = (object->GetAnimationTime() - before) / kProbeStep;
    if (speed > 0.0f)
        object->Animate((seconds - kProbeStep * speed) / speed);
}

// The game's start view of the Red or the Blue corner, tilted up to the sheet's elevation.
void ContactSheet::AimCamera(bool rear)
{
    Camera& camera = Graphics::Instance()->GetCamera();
    m_viewLink.slot = rear ? 1 : 0;
    camera.Reset();
    camera.SetStartView();
    const float elevation = std::asin(-Look(camera.GetViewMatrix()).y) * kDegrees;
    camera.m_rotateStep = elevation - kElevationDegrees;
    camera.Pitch(false);
    if (std::fabs(std::asin(-Look(camera.GetViewMatrix()).y) * kDegrees - kElevationDegrees) > 1.0f) {
        camera.Pitch(true);   // the tilt went the other way: undo it and turn back
        camera.Pitch(true);
    }
    camera.ResetSpeeds();
}

void ContactSheet::DrawGround(const D3DXVECTOR3& centre)
{
    const float x0 = centre.x - kGroundHalfSize, x1 = centre.x + kGroundHalfSize;
    const float z0 = centre.z - kGroundHalfSize, z1 = centre.z + kGroundHalfSize;
    const sVertex ground[4] = { GroundVertex(x0, centre.y, z0, kGroundColour), GroundVertex(x0, centre.y, z1, kGroundColour),
                                GroundVertex(x1, centre.y, z0, kGroundColour), GroundVertex(x1, centre.y, z1, kGroundColour) };
    std::vector<sVertex> grid;
    const float reach = float(kGridHalfCells);
    for (int i = -kGridHalfCells; i <= kGridHalfCells; ++i) {
        const float along = float(i) + 0.5f;   // cell edges, since objects stand on cell centres
        const float y = centre.y + kGridLift;
        grid.push_back(GroundVertex(centre.x + along, y, centre.z - reach, kGridColour));
        grid.push_back(GroundVertex(centre.x + along, y, centre.z + reach, kGridColour));
        grid.push_back(GroundVertex(centre.x - reach, y, centre.z + along, kGridColour));
        grid.push_back(GroundVertex(centre.x + reach, y, centre.z + along, kGridColour));
    }
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    m_device->SetTransform(D3DTS_WORLD, &identity);
    RenderState::Instance()->SetPreset(RenderState::kTerrainLines, m_device);
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, ground, sizeof(sVertex));
    m_device->DrawPrimitiveUP(D3DPT_LINELIST, UINT(grid.size() / 2), grid.data(), sizeof(sVertex));
    m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
}

void ContactSheet::DrawCaption(const std::string& text)
{
    if (!m_font)
        return;
    RECT rect = { kTileLeft + kCaptionMargin, kCaptionMargin, kTileLeft + kFrameHeight - kCaptionMargin,
                  kCaptionMargin + kCaptionHeight * 2 };
    const std::wstring wide(text.begin(), text.end());
    m_font->DrawTextW(nullptr, wide.c_str(), -1, &rect, DT_LEFT | DT_TOP, kCaptionColour);
}

// The model at rest, as the factory makes it, relative to its origin.
ContactSheet::Bounds ContactSheet::RestBounds(int type)
{
    const auto found = m_restBounds.find(type);
    if (found != m_restBounds.end())
        return found->second;
    Graphics* graphics = Graphics::Instance();
    Object3D* object = nullptr;
    const float height = graphics->GetTerrain()->GetObjectHeight(0.0f, 0.0f, type);
    graphics->CreateObject(0.0f, height, 0.0f, type, false, &object, 0);
    PoseObject(object, { type, false, Tile::kRestPose, 0.0f });
    const Bounds bounds = ObjectBounds(object);
    object->Kill();
    graphics->RemoveDeadObjects();
    return m_restBounds[type] = bounds;
}

// The box of every vertex the object draws, in world units, relative to its position.
ContactSheet::Bounds ContactSheet::ObjectBounds(Object3D* object)
{
    Bounds bounds = { D3DXVECTOR3(1e9f, 1e9f, 1e9f), D3DXVECTOR3(-1e9f, -1e9f, -1e9f) };
    const D3DXMATRIX world = object->BuildWorldMatrix();
    AddFrameBounds(object->GetFrameRoot(), world, &bounds);
    const Vector3& p = object->GetBody().position;
    const D3DXVECTOR3 position(p.x, p.y, p.z);
    if (bounds.low.x > bounds.high.x)
        return { D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 0, 0) };
    return { bounds.low - position, bounds.high - position };
}

void ContactSheet::AddFrameBounds(const MeshFrame* frame, const D3DXMATRIX& world, Bounds* bounds)
{
    for (; frame; frame = static_cast<const MeshFrame*>(frame->pFrameSibling)) {
        const D3DXMESHCONTAINER* container = frame->pMeshContainer;
        ID3DXMesh* mesh = container ? container->MeshData.pMesh : nullptr;
        void* data = nullptr;
        if (mesh && SUCCEEDED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data))) {
            const D3DXMATRIX toWorld = frame->m_combined * world;
            const u8* vertex = static_cast<const u8*>(data);
            for (DWORD i = 0; i < mesh->GetNumVertices(); ++i, vertex += mesh->GetNumBytesPerVertex()) {
                D3DXVECTOR3 point;
                D3DXVec3TransformCoord(&point, reinterpret_cast<const D3DXVECTOR3*>(vertex), &toWorld);
                D3DXVec3Minimize(&bounds->low, &bounds->low, &point);
                D3DXVec3Maximize(&bounds->high, &bounds->high, &point);
            }
            mesh->UnlockVertexBuffer();
        }
        AddFrameBounds(static_cast<const MeshFrame*>(frame->pFrameFirstChild), world, bounds);
    }
}

// A model should touch the ground: its lowest point at the height the factory puts its origin, no higher, no
// lower.
void ContactSheet::ReportGround(const Tile& tile, const Bounds& bounds)
{
    const float footing = bounds.low.y + Graphics::Instance()->GetTerrain()->GetObjectHeight(0.0f, 0.0f, tile.type);
    const D3DXVECTOR3 size = bounds.high - bounds.low;
    const char* verdict = Flies(tile.type)                     ? "flies"
                          : std::fabs(footing) <= kFootingTolerance ? "stands"
                          : footing > 0                             ? "FLOATS"
                                                                    : "SINKS";
    std::printf("%-34s %-6s lowest point %+.3f  size %.2f x %.2f x %.2f (w x h x d)\n", Caption(tile).c_str(),
                verdict, footing, size.x, size.y, size.z);
}

bool ContactSheet::SaveArchiveImage(const char* entry, const std::string& name)
{
    u32 size = 0;
    const u8* bytes = ResourceArchive::Instance()->GetFile(entry, &size);
    if (!bytes) {
        std::fprintf(stderr, "contact sheet: the archive has no %s\n", entry);
        return false;
    }
    return SaveImageBytes(bytes, size, name);
}

bool ContactSheet::SaveRunFolderImage(const char* path, const std::string& name)
{
    std::ifstream in(m_runFolder + "/" + path, std::ios::binary);
    const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        std::fprintf(stderr, "contact sheet: cannot read %s\n", path);
        return false;
    }
    return SaveImageBytes(bytes.data(), u32(bytes.size()), name);
}

// The image at its own size, with its alpha, as a 32-bit texture from the game's loader.
bool ContactSheet::SaveImageBytes(const u8* bytes, u32 size, const std::string& name)
{
    D3DXIMAGE_INFO info = {};
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(D3DXGetImageInfoFromFileInMemory(bytes, size, &info))
        || FAILED(D3DXCreateTextureFromFileInMemoryEx(m_device, bytes, size, info.Width, info.Height, 1, 0,
                                                      D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, D3DX_FILTER_NONE,
                                                      D3DX_FILTER_NONE, 0, nullptr, nullptr, &texture))) {
        std::fprintf(stderr, "contact sheet: the texture loader cannot read %s\n", name.c_str());
        return false;
    }
    D3DLOCKED_RECT locked = {};
    Pixels pixels(size_t(info.Width) * info.Height);
    const bool read = SUCCEEDED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY));
    if (read) {
        for (UINT y = 0; y < info.Height; ++y)
            std::copy_n(reinterpret_cast<const D3DCOLOR*>(static_cast<const u8*>(locked.pBits) + size_t(y) * locked.Pitch),
                        info.Width, pixels.begin() + size_t(y) * info.Width);
        texture->UnlockRect(0);
    }
    texture->Release();
    return read && WritePng(name, pixels, int(info.Width), int(info.Height));
}

bool ContactSheet::WritePng(const std::string& name, const Pixels& pixels, int width, int height)
{
    std::vector<u8> rgba(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        rgba[i * 4] = u8(pixels[i] >> 16);
        rgba[i * 4 + 1] = u8(pixels[i] >> 8);
        rgba[i * 4 + 2] = u8(pixels[i]);
        rgba[i * 4 + 3] = u8(pixels[i] >> 24);
    }
    const std::string path = m_outFolder + "/" + name + ".png";
    if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
        std::fprintf(stderr, "contact sheet: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("wrote %s\n", path.c_str());
    return true;
}
