#include "scene/GraphicsLink.h"

namespace {

class PlainGraphicsLink : public GraphicsLink
{
public:
    bool BuildToolOn() override { return false; }
    int WallClicks() override { return 0; }
    bool InBuildRadius(u32, u32) override { return true; }
    CellList WallLine(u32, u32) override { return {}; }
    bool BullyIsAlive(const Object3D*) override { return true; }
    Object3D* MakeUnit(float, float, float, int, u32) override { return nullptr; }
};

PlainGraphicsLink s_plainLink;
GraphicsLink* s_link = &s_plainLink;

}

GraphicsLink* GraphicsLink::Get()
{
    return s_link;
}

void GraphicsLink::Set(GraphicsLink* link)
{
    // Replacing a link deletes nothing, so an installed object must stay alive until another Set
    // call takes its place.
    s_link = link ? link : &s_plainLink;
}
