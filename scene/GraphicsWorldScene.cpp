/*
 * Forwards the world grid's object requests to the renderer singleton, checking that it exists
 * before each creation.
 */
#include "scene/GraphicsWorldScene.h"

#include "scene/Graphics.h"
#include "scene/Object3D.h"

Object3D* GraphicsWorldScene::CreateMapObject(u32 x, u32 y, int type)
{
    if (!Graphics::Exists())
        return nullptr;
    Object3D* object = nullptr;
    // The result comes back through the pointer, which is null for a type outside 0 to 47.
    Graphics::Instance()->CreateObjectOnCell(x, y, type, false, &object, 0);
    return object;
}

Object3D* GraphicsWorldScene::CreateFlag(u32 x, u32 y, int type)
{
    return Graphics::Exists() ? Graphics::Instance()->CreateSceneryObject(x, y, type, false) : nullptr;
}

void GraphicsWorldScene::DeleteFlag(Object3D* flag)
{
    delete flag;
}
