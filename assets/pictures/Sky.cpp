// The sky: the small tile and the larger picture that are stretched over the whole screen as match
// backgrounds, and the two drifting clouds.
#include "Drawings.h"

#include <algorithm>
#include <cmath>

namespace pictures {

Layer drawSkyTile()
{
    // Stretched to the screen, each row becomes a broad band: a plain top-to-bottom gradient
    // turns into a calm banded sky, where any detail would turn into blocks.
    constexpr int size = 12;
    Layer layer(size, size);
    layer.paintWith(Grid::full(size, size), [](int, int y) { return mix(rgb(92, 148, 200), rgb(176, 212, 236), y / (size - 1.0f)); });
    return layer;
}

namespace {

// Every cloud, in the background and the sprites, is a cumulus: a heap of round puffs on a flat
// base, lit from the upper left like everything else, its underside and the folds between its
// puffs in blue-grey shade.
const Rgb cloudLit = rgb(255, 253, 246);
const Rgb cloudShade = rgb(128, 144, 178);
const Rgb ambientBlue = rgb(96, 150, 214); // the sky's light, seen in the shadows

// A puff is a ball: centre, radius, and how far its centre stands toward the viewer.
struct Puff {
    float x, y, r, z;
};

struct Cumulus {
    std::vector<Puff> puffs;
    float base;   // the flat underside
    float height; // from the base to the highest top
};

// Puffs heaped under a dome `width` wide and `height` tall on the base, its peak a little off
// the middle: big ones low down, smaller ones up the dome, and small ones along its top that
// make the outline billow. The lower a puff, the nearer it stands, so the front puffs overlap
// those behind and above them in round arcs.
Cumulus heapCumulus(float middle, float base, float width, float height, uint32_t seed)
{
    Random random(seed);
    Cumulus cloud{{}, base, height};
    const float lean = random.uniform(-0.3f, 0.3f);
    const auto dome = [&](float t) { return height * std::pow(std::max(1 - t * t, 0.0f), 0.6f) * (1 + lean * t); };
    const auto add = [&](float t, float y, float r) {
        const float nearness = (y - (base - height)) / height;
        cloud.puffs.push_back({middle + t * width * 0.5f, y, r, height * 0.6f * nearness + random.uniform(-0.35f, 0.35f) * r});
    };
    const int across = std::max(2, static_cast<int>(width / (height * 0.65f)));
    const float spacing = 0.85f * width / across;
    // The body: a row of overlapping puffs along the base, which cuts them flat.
    for (int k = 0; k < across; ++k) {
        const float t = -0.85f + 1.7f * (k + random.uniform(0.35f, 0.65f)) / across;
        const float r = spacing * random.uniform(0.6f, 0.72f);
        add(t, base - r * 0.3f, r);
    }
    // The shoulders and the crown: smaller puffs whose tops reach up the dome.
    const struct {
        float reach; // how far up the dome the tops stand
        float size;  // radius, as a share of the height left above the base
        int count;
    } tiers[] = {{0.75f, 0.5f, across}, {1.0f, 0.34f, across + 1}};
    for (const auto& tier : tiers)
        for (int k = 0; k < tier.count; ++k) {
            const float t = -0.85f + 1.7f * (k + random.uniform(0.2f, 0.8f)) / tier.count;
            const float top = base - dome(t) * tier.reach * random.uniform(0.9f, 1.0f);
            const float r = std::max((base - top) * tier.size * random.uniform(0.85f, 1.15f), height * 0.14f);
            add(t, top + r, r);
        }
    return cloud;
}

float lightFromUpperLeft(float nx, float ny, float nz)
{
    constexpr float lx = -0.5f, ly = -0.7f, lz = 0.8f;
    const float facing = (nx * lx + ny * ly + nz * lz) / std::sqrt(lx * lx + ly * ly + lz * lz);
    return clamp01((facing + 0.2f) / 1.2f); // light scattered in the cloud reaches round its edge
}

// What a cloud shows at one point: whether it is there, how near the viewer its surface stands,
// and how much sunlight that surface catches.
struct CloudPoint {
    bool inside = false;
    float depth = 0;
    float light = 0;
};

CloudPoint sampleCumulus(const Cumulus& cloud, float x, float y, float raggedBase)
{
    CloudPoint point;
    if (y > cloud.base + raggedBase)
        return point;
    for (const Puff& puff : cloud.puffs) {
        const float nx = (x - puff.x) / puff.r, ny = (y - puff.y) / puff.r;
        const float rise = 1 - nx * nx - ny * ny;
        if (rise <= 0)
            continue;
        const float nz = std::sqrt(rise);
        if (const float depth = puff.z + nz * puff.r; !point.inside || depth > point.depth) {
            point = {true, depth, lightFromUpperLeft(nx, ny, nz)};
        }
    }
    return point;
}

// Paints a cumulus over `layer`, 4 x 4 samples a pixel, so its outline is smooth. Light falls on
// the puffs from the upper left; the lower part of the heap and the folds where one puff sinks
// behind another lie in shade, and `shadeBelow(y)` darkens it further where the picture needs.
// The seams between puffs are softened over a pixel or so, and with `softEdge` the outline too,
// so a stretched picture shows no stairs along them.
template <typename ShadeBelow>
void paintCumulus(Layer& layer, const Cumulus& cloud, uint32_t seed, bool softEdge, ShadeBelow shadeBelow)
{
    constexpr int samples = 4;
    const int width = layer.width(), height = layer.height();
    Grid cover(width, height), light(width, height), depth(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float inside = 0, lit = 0, deep = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    const float px = x + (sx + 0.5f) / samples, py = y + (sy + 0.5f) / samples;
                    const float ragged = cloud.height * 0.06f * (valueNoise(px / (cloud.height * 0.3f), 0, seed) - 0.5f);
                    const CloudPoint point = sampleCumulus(cloud, px, py, ragged);
                    if (point.inside) {
                        inside += 1;
                        lit += point.light;
                        deep += point.depth;
                    }
                }
            cover.at(x, y) = inside / (samples * samples);
            light.at(x, y) = inside > 0 ? lit / inside : 0;
            depth.at(x, y) = inside > 0 ? deep / inside : 0;
        }
    // The seams' light is averaged over the cloud only, so the outline does not darken.
    Grid litCover = light;
    for (size_t i = 0; i < litCover.values.size(); ++i)
        litCover.values[i] *= cover.values[i];
    const Grid spreadLight = blurred(litCover, 1), spreadCover = blurred(cover, 1);
    for (size_t i = 0; i < light.values.size(); ++i)
        if (spreadCover.values[i] > 0)
            light.values[i] = spreadLight.values[i] / spreadCover.values[i];
    if (softEdge)
        cover = spreadCover;
    // A fold: the surface stands lower than the puffs around it.
    const Grid around = blurred(depth, std::max(1, static_cast<int>(cloud.height * 0.1f)));
    const float top = cloud.base - cloud.height;
    layer.paintWith(cover, [&](int x, int y) {
        const float fold = clamp01((around.at(x, y) - depth.at(x, y)) / (cloud.height * 0.25f));
        const float underside = smoothstep(top + cloud.height * 0.4f, cloud.base, y + 0.5f);
        const float l = clamp01(light.at(x, y) * (1 - 0.6f * underside) - 0.9f * fold - shadeBelow(y + 0.5f));
        const Rgb shadow = mix(cloudShade, ambientBlue, 0.25f * (1 - l));
        return mix(shadow, cloudLit, std::pow(l, 0.8f));
    });
}

} // namespace

Layer drawCloud(int width, int height, uint32_t seed)
{
    const float base = height * 0.86f;
    const Cumulus cloud = heapCumulus(width * 0.5f, base, width * 0.88f, base - 3, seed);
    Layer layer(width, height);
    paintCumulus(layer, cloud, seed, false, [](float) { return 0.0f; });
    return layer;
}

// The game stretches this picture over the whole screen, two to three times its size, so it is
// painted in broad strokes only: smooth gradients and cumulus whose smallest puffs, on the far
// clouds, are still some five pixels across. The clouds grow bigger and gather toward the
// horizon; the upper sky stays mostly open.
Layer drawSkyBackground()
{
    constexpr int width = 450, height = 334;
    const std::vector<Rgb> sky = {rgb(34, 82, 162), rgb(60, 122, 198), rgb(116, 170, 224), rgb(184, 214, 240)};
    Layer layer(width, height);
    layer.paintWith(Grid::full(width, height), [&](int x, int y) {
        // The glow of the sun in the upper left.
        const float sx = (x - 80.0f) / 240.0f, sy = (y - 40.0f) / 170.0f;
        return mix(ramp(sky, y / (height - 1.0f)), rgb(220, 236, 250), 0.35f * std::exp(-(sx * sx + sy * sy)));
    });

    struct Placed {
        float middle, base, width, height;
    };
    // Far to near: the high small clouds first, the big low ones over them.
    const Placed clouds[] = {
        {330, 58, 40, 16},    {96, 104, 56, 22},    {386, 136, 84, 32},  {180, 172, 104, 40},
        {30, 214, 120, 50},   {310, 236, 150, 62},  {110, 302, 200, 92}, {440, 312, 170, 86},
        {280, 330, 240, 108}, {-10, 346, 150, 72},
    };
    uint32_t seed = 101;
    for (const Placed& placed : clouds) {
        const Cumulus cloud = heapCumulus(placed.middle, placed.base, placed.width, placed.height, seed);
        // The lowest clouds lie in the shade of those above them, which also keeps the scores
        // along the bottom readable.
        paintCumulus(layer, cloud, seed, true, [](float y) { return 0.6f * smoothstep(0.76f * height, 0.92f * height, y); });
        seed += 17;
    }
    return layer;
}

} // namespace pictures
