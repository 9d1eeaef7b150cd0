#pragma once
// The world grid's view of the scene with the renderer behind it: the terrain's size and cell painting, and map
// objects and route flags from the object factory. The renderer installs it when it initialises and removes it
// when it goes.

#include "scene/TerrainWorldScene.h"

class GraphicsWorldScene : public TerrainWorldScene
{
public:
    // A map object from Graphics::CreateObjectOnCell (no dust, owner 0), owned by the renderer; null without one.
    Object3D* CreateMapObject(u32 x, u32 y, int type) override;

    // A flag from Graphics::CreateSceneryObject (no dust), owned by the caller; null without a renderer.
    Object3D* CreateFlag(u32 x, u32 y, int type) override;

    // Deletes a flag that CreateFlag made.
    void DeleteFlag(Object3D* flag) override;
};
