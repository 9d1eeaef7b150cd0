#pragma once
// An RGBA picture in float channels with the few drawing operations the painters need,
// and the writers of the file formats the game reads.

#include <functional>
#include <string>
#include <vector>
#include "core/Types.h"
#include "tools/assetgen/Colour.h"

struct Point
{
    float x, y;
};

class Image
{
public:
    // A width × height picture filled with fill.
    Image(int width, int height, Colour fill = { 0, 0, 0, 0 });

    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // The pixel at (x, y); outside the picture, transparent black.
    Colour Get(int x, int y) const;
    // Replaces the pixel at (x, y); outside the picture, nothing.
    void Set(int x, int y, Colour c);
    // Draws c over the pixel at (x, y) with the given coverage (0..1).
    void Blend(int x, int y, Colour c, float coverage = 1.0f);

    // Draws c over every pixel of the box [l, r) × [t, b) in proportion to the share of
    // its 4 × 4 sample points that inside accepts, which gives shapes soft edges.
    void FillShape(float l, float t, float r, float b, const std::function<bool(float, float)>& inside, Colour c);
    // Rectangle, rounded rectangle, ellipse, convex or concave polygon, and thick line.
    void FillRect(float l, float t, float r, float b, Colour c);
    void FillRoundRect(float l, float t, float r, float b, float radius, Colour c);
    void FillEllipse(float cx, float cy, float rx, float ry, Colour c);
    void FillPolygon(const std::vector<Point>& points, Colour c);
    void StrokeLine(float x0, float y0, float x1, float y1, float width, Colour c);
    // Draws source over this picture shrunk by scale (at most 1) with its top-left corner at (x, y); each
    // pixel takes the mean of the source pixels it covers, weighted by their alpha.
    void DrawScaled(const Image& source, float x, float y, float scale);
    // A filled five-pointed star of outer radius r.
    void FillStar(float cx, float cy, float r, Colour c);

    // 8-bit RGBA rows, top row first.
    std::vector<u8> Rgba8() const;

    // Writers; each exits the generator when the file cannot be written.
    void SavePng(const std::string& path) const;
    void SaveJpg(const std::string& path, int quality) const;
    void SaveBmp24(const std::string& path) const;
    // Uncompressed 32-bit BGRA DDS with an alpha channel, no mip maps.
    void SaveDds(const std::string& path) const;

private:
    int m_width, m_height;
    std::vector<Colour> m_pixels;
};
