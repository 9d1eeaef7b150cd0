#pragma once
// The brick faces of the walls. A wall is one closed box, so that its outline shell only ever shows round its
// edges; its bricks are painted instead of built, into the lower half of its swatch atlas: one panel for faces
// along x and one for faces along z, each shaded like the atlas's own columns, in staggered courses.

#include "tools/assetgen/Image.h"
#include "tools/assetgen/ModelMath.h"

class BrickPanel
{
public:
    // Paints both panels over the lower half of atlas.
    static void Paint(Image& atlas, Colour mortar, Colour brick);

    // The texture coordinates of a point of a side face with that normal; across and up run from 0 to 1 over
    // the face, up from its foot.
    static void Uv(const Vec3& normal, float across, float up, float& u, float& v);
};
