#include "game/WorldScene.h"

namespace {

// Headless stand-in: no terrain, so no map is loaded, and nothing is painted or made.
class NullWorldScene : public WorldScene
{
public:
    u32 CellsPerSide() override { return 0; }
    void PaintCell(u32, u32, u32) override {}
    Object3D* CreateMapObject(u32, u32, int) override { return nullptr; }
    Object3D* CreateFlag(u32, u32, int) override { return nullptr; }
    void DeleteFlag(Object3D*) override {}
};

NullWorldScene s_nullScene;
WorldScene* s_scene = &s_nullScene;

}

WorldScene* WorldScene::Get()
{
    return s_scene;
}

void WorldScene::Set(WorldScene* scene)
{
    s_scene = scene ? scene : &s_nullScene;
}
