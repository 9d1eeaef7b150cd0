/*
 * Draws antialiased shapes into a grid of straight-alpha float colours and encodes the result as
 * an image file. The shape methods describe themselves as an inside test over a bounding box;
 * FillShape turns that test into per-pixel coverage, and Blend composites the colour over what is
 * already there, so later calls paint on top of earlier ones. Colours stay float until a save
 * method quantises them through Rgba8, builds the whole file in memory and hands it to
 * WriteFileOrDie.
 */
#include "tools/assetgen/Image.h"

#include <algorithm>
#include <cmath>
#include <stb/stb_image_write.h>
#include "tools/assetgen/Files.h"

namespace
{
const int kSamples = 4;   // per axis, for FillShape's coverage

// Clamps before rounding, since a pixel may hold channels outside 0..1, for example after a Shade
// above 1. 0.5 gives 127.5, which rounds to 128.
u8 ToByte(float v)
{
    return u8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

// The stb writers may deliver a file in several pieces, so each call appends; context is the
// vector that receives them.
void CollectBytes(void* context, void* data, int size)
{
    auto* bytes = static_cast<std::vector<u8>*>(context);
    const u8* begin = static_cast<const u8*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

bool InsidePolygon(const std::vector<Point>& points, float x, float y)
{
    bool inside = false;
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
    {
        const Point& a = points[i];
        const Point& b = points[j];
        // Even-odd rule: each edge crossed to the right of the point flips the answer. Testing one
        // end with > against the other counts a vertex shared by two edges once, and skips
        // horizontal edges, which would divide by zero.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}
}

Image::Image(int width, int height, Colour fill) : m_width(width), m_height(height), m_pixels(size_t(width) * height, fill)
{
}

Colour Image::Get(int x, int y) const
{
    // Outside the image reads as transparent, which DrawScaled relies on when a block reaches past
    // the source's edge.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return { 0, 0, 0, 0 };
    return m_pixels[size_t(y) * m_width + x];
}

void Image::Set(int x, int y, Colour c)
{
    if (x >= 0 && y >= 0 && x < m_width && y < m_height)
        m_pixels[size_t(y) * m_width + x] = c;
}

void Image::Blend(int x, int y, Colour c, float coverage)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    Colour& dst = m_pixels[size_t(y) * m_width + x];
    float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    float outA = a + dst.a * (1 - a);
    // Both layers are transparent here, and the division by outA below would fail.
    if (outA <= 0)
        return;
    // Colours are weighted by alpha and divided back by the result's, so they stay straight. White
    // at coverage 0.5 over a transparent pixel stays white with alpha 0.5; over opaque black it
    // becomes opaque mid-grey.
    auto over = [&](float src, float under) { return (src * a + under * dst.a * (1 - a)) / outA; };
    dst = { over(c.r, dst.r), over(c.g, dst.g), over(c.b, dst.b), outA };
}

void Image::FillShape(float l, float t, float r, float b, const std::function<bool(float, float)>& inside, Colour c)
{
    // The box is widened to whole pixels and clipped to the image, so shapes may hang over its
    // border.
    int x0 = std::max(0, int(std::floor(l))), x1 = std::min(m_width, int(std::ceil(r)));
    int y0 = std::max(0, int(std::floor(t))), y1 = std::min(m_height, int(std::ceil(b)));
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(x + (sx + 0.5f) / kSamples, y + (sy + 0.5f) / kSamples);
            if (hits)
                Blend(x, y, c, float(hits) / (kSamples * kSamples));
        }
}

void Image::FillRect(float l, float t, float r, float b, Colour c)
{
    FillShape(l, t, r, b, [&](float x, float y) { return x >= l && x < r && y >= t && y < b; }, c);
}

void Image::FillRoundRect(float l, float t, float r, float b, float radius, Colour c)
{
    FillShape(l, t, r, b, [&](float x, float y) {
        // How far the point lies beyond the inner rectangle, zero within it, so the radius test
        // bites only in the corners. With l = t = 0 and radius 3, (1, 1) gives 4 + 4 <= 9 and is
        // in; (0.5, 0.5) gives 12.5 and is out.
        float dx = std::max({ l + radius - x, 0.0f, x - (r - radius) });
        float dy = std::max({ t + radius - y, 0.0f, y - (b - radius) });
        return x >= l && x < r && y >= t && y < b && dx * dx + dy * dy <= radius * radius;
    }, c);
}

void Image::FillEllipse(float cx, float cy, float rx, float ry, Colour c)
{
    FillShape(cx - rx, cy - ry, cx + rx, cy + ry, [&](float x, float y) {
        float u = (x - cx) / rx, v = (y - cy) / ry;
        return u * u + v * v <= 1.0f;
    }, c);
}

void Image::FillPolygon(const std::vector<Point>& points, Colour c)
{
    // Needs at least one point, as the bounds start from the first.
    float l = points[0].x, r = l, t = points[0].y, b = t;
    for (const Point& p : points)
    {
        l = std::min(l, p.x), r = std::max(r, p.x);
        t = std::min(t, p.y), b = std::max(b, p.y);
    }
    FillShape(l, t, r + 1, b + 1, [&](float x, float y) { return InsidePolygon(points, x, y); }, c);
}

void Image::StrokeLine(float x0, float y0, float x1, float y1, float width, Colour c)
{
    float dx = x1 - x0, dy = y1 - y0;
    // The floor keeps a line of zero length from dividing by zero; it becomes a round dot of the
    // given width.
    float lengthSquared = std::max(dx * dx + dy * dy, 1e-6f);
    float half = width * 0.5f;
    FillShape(std::min(x0, x1) - half, std::min(y0, y1) - half, std::max(x0, x1) + half, std::max(y0, y1) + half,
              [&](float x, float y) {
                  // The nearest place on the segment, clamped to its ends, which gives the stroke
                  // round caps.
                  float t = std::clamp(((x - x0) * dx + (y - y0) * dy) / lengthSquared, 0.0f, 1.0f);
                  float ex = x0 + t * dx - x, ey = y0 + t * dy - y;
                  return ex * ex + ey * ey <= half * half;
              }, c);
}

void Image::FillStar(float cx, float cy, float r, Colour c)
{
    std::vector<Point> points;
    for (int i = 0; i < 10; ++i)
    {
        // Starts a quarter turn back, which is straight up because y runs down; even points are
        // tips, odd ones the notches between them.
        float angle = float(M_PI) * i / 5.0f - float(M_PI) / 2;
        float radius = (i % 2) ? r * 0.45f : r;
        points.push_back({ cx + radius * std::cos(angle), cy + radius * std::sin(angle) });
    }
    FillPolygon(points, c);
}

void Image::DrawScaled(const Image& source, float x, float y, float scale)
{
    const int width = int(std::ceil(source.Width() * scale)), height = int(std::ceil(source.Height() * scale));
    for (int dy = 0; dy < height; ++dy)
        for (int dx = 0; dx < width; ++dx)
        {
            // The block of source pixels under this target pixel, at least one wide so that
            // enlarging repeats pixels. At scale 0.5, target 2 averages source 4 and 5.
            const int sx0 = int(dx / scale), sx1 = std::max(sx0 + 1, int((dx + 1) / scale));
            const int sy0 = int(dy / scale), sy1 = std::max(sy0 + 1, int((dy + 1) / scale));
            Colour sum{ 0, 0, 0, 0 };
            int count = 0;
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx, ++count)
                {
                    const Colour c = source.Get(sx, sy);
                    // Weighting by alpha keeps the colour of transparent pixels from bleeding into
                    // the edges.
                    sum = { sum.r + c.r * c.a, sum.g + c.g * c.a, sum.b + c.b * c.a, sum.a + c.a };
                }
            if (sum.a <= 0)
                continue;
            Blend(int(x) + dx, int(y) + dy, { sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, 1 }, sum.a / count);
        }
}

std::vector<u8> Image::Rgba8() const
{
    std::vector<u8> bytes;
    bytes.reserve(m_pixels.size() * 4);
    for (const Colour& c : m_pixels)
    {
        bytes.push_back(ToByte(c.r));
        bytes.push_back(ToByte(c.g));
        bytes.push_back(ToByte(c.b));
        bytes.push_back(ToByte(c.a));
    }
    return bytes;
}

void Image::SavePng(const std::string& path) const
{
    std::vector<u8> file;
    std::vector<u8> rgba = Rgba8();
    if (!stbi_write_png_to_func(CollectBytes, &file, m_width, m_height, 4, rgba.data(), m_width * 4))
        Die("cannot encode " + path);
    WriteFileOrDie(path, file);
}

void Image::SaveJpg(const std::string& path, int quality) const
{
    std::vector<u8> file;
    std::vector<u8> rgba = Rgba8();
    if (!stbi_write_jpg_to_func(CollectBytes, &file, m_width, m_height, 4, rgba.data(), quality))
        Die("cannot encode " + path);
    WriteFileOrDie(path, file);
}

void Image::SaveBmp24(const std::string& path) const
{
    std::vector<u8> file;
    std::vector<u8> rgba = Rgba8();
    // Alpha is dropped, not blended against a background.
    std::vector<u8> rgb;
    for (size_t i = 0; i < rgba.size(); i += 4)
        rgb.insert(rgb.end(), { rgba[i], rgba[i + 1], rgba[i + 2] });
    if (!stbi_write_bmp_to_func(CollectBytes, &file, m_width, m_height, 3, rgb.data()))
        Die("cannot encode " + path);
    WriteFileOrDie(path, file);
}

void Image::SaveDds(const std::string& path) const
{
    const u32 kHeaderFlags = 0x1 | 0x2 | 0x4 | 0x8 | 0x1000;   // caps, height, width, pitch, pixel format
    const u32 kRgbWithAlpha = 0x40 | 0x1;
    const u32 kTextureCaps = 0x1000;
    std::vector<u8> file = { 'D', 'D', 'S', ' ' };
    // The header's size in bytes, counting this field: the 31 fields written from here to the
    // pixels make 124, so adding or removing one breaks the layout.
    PutU32(file, 124);
    PutU32(file, kHeaderFlags);
    PutU32(file, m_height);
    PutU32(file, m_width);
    PutU32(file, m_width * 4);
    for (int i = 0; i < 2 + 11; ++i)   // depth, mip count, reserved
        PutU32(file, 0);
    for (u32 field : { 32u, kRgbWithAlpha, 0u, 32u, 0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u })
        PutU32(file, field);
    PutU32(file, kTextureCaps);
    for (int i = 0; i < 4; ++i)   // caps 2 to 4, reserved
        PutU32(file, 0);
    std::vector<u8> rgba = Rgba8();
    // Blue goes first, because the masks above describe a little-endian 32-bit pixel with blue in
    // its lowest byte.
    for (size_t i = 0; i < rgba.size(); i += 4)
        file.insert(file.end(), { rgba[i + 2], rgba[i + 1], rgba[i], rgba[i + 3] });
    WriteFileOrDie(path, file);
}
