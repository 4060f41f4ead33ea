#pragma once
// The drawing kit of the picture generator. Qt only rasterises solid shapes here, without
// antialiasing, at 4 x 4 samples per pixel; every blend, light and colour step is our own
// arithmetic. That keeps the pictures byte for byte the same on every machine.
#include "engine/FormatsDib.h"

#include <QPainterPath>

#include <cstdint>
#include <vector>

namespace pictures {

// A colour with channels from 0 to 1.
struct Rgb {
    float r = 0, g = 0, b = 0;
};

constexpr Rgb rgb(int r, int g, int b)
{
    return {r / 255.0f, g / 255.0f, b / 255.0f};
}

Rgb mix(Rgb a, Rgb b, float t);
// Lightens toward white for a positive amount, darkens toward black for a negative one.
Rgb shade(Rgb color, float amount);
// A colour ramp: `t` from 0 to 1 runs through `stops`, evenly spaced.
Rgb ramp(const std::vector<Rgb>& stops, float t);

float clamp01(float v);
float smoothstep(float edge0, float edge1, float v);

// A grid of numbers, one per pixel: shape coverage (0 to 1) or a light amount.
struct Grid {
    Grid(int width, int height);
    int width;
    int height;
    std::vector<float> values;

    float at(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
    float& at(int x, int y) { return values[static_cast<size_t>(y) * width + x]; }
    // A grid of ones: a mask that covers everything.
    static Grid full(int width, int height);
    // Outside the grid counts as 0.
    float sample(int x, int y) const;
};

QPainterPath ellipsePath(float cx, float cy, float rx, float ry);
QPainterPath rectPath(float left, float top, float width, float height);

// How much of each pixel `path` covers (path units are pixels).
Grid coverage(const QPainterPath& path, int width, int height);
// The path filled and outlined with a pen of `penWidth` pixels: the shape grown by half the pen.
Grid coverageWithOutline(const QPainterPath& path, float penWidth, int width, int height);
Grid unite(const Grid& a, const Grid& b);
Grid subtract(const Grid& a, const Grid& b);
Grid intersect(const Grid& a, const Grid& b);
Grid shifted(const Grid& grid, int dx, int dy);
// The mask without its islands of fewer than `minPixels` covered pixels (neighbours by side).
Grid withoutSpecks(const Grid& mask, int minPixels);
// A box blur run three times (close to a Gaussian).
Grid blurred(const Grid& grid, int radius);
// Light falling from the upper left on `shape` seen as a rounded relief `radius` pixels deep:
// 0 on flat parts, positive on edges that face the light, negative on those that face away.
Grid bevelLight(const Grid& shape, int radius, float strength);

// Pixels with premultiplied alpha.
struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

class Layer {
public:
    Layer(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }
    const Rgba& at(int x, int y) const { return pixels_[static_cast<size_t>(y) * width_ + x]; }

    // Lays `color` over the layer where `mask` covers it.
    void paint(const Grid& mask, Rgb color, float opacity = 1.0f);
    // The same with a colour per pixel: colorAt(x, y) -> Rgb.
    template <typename ColorAt>
    void paintWith(const Grid& mask, ColorAt colorAt)
    {
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x)
                if (const float a = mask.at(x, y); a > 0)
                    over(x, y, colorAt(x, y), a);
    }
    // Lays `top` over the layer with its top-left corner at (x, y).
    void paintLayer(const Layer& top, int x, int y);

private:
    void over(int x, int y, Rgb color, float alpha);
    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};

// A small generator with a fixed seed (splitmix64), so every run draws the same pictures.
class Random {
public:
    explicit Random(uint64_t seed) : state_(seed) {}
    uint32_t next();
    float uniform(float low, float high);

private:
    uint64_t state_;
};

// Smooth value noise from 0 to 1 on a lattice of one unit, and a sum of `octaves` of it.
float valueNoise(float x, float y, uint32_t seed);
float fractalNoise(float x, float y, int octaves, uint32_t seed);

// A colour-keyed sprite, 24 bits: pixels at least half covered keep their colour at full
// strength, the rest get the key. The game compares colours as 16-bit pixels, so a colour that
// would become the key's 16-bit pixel is moved just off it: no part of the sprite goes see-through.
DibImage keyedDib(const Layer& layer, TColor key);
// The same as 8 bits with a 256-colour table: the key first, then at most 255 colours chosen by
// median cut from the picture's own.
DibImage keyedIndexedDib(const Layer& layer, TColor key);
// An opaque 24-bit picture of a layer that covers every pixel.
DibImage opaqueDib(const Layer& layer);
// The same with every colour put on a step of the game's 16-bit pixels by an ordered dither, so a
// smooth gradient keeps its smoothness instead of breaking into bands there.
DibImage ditheredOpaqueDib(const Layer& layer);

} // namespace pictures
