/*
 * Builds solids as indexed triangles, each primitive appending to the same vertex and face lists.
 * Vertices pass through the current placement as they are added, and every triangle is turned by
 * comparing it with a point on its inner side, so the primitives need not list corners in a fixed
 * direction. Hard edges come from giving each flat face its own vertices, smooth surfaces from
 * sharing them or their normals. Conversion to model units rewrites all the vertices gathered so
 * far, so it belongs after the last primitive.
 */
#include "tools/assetgen/MeshBuilder.h"

// Stores the vertex already placed, so a later change of placement leaves it alone. The index
// returned stays valid because vertices are only appended.
int MeshBuilder::AddVertex(Vec3 position, Vec3 normal)
{
    m_vertices.push_back({ m_placement.Point(position), m_placement.Direction(normal).Normalised() });
    return int(m_vertices.size()) - 1;
}

// The indices refer to placed vertices, while inside is given in the primitive's own coordinates
// and is placed here before the comparison. If inside lies in the triangle's plane the product is
// zero and the given order stands, so callers must pick a point clearly behind the face.
void MeshBuilder::AddTriangle(int a, int b, int c, Vec3 inside, int colour)
{
    const Vec3& pa = m_vertices[a].position;
    // For a (0,0,0), b (0,0,1), c (1,0,0) this gives (0,1,0); with inside at (0,-1,0) the product
    // is positive and the order is kept.
    Vec3 facing = (m_vertices[b].position - pa).Cross(m_vertices[c].position - pa);
    Vec3 centroid = (pa + m_vertices[b].position + m_vertices[c].position) * (1.0f / 3);
    // In a left-handed frame, (b - a) × (c - a) points out of a triangle that is clockwise from outside.
    if (facing.Dot(centroid - m_placement.Point(inside)) < 0)
        std::swap(b, c);
    m_faces.push_back({ a, b, c, colour });
}

void MeshBuilder::AddBox(Vec3 low, Vec3 high, int colour)
{
    // Corner i takes the high x, y and z where bits 0, 1 and 2 are set; each face lists its corners in turn.
    auto corner = [&](int i) { return Vec3{ i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z }; };
    // Neighbours in each list differ in one bit, so the four go round the face and the diagonal
    // from first to third splits it. Corner 5 has bits 0 and 2 set: high x, low y, high z.
    const struct { int corners[4]; Vec3 normal; } faces[6] = {
        { { 1, 3, 7, 5 }, { 1, 0, 0 } }, { { 0, 2, 6, 4 }, { -1, 0, 0 } }, { { 2, 3, 7, 6 }, { 0, 1, 0 } },
        { { 0, 1, 5, 4 }, { 0, -1, 0 } }, { { 4, 5, 7, 6 }, { 0, 0, 1 } }, { { 0, 1, 3, 2 }, { 0, 0, -1 } },
    };
    Vec3 centre = (low + high) * 0.5f;
    for (const auto& face : faces)
    {
        int v[4];
        // Four new vertices per face, 24 in all, keep the normals flat and the edges hard.
        for (int i = 0; i < 4; ++i)
            v[i] = AddVertex(corner(face.corners[i]), face.normal);
        AddTriangle(v[0], v[1], v[2], centre, colour);
        AddTriangle(v[0], v[2], v[3], centre, colour);
    }
}

// Walks the six sides and lays a grid of patches on each from the cuts of the other two axes. Each
// list needs at least two planes. Lists of 4, 4 and 2 planes give 2 × (9 + 3 + 3) = 30 patches, or
// 60 triangles.
void MeshBuilder::AddCutBox(const std::vector<float> (&cuts)[3], const std::function<int(const Vec3&)>& colourOf)
{
    auto axis = [](Vec3& v, int a) -> float& { return a == 0 ? v.x : a == 1 ? v.y : v.z; };
    Vec3 centre;
    for (int a = 0; a < 3; ++a)
        axis(centre, a) = (cuts[a].front() + cuts[a].back()) * 0.5f;
    for (int a = 0; a < 3; ++a)
        for (float side : { cuts[a].front(), cuts[a].back() })
        {
            // The two axes lying in this side, taken cyclically: for a = 1 they are 2 and 0.
            const int b = (a + 1) % 3, c = (a + 2) % 3;
            Vec3 normal;
            axis(normal, a) = side > axis(centre, a) ? 1.0f : -1.0f;
            for (size_t i = 0; i + 1 < cuts[b].size(); ++i)
                for (size_t j = 0; j + 1 < cuts[c].size(); ++j)
                {
                    int v[4];
                    // Read in pairs, bs and cs go round the patch: (i, j), (i+1, j), (i+1, j+1),
                    // (i, j+1).
                    const float bs[4] = { cuts[b][i], cuts[b][i + 1], cuts[b][i + 1], cuts[b][i] };
                    const float cs[4] = { cuts[c][j], cuts[c][j], cuts[c][j + 1], cuts[c][j + 1] };
                    Vec3 patchCentre;
                    for (int k = 0; k < 4; ++k)
                    {
                        Vec3 corner;
                        axis(corner, a) = side;
                        axis(corner, b) = bs[k];
                        axis(corner, c) = cs[k];
                        v[k] = AddVertex(corner, normal);
                        patchCentre = patchCentre + corner * 0.25f;
                    }
                    // The centre passed on is in the box's own coordinates, before placement, so
                    // colour rules can compare it with the cuts.
                    const int colour = colourOf(patchCentre);
                    AddTriangle(v[0], v[1], v[2], centre, colour);
                    AddTriangle(v[0], v[2], v[3], centre, colour);
                }
        }
}

// Joins each pair of neighbouring rings with a band of facets, then closes the ends. It needs at
// least two rings, and neighbours that differ in radius or height, or the band has no direction
// for its normal.
void MeshBuilder::AddLathe(Vec3 base, const std::vector<LatheRing>& rings, int sides)
{
    auto direction = [sides](int i) {
        const float a = 2 * float(M_PI) * i / sides;
        return Vec3{ std::cos(a), 0, std::sin(a) };
    };
    auto point = [&](const LatheRing& ring, int i) { return base + direction(i) * ring.radius + Vec3{ 0, ring.height, 0 }; };
    // A profile that steps in and out is not convex: each triangle is turned by its own outward normal.
    auto triangle = [&](Vec3 p[3], Vec3 n[3], int colour) {
        const Vec3 normal = n[0] + n[1] + n[2];
        // The reference point is a small step behind this very triangle, against its normals, so a
        // recess or a ledge is turned correctly where one common centre would fail.
        const Vec3 inside = (p[0] + p[1] + p[2]) * (1.0f / 3) - normal * 0.01f;
        AddTriangle(AddVertex(p[0], n[0]), AddVertex(p[1], n[1]), AddVertex(p[2], n[2]), inside, colour);
    };
    for (size_t k = 0; k + 1 < rings.size(); ++k)
    {
        const LatheRing &low = rings[k], &high = rings[k + 1];
        // These give the normal, out by dy and up by -dr. Rings of radius 0.32 and 0.35 at the
        // same height have dy = 0 and dr = 0.03, so the ledge faces straight down; a step inward
        // faces up.
        const float dr = high.radius - low.radius, dy = high.height - low.height;
        for (int i = 0; i < sides; ++i)
        {
            Vec3 n[2];
            for (int e = 0; e < 2; ++e)   // the band's outward normal at each edge of the facet
                n[e] = (direction(i + e) * dy + Vec3{ 0, -dr, 0 }).Normalised();
            // At radius 0 the ring's points coincide, so the triangle with two corners on it would
            // have no area; the same holds for the upper ring below.
            if (low.radius > 0)
            {
                Vec3 p[3] = { point(low, i), point(low, i + 1), point(high, i + 1) }, pn[3] = { n[0], n[1], n[1] };
                triangle(p, pn, low.colour);
            }
            if (high.radius > 0)
            {
                Vec3 p[3] = { point(low, i), point(high, i + 1), point(high, i) }, pn[3] = { n[0], n[1], n[0] };
                triangle(p, pn, low.colour);
            }
        }
    }
    // Each cap is a fan about the axis, the first facing down and the last up. An end of radius 0
    // is already a closed tip.
    for (const LatheRing* cap : { &rings.front(), &rings.back() })
    {
        if (cap->radius <= 0)
            continue;
        const Vec3 n = { 0, cap == &rings.front() ? -1.0f : 1.0f, 0 };
        for (int i = 0; i < sides; ++i)
        {
            Vec3 p[3] = { base + Vec3{ 0, cap->height, 0 }, point(*cap, i), point(*cap, i + 1) }, pn[3] = { n, n, n };
            triangle(p, pn, cap->colour);
        }
    }
}

// Height must be positive: it divides the slope, and a cap vertex is told to face up by lying
// above the base.
void MeshBuilder::AddCylinder(Vec3 base, float bottomRadius, float topRadius, float height, int sides, int colour)
{
    Vec3 inside = base + Vec3{ 0, height * 0.5f, 0 };
    // The upward part of the side normal for an outward part of 1: a cone of radius 0.55 and
    // height 1 gives 0.55, at right angles to its side.
    float slope = (bottomRadius - topRadius) / height;
    auto ring = [&](float radius, float y, int i, bool side) {
        float a = 2 * float(M_PI) * i / sides;
        Vec3 out = { std::cos(a), 0, std::sin(a) };
        Vec3 normal = side ? Vec3{ out.x, slope, out.z }.Normalised() : Vec3{ 0, y > base.y ? 1.0f : -1.0f, 0 };
        return AddVertex(base + Vec3{ out.x * radius, y - base.y, out.z * radius }, normal);
    };
    float top = base.y + height;
    for (int i = 0; i < sides; ++i)
    {
        int b0 = ring(bottomRadius, base.y, i, true), b1 = ring(bottomRadius, base.y, i + 1, true);
        int t0 = ring(topRadius, top, i, true), t1 = ring(topRadius, top, i + 1, true);
        // With a top radius of 0, t0 and t1 coincide, so this one triangle covers the facet.
        AddTriangle(b0, b1, t1, inside, colour);
        if (topRadius > 0)
            AddTriangle(b0, t1, t0, inside, colour);
    }
    int bottomCentre = AddVertex(base, { 0, -1, 0 });
    // -1 marks a cone, which gets no top cap.
    int topCentre = topRadius > 0 ? AddVertex(base + Vec3{ 0, height, 0 }, { 0, 1, 0 }) : -1;
    for (int i = 0; i < sides; ++i)
    {
        AddTriangle(bottomCentre, ring(bottomRadius, base.y, i, false), ring(bottomRadius, base.y, i + 1, false), inside, colour);
        if (topCentre >= 0)
            AddTriangle(topCentre, ring(topRadius, top, i, false), ring(topRadius, top, i + 1, false), inside, colour);
    }
}

// Lays out a grid of rings + 1 by segments + 1 vertices that neighbouring faces share, which makes
// the shading smooth. The column at segments repeats the first one's positions, so no index has to
// wrap. With 8 rings and 12 segments that is 117 vertices and 168 triangles.
void MeshBuilder::AddEllipsoid(Vec3 centre, Vec3 radii, int rings, int segments, int colour, int (*colourOf)(int, int))
{
    int first = int(m_vertices.size());
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s)
        {
            float polar = float(M_PI) * r / rings, azimuth = 2 * float(M_PI) * s / segments;
            Vec3 unit = { std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth) };
            // Dividing by the radii gives the true normal of a stretched sphere; the unit
            // direction itself would lean wrongly wherever the radii differ.
            Vec3 normal = Vec3{ unit.x / radii.x, unit.y / radii.y, unit.z / radii.z }.Normalised();
            AddVertex(centre + Vec3{ unit.x * radii.x, unit.y * radii.y, unit.z * radii.z }, normal);
        }
    auto at = [&](int r, int s) { return first + r * (segments + 1) + s; };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
        {
            int faceColour = colourOf ? colourOf(r, s) : colour;
            // A whole row coincides at each pole, so the triangle with two corners there is left
            // out in the first and last rings.
            if (r > 0)
                AddTriangle(at(r, s), at(r, s + 1), at(r + 1, s + 1), centre, faceColour);
            if (r < rings - 1)
                AddTriangle(at(r, s), at(r + 1, s + 1), at(r + 1, s), centre, faceColour);
        }
}

void MeshBuilder::AddDome(Vec3 centre, Vec3 radii, int rings, int segments, int colour)
{
    int first = int(m_vertices.size());
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s)
        {
            // The polar angle stops at a quarter turn, so the last row is the rim, level with
            // centre.
            float polar = 0.5f * float(M_PI) * r / rings, azimuth = 2 * float(M_PI) * s / segments;
            Vec3 unit = { std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth) };
            Vec3 normal = Vec3{ unit.x / radii.x, unit.y / radii.y, unit.z / radii.z }.Normalised();
            AddVertex(centre + Vec3{ unit.x * radii.x, unit.y * radii.y, unit.z * radii.z }, normal);
        }
    auto at = [&](int r, int s) { return first + r * (segments + 1) + s; };
    // The centre lies in the floor's own plane and could not tell the floor's two sides apart, so
    // the reference point is raised into the solid.
    Vec3 inside = centre + Vec3{ 0, radii.y * 0.3f, 0 };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s)
        {
            if (r > 0)
                AddTriangle(at(r, s), at(r, s + 1), at(r + 1, s + 1), inside, colour);
            AddTriangle(at(r, s), at(r + 1, s + 1), at(r + 1, s), inside, colour);
        }
    int floorCentre = AddVertex(centre, { 0, -1, 0 });
    // The floor gets rim vertices of its own, facing down, so the edge stays sharp instead of
    // sharing the shell's outward normals.
    auto rim = [&](int s) {
        float azimuth = 2 * float(M_PI) * s / segments;
        return AddVertex(centre + Vec3{ radii.x * std::cos(azimuth), 0, radii.z * std::sin(azimuth) }, { 0, -1, 0 });
    };
    for (int s = 0; s < segments; ++s)
        AddTriangle(floorCentre, rim(s), rim(s + 1), inside, colour);
}

void MeshBuilder::ToModelSpace(Vec3 offset, Vec3 scale)
{
    for (MeshVertex& v : m_vertices)
    {
        // The offset comes off first: with offset 0.5 and scale 0.2, a height of 1 becomes 2.5. No
        // scale may be zero, and the winding is not revisited, so a mirroring scale would leave
        // the faces inside out.
        Vec3 p = v.position - offset;
        v.position = { p.x / scale.x, p.y / scale.y, p.z / scale.z };
        // Normals are multiplied where positions are divided, which keeps them at right angles to
        // the surface when the scale is uneven.
        v.normal = Vec3{ v.normal.x * scale.x, v.normal.y * scale.y, v.normal.z * scale.z }.Normalised();
    }
}
