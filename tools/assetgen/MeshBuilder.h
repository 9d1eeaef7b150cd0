#pragma once
// A mesh assembled from closed convex primitives, each face wound clockwise as seen from outside
// (the front face of Direct3D's default culling), each carrying the colour index of its part.

#include <functional>
#include <vector>
#include "tools/assetgen/ModelMath.h"

struct MeshVertex
{
    Vec3 position, normal;
};

// One ring of a solid of revolution: its radius and height, and the colour of the band from it up to the next
// ring (the last ring's colour is the top's).
struct LatheRing
{
    float radius, height;
    int colour;
};

struct MeshFace
{
    int a, b, c;
    int colour;
};

class MeshBuilder
{
public:
    // Later primitives are placed by this transform (the identity to begin with).
    void SetPlacement(const Mat4& placement) { m_placement = placement; }

    // Axis-aligned box between two corners.
    void AddBox(Vec3 low, Vec3 high, int colour);
    // Axis-aligned box whose surface is cut into patches of colour: cuts[axis] lists, low to high, the box's
    // planes across that axis and the cuts between them; each patch takes colourOf(its centre). One closed
    // solid, where stacked boxes would each bring an outline shell of their own.
    void AddCutBox(const std::vector<float> (&cuts)[3], const std::function<int(const Vec3&)>& colourOf);
    // Upright n-sided frustum: bottom centre, bottom and top radius (top 0 makes a cone), height; caps closed.
    void AddCylinder(Vec3 base, float bottomRadius, float topRadius, float height, int sides, int colour);
    // Ellipsoid around centre; colourOf(ring, segment) may paint its faces, else every face is colour.
    void AddEllipsoid(Vec3 centre, Vec3 radii, int rings, int segments, int colour, int (*colourOf)(int, int) = nullptr);
    // Solid of revolution with sides facets about the upright through base, through the rings from the bottom
    // up; the first and last rings are closed by flat caps. One closed solid with a single outline shell, where
    // stacked cylinders would each bring their own.
    void AddLathe(Vec3 base, const std::vector<LatheRing>& rings, int sides);
    // Lower half cut flat: a dome (ellipsoid top half with a closed floor).
    void AddDome(Vec3 centre, Vec3 radii, int rings, int segments, int colour);

    // Scales every vertex by 1 / scale per axis and shifts by offset first (world units into model units).
    void ToModelSpace(Vec3 offset, Vec3 scale);

    const std::vector<MeshVertex>& Vertices() const { return m_vertices; }
    const std::vector<MeshFace>& Faces() const { return m_faces; }
    bool Empty() const { return m_faces.empty(); }

private:
    int AddVertex(Vec3 position, Vec3 normal);
    // Adds the triangle, turning it round when needed so that it faces away from inside.
    void AddTriangle(int a, int b, int c, Vec3 inside, int colour);

    Mat4 m_placement;
    std::vector<MeshVertex> m_vertices;
    std::vector<MeshFace> m_faces;
};
