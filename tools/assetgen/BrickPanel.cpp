#include "tools/assetgen/BrickPanel.h"

#include <algorithm>
#include <cmath>
#include "tools/assetgen/SwatchAtlas.h"

namespace
{
// Each panel is a quarter of the atlas: the x panel on the left of its lower half, the z panel on the right.
const float kPanelSize = 0.5f;
const float kPanelTop = 0.5f;
const Vec3 kAlongX = { 1, 0, 0 }, kAlongZ = { 0, 0, 1 };

const int kCourses = 4;
const int kBricksPerCourse = 2;
const float kMortarShare = 0.14f;   // of a course's height, the joint under each course and beside each brick
// Neighbouring bricks differ a little, as fired bricks do.
const float kBrickShades[3] = { 1.0f, 0.9f, 0.96f };
// Coordinates keep this share of a panel from its border, so that filtering never reads the next panel.
const float kInset = 0.02f;

void PaintPanel(Image& atlas, float left, Colour mortar, Colour brick, float light)
{
    const float size = kPanelSize * float(atlas.Width()), top = kPanelTop * float(atlas.Height());
    const float course = size / kCourses, brickWidth = size / kBricksPerCourse;
    const float joint = course * kMortarShare;
    atlas.FillRect(left, top, left + size, top + size, mortar.Shade(light));
    for (int row = 0; row < kCourses; ++row)
    {
        const float y = top + row * course;
        const float stagger = (row % 2) ? brickWidth * 0.5f : 0.0f;
        for (int i = -1; i < kBricksPerCourse; ++i)
        {
            const float l = std::max(left, left + stagger + i * brickWidth + joint * 0.5f);
            const float r = std::min(left + size, left + stagger + (i + 1) * brickWidth - joint * 0.5f);
            if (r > l)
                atlas.FillRect(l, y + joint, r, y + course, brick.Shade(light * kBrickShades[(row + i + 3) % 3]));
        }
    }
}
}

void BrickPanel::Paint(Image& atlas, Colour mortar, Colour brick)
{
    PaintPanel(atlas, 0.0f, mortar, brick, SwatchAtlas::Brightness(kAlongX));
    PaintPanel(atlas, kPanelSize * float(atlas.Width()), mortar, brick, SwatchAtlas::Brightness(kAlongZ));
}

void BrickPanel::Uv(const Vec3& normal, float across, float up, float& u, float& v)
{
    const float left = std::fabs(normal.x) >= std::fabs(normal.z) ? 0.0f : kPanelSize;
    auto inPanel = [](float t) { return kPanelSize * (kInset + (1 - 2 * kInset) * std::clamp(t, 0.0f, 1.0f)); };
    u = left + inPanel(across);
    v = kPanelTop + inPanel(1 - up);   // image rows run down, the face runs up
}
