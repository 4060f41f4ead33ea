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

// The sunlit tops and the shaded undersides of every cloud, in the background and the sprites.
const Rgb cloudLit = rgb(252, 253, 255);
const Rgb cloudShade = rgb(150, 172, 206);

struct Puff {
    float x, y, r;
};

// Round puffs sitting on a flat base line: large in the middle, smaller toward the ends, all
// inside the picture with a margin.
std::vector<Puff> cloudPuffs(int width, int height, float base, uint32_t seed)
{
    Random random(seed);
    std::vector<Puff> puffs;
    for (int k = 0; k < 16; ++k) {
        const float x = random.uniform(0.12f, 0.88f) * width;
        const float middle = 1 - std::abs(x - width / 2.0f) / (width / 2.0f);
        const float r = height * (0.16f + 0.34f * middle) * random.uniform(0.8f, 1.1f);
        const float y = std::max(base - r * random.uniform(0.1f, 0.7f), r + 2);
        puffs.push_back({std::clamp(x, r + 2, width - r - 2), y, r});
    }
    return puffs;
}

} // namespace

Layer drawCloud(int width, int height, uint32_t seed)
{
    const float base = height * 0.8f;
    const std::vector<Puff> puffs = cloudPuffs(width, height, base, seed);
    // Each pixel belongs to the puff whose surface stands highest there; the flat underside is
    // cut along the base line.
    Grid mask(width, height), roundness(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            if (py > base + 3 * valueNoise(px / 9.0f, 0, seed))
                continue;
            float highest = 0;
            for (const Puff& puff : puffs) {
                const float nx = (px - puff.x) / puff.r, ny = (py - puff.y) / (puff.r * 0.9f);
                const float rise = 1 - nx * nx - ny * ny;
                if (rise > 0 && std::sqrt(rise) * puff.r > highest) {
                    highest = std::sqrt(rise) * puff.r;
                    roundness.at(x, y) = clamp01(-0.45f * nx - 0.75f * ny + 0.5f * std::sqrt(rise));
                }
            }
            mask.at(x, y) = highest > 0 ? 1.0f : 0.0f;
        }
    const Grid light = bevelLight(mask, 7, 1.2f);
    roundness = blurred(roundness, 2); // soften the seams where one puff meets the next
    Layer layer(width, height);
    layer.paintWith(mask, [&](int x, int y) {
        const float low = smoothstep(height * 0.3f, base, y + 0.5f);
        return mix(cloudShade, cloudLit, clamp01(0.7f + light.at(x, y) + 0.45f * (roundness.at(x, y) - 0.5f) - 0.45f * low));
    });
    return layer;
}

// The game stretches this picture over the whole screen, two to three times its size, so it is
// painted in broad strokes only: smooth gradients and large soft-edged clouds, thicker toward
// the horizon. Nothing in it is smaller than a few pixels, so nothing turns to blur when
// stretched.
Layer drawSkyBackground()
{
    constexpr int width = 450, height = 334;
    const std::vector<Rgb> sky = {rgb(34, 82, 162), rgb(60, 122, 198), rgb(116, 170, 224), rgb(184, 214, 240)};

    // Clouds: three octaves of broad noise, thicker toward the horizon, with edges a few pixels
    // soft. The finest octave is still some 20 pixels across.
    const auto thickness = [](float x, float y) {
        return fractalNoise(x / 190.0f, y / 62.0f, 3, 52) + 0.26f * smoothstep(0.25f, 1.0f, y / height);
    };
    Layer layer(width, height);
    layer.paintWith(Grid::full(width, height), [&](int x, int y) {
        const float v = y / (height - 1.0f);
        // The glow of the sun in the upper left.
        const float sx = (x - 80.0f) / 240.0f, sy = (y - 40.0f) / 170.0f;
        Rgb color = mix(ramp(sky, v), rgb(220, 236, 250), 0.35f * std::exp(-(sx * sx + sy * sy)));

        // A cloud's top faces the sun and its underside is in shade; the lowest ones lie in the
        // shade of those above them, which also keeps the scores along the bottom readable.
        const float here = thickness(x, y);
        if (const float cover = smoothstep(0.58f, 0.65f, here); cover > 0) {
            const float light = clamp01(0.6f + (here - thickness(x - 6.0f, y - 14.0f)) * 5.0f + (here - 0.65f) * 0.8f -
                                        0.55f * smoothstep(0.8f, 1.0f, v));
            color = mix(color, mix(cloudShade, cloudLit, light), cover);
        }
        return color;
    });
    return layer;
}

} // namespace pictures
