#pragma once
// Renders the game's models through its own renderer, one labelled tile each, into PNG sheets, and reads the
// interface images back the way the game loads them, for a look by eye. Every tile stands its model on a
// ground plane at the height the object factory gives it, so that floating, sunk or turned models show.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/Types.h"
#include "d3d9/D3D9Window.h"
#include "d3d9/d3d9.h"
#include "d3dx9/D3DXFont.h"
#include "d3dx9/D3DXMath.h"
#include "scene/CameraLink.h"

class Object3D;
struct MeshFrame;

// One tile: a model type seen from the front (the Red side's view) or the rear (the Blue side's), either at
// rest in the set the factory starts, or posed at a fraction of one animation set's period.
struct Tile
{
    int type;
    bool rear;
    int animationSet;   // kRestPose: the factory's own set at time 0
    float fraction;     // of the set's period

    static constexpr int kRestPose = -1;
};

class ContactSheet
{
public:
    ContactSheet(const std::string& runFolder, const std::string& outFolder);
    ~ContactSheet();

    ContactSheet(const ContactSheet&) = delete;
    ContactSheet& operator=(const ContactSheet&) = delete;

    // Window, device, archive and renderer over the run folder; false with *error when any is missing.
    bool Open(std::string* error);

    // Renders the tiles in rows of columns into name.png and prints where each model meets the ground.
    bool SaveSheet(const std::string& name, const std::vector<Tile>& tiles, int columns);

    // The animation sets of the type's model; 0 for a model without animation.
    int AnimationSetCount(int type);

    // The Red player's start view of the real map with every colour's towers, walls, flags and units in it.
    bool SaveGameView(const std::string& name);

    // Decodes an archive entry, or a file of the run folder, as the game's texture loader does, into name.png.
    bool SaveArchiveImage(const char* entry, const std::string& name);
    bool SaveRunFolderImage(const char* path, const std::string& name);

    // The tile's caption: model file, view, and pose.
    std::string Caption(const Tile& tile);

private:
    // The camera's local player: slot 0 looks from the Red corner, slot 1 from the Blue one.
    class ViewLink : public CameraLink
    {
    public:
        int LocalPlayerId() override { return kFirstPlayerId + slot; }
        POINT MousePosition() override { return { kMouseAtRest, kMouseAtRest }; }
        SIZE BackBufferSize() override { return { kMouseAtRest * 2, kMouseAtRest * 2 }; }
        void StopEdgeScroll() override {}

        static constexpr int kFirstPlayerId = 5000;
        static constexpr int kMouseAtRest = 256;
        int slot = 0;
    };

    // Where a model's vertices lie, relative to its object's position.
    struct Bounds
    {
        D3DXVECTOR3 low, high;
    };

    typedef std::vector<D3DCOLOR> Pixels;   // 0xAARRGGBB, row 0 at the top

    bool RenderTile(const Tile& tile, Pixels* pixels);
    bool DrawFrame(Pixels* pixels, const std::function<void()>& overlay);
    void MiddleCell(u32* column, u32* row);
    void PoseObject(Object3D* object, const Tile& tile);
    void AimCamera(bool rear);
    void DrawGround(const D3DXVECTOR3& centre);
    void DrawCaption(const std::string& text);
    Bounds RestBounds(int type);
    static Bounds ObjectBounds(Object3D* object);
    static void AddFrameBounds(const MeshFrame* frame, const D3DXMATRIX& world, Bounds* bounds);
    void ReportGround(const Tile& tile, const Bounds& bounds);
    bool SaveImageBytes(const u8* bytes, u32 size, const std::string& name);
    bool WritePng(const std::string& name, const Pixels& pixels, int width, int height);

    std::string m_runFolder;
    std::string m_outFolder;
    std::string m_workFolder;   // LOG.html lands here, beside a link to the run folder's Assets
    std::string m_previousFolder;
    SDL_Window* m_window = nullptr;
    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    ID3DXFont* m_font = nullptr;
    ViewLink m_viewLink;
    std::map<int, Bounds> m_restBounds;   // by type: every tile of a model keeps one framing
    bool m_opened = false;
};
