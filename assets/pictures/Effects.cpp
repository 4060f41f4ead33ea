// Shots, mines, the bonus icons and the animated strips: explosion, bonus box and shield swirl.
#include "Drawings.h"

#include <QTransform>

#include <cmath>
#include <numbers>

namespace pictures {

namespace {

constexpr float pi = std::numbers::pi_v<float>;
constexpr int frameSize = 64;

// Lays frame after frame side by side into one strip.
template <typename DrawFrame>
Layer strip(int frames, DrawFrame drawFrame)
{
    Layer layer(frameSize * frames, frameSize);
    for (int f = 0; f < frames; ++f)
        layer.paintLayer(drawFrame(f), f * frameSize, 0);
    return layer;
}

// A sphere lit from the upper left, for pixel (x, y) of a ball at (cx, cy) with radius r.
Rgb sphereColor(Rgb base, float cx, float cy, float r, int x, int y)
{
    const float nx = (x + 0.5f - cx) / r, ny = (y + 0.5f - cy) / r;
    const float nz = std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny));
    const float diffuse = std::max(0.0f, (-0.5f * nx - 0.6f * ny + 0.62f * nz));
    const float highlight = std::pow(std::max(0.0f, -0.45f * nx - 0.55f * ny + 0.7f * nz), 24.0f);
    return shade(mix(base, {0, 0, 0}, 0.55f * (1.0f - diffuse)), highlight * 0.9f);
}

const Rgb darkOutline = rgb(22, 24, 34);

} // namespace

// A white-hot core in an orange glow, ringed in dark red so that it shows on clouds as on sky.
Layer drawShot()
{
    Layer layer(6, 6);
    layer.paint(coverage(ellipsePath(3, 3, 3.2f, 3.2f), 6, 6), rgb(96, 22, 8));
    layer.paint(coverage(ellipsePath(3, 3, 2.1f, 2.1f), 6, 6), rgb(255, 150, 30));
    layer.paint(coverage(rectPath(2, 2, 2, 2), 6, 6), rgb(255, 250, 200));
    return layer;
}

Layer drawMine()
{
    constexpr int width = 31, height = 32;
    constexpr float cx = 15.5f, cy = 16.0f;
    Layer layer(width, height);
    QPainterPath spikes;
    for (int k = 0; k < 8; ++k) {
        QTransform turn;
        turn.translate(cx, cy);
        turn.rotate(45.0 * k + 22.5);
        QPainterPath spike;
        spike.moveTo(-2.6, -8);
        spike.lineTo(-0.8, -14.2);
        spike.lineTo(0.8, -14.2);
        spike.lineTo(2.6, -8);
        spike.closeSubpath();
        spikes.addPath(turn.map(spike));
    }
    spikes.setFillRule(Qt::WindingFill);
    const QPainterPath ball = ellipsePath(cx, cy, 10, 10);
    const Grid spikeMask = coverage(spikes, width, height);
    layer.paint(unite(coverageWithOutline(spikes, 2, width, height), coverageWithOutline(ball, 2, width, height)), darkOutline);
    const Grid spikeLight = bevelLight(spikeMask, 1, 1.4f);
    layer.paintWith(spikeMask, [&](int x, int y) { return shade(rgb(140, 146, 156), spikeLight.at(x, y)); });
    layer.paintWith(coverage(ball, width, height), [&](int x, int y) { return sphereColor(rgb(96, 104, 118), cx, cy, 10, x, y); });
    // A red warning lamp on top.
    layer.paint(coverage(ellipsePath(cx, cy - 4.5f, 3.0f, 2.6f), width, height), rgb(60, 20, 20));
    layer.paintWith(coverage(ellipsePath(cx, cy - 4.5f, 2.3f, 1.9f), width, height),
                    [&](int x, int y) { return sphereColor(rgb(255, 60, 40), cx, cy - 4.5f, 2.6f, x, y); });
    return layer;
}

Layer drawHeart()
{
    constexpr int width = 41, height = 39;
    QPainterPath heart;
    heart.moveTo(20.5, 36.5);
    heart.cubicTo(9, 28, 1.8, 20, 1.8, 12);
    heart.cubicTo(1.8, 5.5, 6, 1.8, 11.2, 1.8);
    heart.cubicTo(15.5, 1.8, 19, 4.5, 20.5, 8.5);
    heart.cubicTo(22, 4.5, 25.5, 1.8, 29.8, 1.8);
    heart.cubicTo(35, 1.8, 39.2, 5.5, 39.2, 12);
    heart.cubicTo(39.2, 20, 32, 28, 20.5, 36.5);
    heart.closeSubpath();
    const Grid mask = coverage(heart, width, height);
    const Grid light = bevelLight(mask, 3, 1.3f);
    Layer layer(width, height);
    layer.paint(coverageWithOutline(heart, 2.4f, width, height), rgb(70, 8, 16));
    layer.paintWith(mask, [&](int x, int y) {
        const Rgb base = mix(rgb(244, 52, 64), rgb(176, 16, 32), y / 38.0f);
        return shade(base, light.at(x, y));
    });
    QTransform tilt;
    tilt.translate(11.5, 10);
    tilt.rotate(-35);
    layer.paint(coverage(tilt.map(ellipsePath(0, 0, 5.0f, 3.0f)), width, height), rgb(255, 214, 220), 0.8f);
    // A white cross: health.
    const QPainterPath cross = rectPath(18, 12, 5, 15).united(rectPath(13, 17, 15, 5));
    layer.paint(coverageWithOutline(cross, 2, width, height), rgb(120, 10, 24));
    layer.paint(coverage(cross, width, height), rgb(252, 250, 246));
    return layer;
}

Layer drawShield()
{
    constexpr int width = 42, height = 43;
    QPainterPath outer;
    outer.moveTo(21, 1.5);
    outer.cubicTo(27, 5, 33, 6.2, 40, 6.2);
    outer.lineTo(40, 18);
    outer.cubicTo(40, 30, 31, 37.5, 21, 41.5);
    outer.cubicTo(11, 37.5, 2, 30, 2, 18);
    outer.lineTo(2, 6.2);
    outer.cubicTo(9, 6.2, 15, 5, 21, 1.5);
    outer.closeSubpath();
    QTransform inset;
    inset.translate(21, 20);
    inset.scale(0.76, 0.78);
    inset.translate(-21, -20);
    const QPainterPath inner = inset.map(outer);

    const Grid outerMask = coverage(outer, width, height), innerMask = coverage(inner, width, height);
    const Grid rimLight = bevelLight(outerMask, 2, 1.4f), innerLight = bevelLight(innerMask, 2, 1.2f);
    Layer layer(width, height);
    layer.paint(coverageWithOutline(outer, 2.4f, width, height), darkOutline);
    layer.paintWith(outerMask, [&](int x, int y) { return shade(rgb(246, 190, 52), rimLight.at(x, y)); });
    layer.paint(coverageWithOutline(inner, 1.2f, width, height), rgb(120, 80, 20));
    layer.paintWith(innerMask, [&](int x, int y) {
        return shade(mix(rgb(70, 140, 230), rgb(28, 66, 160), y / 40.0f), innerLight.at(x, y));
    });
    // A five-pointed star in the middle.
    QPainterPath star;
    for (int k = 0; k < 10; ++k) {
        const float angle = -pi / 2 + k * pi / 5;
        const float r = k % 2 == 0 ? 9.0f : 3.8f;
        const QPointF point(21 + r * std::cos(angle), 20.5f + r * std::sin(angle));
        k == 0 ? star.moveTo(point) : star.lineTo(point);
    }
    star.closeSubpath();
    layer.paint(coverageWithOutline(star, 1.6f, width, height), rgb(16, 36, 90));
    layer.paint(coverage(star, width, height), rgb(250, 248, 236));
    return layer;
}

// The game shows these patterns at twice their size. Player 1's explosion steps half a pattern a
// tick and player 2's a whole one, and with the usual downed time they see patterns 1 to 10 and 0
// to 19: so the whole arc (flash 0-1, fireball 2-5, turning to smoke 6-8, smoke fading by 10)
// comes early, and the later patterns only thin the smoke out, never to nothing.
Layer drawExplosionStrip()
{
    constexpr int frames = 30;
    const std::vector<Rgb> fire = {rgb(150, 28, 12), rgb(230, 80, 16), rgb(255, 150, 30), rgb(255, 218, 80), rgb(255, 250, 214)};
    // How hot the middle of the ball burns, frame by frame: above 1 it is white hot; below 0
    // everything has turned to smoke.
    const float hottest[] = {1.9f, 1.7f, 1.35f, 1.15f, 0.95f, 0.75f, 0.45f, 0.22f, 0.05f, -0.1f};
    return strip(frames, [&](int f) {
        const float radius = f < 5 ? 10 + 16 * (1 - std::pow(1 - f / 5.0f, 2.0f)) : 26.0f;
        const float heat = f < 10 ? hottest[f] : -0.1f - 0.02f * (f - 10);
        // From pattern 9 on the smoke thins out in ragged patches, less and less of it each time.
        const float thinning = f < 9 ? 0.0f : 0.2f + 0.45f * std::sqrt((f - 9) / 20.0f);
        const float age = clamp01((f - 6) / 23.0f);
        const float cx = 32, cy = 32 - 2 * age;
        const Rgb smokeDark = mix(rgb(46, 42, 40), rgb(92, 96, 106), age);
        const Rgb smokeLit = mix(rgb(128, 120, 112), rgb(176, 180, 190), age);

        Layer frame(frameSize, frameSize);
        Grid mask(frameSize, frameSize);
        Grid heatAt(frameSize, frameSize);
        for (int y = 0; y < frameSize; ++y)
            for (int x = 0; x < frameSize; ++x) {
                const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                const float n = fractalNoise(x / 9.0f + 3, (y + 0.6f * f) / 9.0f, 3, 5);
                const float inner = 1 - std::sqrt(dx * dx + dy * dy) / (radius * (0.8f + 0.32f * n));
                if (inner < 0)
                    continue;
                const float patch = fractalNoise(x / 7.0f, y / 7.0f + 0.2f * f, 2, 9) * 0.75f + inner * 0.3f;
                if (patch < thinning)
                    continue;
                mask.at(x, y) = 1;
                heatAt.at(x, y) = heat * (0.35f + 0.85f * inner) + (n - 0.5f) * 0.6f;
            }
        frame.paintWith(mask, [&](int x, int y) {
            const float h = heatAt.at(x, y);
            if (h >= 0)
                return ramp(fire, h);
            // Billows of smoke, lit from the upper left: brighter where the billow rises toward
            // the light, and on the side of the whole cloud that faces it.
            const auto billow = [&](float px, float py) { return fractalNoise(px / 10.0f, (py + 0.6f * f) / 10.0f, 2, 13); };
            const float rise = billow(x, y) - billow(x + 1.5f, y + 1.5f);
            const float facing = 0.5f - 0.5f * (x + y - 2 * cy) / 44.0f;
            return mix(smokeDark, smokeLit, clamp01(0.45f + 2.5f * rise + 0.8f * (facing - 0.5f) + 0.4f * (billow(x, y) - 0.5f)));
        });
        // Embers glowing in the smoke, dimmer as it clears.
        if (f >= 6) {
            Grid embers(frameSize, frameSize);
            for (int y = 0; y < frameSize; ++y)
                for (int x = 0; x < frameSize; ++x)
                    if (mask.at(x, y) > 0 && heatAt.at(x, y) < 0 && valueNoise(x / 1.7f, y / 1.7f, 61 + f) > 0.9f)
                        embers.at(x, y) = 1;
            frame.paint(embers, mix(rgb(255, 170, 60), rgb(170, 48, 20), clamp01((f - 6) / 14.0f)));
        }
        // The flash: rays of white-hot light in the first two patterns.
        if (f < 2) {
            QPainterPath rays;
            Random random(31);
            for (int k = 0; k < 10; ++k) {
                const float angle = 2 * pi * k / 10 + random.uniform(-0.2f, 0.2f);
                const float reach = (f == 0 ? 26.0f : 30.0f) * random.uniform(0.7f, 1.0f);
                const float side = angle + pi / 2;
                rays.moveTo(cx + 3 * std::cos(side), cy + 3 * std::sin(side));
                rays.lineTo(cx + reach * std::cos(angle), cy + reach * std::sin(angle));
                rays.lineTo(cx - 3 * std::cos(side), cy - 3 * std::sin(side));
                rays.closeSubpath();
            }
            rays.setFillRule(Qt::WindingFill);
            frame.paint(coverage(rays, frameSize, frameSize), rgb(255, 236, 150));
            frame.paint(coverage(ellipsePath(cx, cy, radius * 0.55f, radius * 0.55f), frameSize, frameSize), rgb(255, 255, 236));
        }
        // Sparks flying out while the fire burns.
        Random random(77);
        for (int k = 0; k < 14; ++k) {
            const float angle = random.uniform(0, 2 * pi), speed = random.uniform(0.6f, 1.0f);
            const float reach = 10 + speed * 4.2f * f;
            if (f < 1 || f > 6 || reach > 30)
                continue;
            const float sx = cx + reach * std::cos(angle), sy = cy + reach * std::sin(angle);
            frame.paint(coverage(ellipsePath(sx, sy, 1.4f, 1.4f), frameSize, frameSize), mix(rgb(255, 240, 160), rgb(255, 130, 30), f / 6.0f));
        }
        return frame;
    });
}

Layer drawBonusBoxStrip()
{
    constexpr int frames = 16;
    QPainterPath box;
    box.addRoundedRect(QRectF(3, 3, 58, 58), 12, 12);
    QPainterPath window;
    window.addRoundedRect(QRectF(8.5, 8.5, 47, 47), 8, 8);
    const Grid boxMask = coverage(box, frameSize, frameSize), windowMask = coverage(window, frameSize, frameSize);
    const Grid rimMask = subtract(boxMask, windowMask);
    const Grid rimLight = bevelLight(rimMask, 2, 1.3f), windowLight = bevelLight(windowMask, 3, -0.8f);
    const Grid outline = coverageWithOutline(box, 3, frameSize, frameSize);

    // A point `s` (0 to 1) of the way round the rim, clockwise from the top-left corner.
    const auto aroundRim = [](float s) {
        constexpr float low = 5.75f, side = 52.5f;
        const float along = (s - std::floor(s)) * 4;
        const int edge = static_cast<int>(along);
        const float part = (along - edge) * side;
        switch (edge) {
        case 0:
            return QPointF(low + part, low);
        case 1:
            return QPointF(low + side, low + part);
        case 2:
            return QPointF(low + side - part, low + side);
        default:
            return QPointF(low, low + side - part);
        }
    };

    return strip(frames, [&](int f) {
        const float pulse = 0.5f + 0.5f * std::cos(2 * pi * f / frames);
        Layer frame(frameSize, frameSize);
        frame.paint(outline, darkOutline);
        const Rgb rim = mix(rgb(224, 140, 16), rgb(255, 236, 140), pulse);
        frame.paintWith(rimMask, [&](int x, int y) { return shade(rim, rimLight.at(x, y)); });
        frame.paintWith(windowMask, [&](int x, int y) {
            const Rgb base = mix(rgb(54, 72, 150), rgb(20, 28, 72), y / 63.0f);
            return shade(mix(base, rgb(90, 120, 220), 0.35f * pulse), windowLight.at(x, y));
        });
        // Four sparks run round the rim: a quarter turn in 16 frames, so the loop has no seam.
        for (int k = 0; k < 4; ++k) {
            const QPointF at = aroundRim(k / 4.0f + f / (4.0f * frames));
            QPainterPath spark;
            const float size = 4.5f + 2.0f * pulse;
            spark.moveTo(at.x(), at.y() - size);
            spark.lineTo(at.x() + 1.1, at.y() - 1.1);
            spark.lineTo(at.x() + size, at.y());
            spark.lineTo(at.x() + 1.1, at.y() + 1.1);
            spark.lineTo(at.x(), at.y() + size);
            spark.lineTo(at.x() - 1.1, at.y() + 1.1);
            spark.lineTo(at.x() - size, at.y());
            spark.lineTo(at.x() - 1.1, at.y() - 1.1);
            spark.closeSubpath();
            frame.paint(coverageWithOutline(spark, 1.5f, frameSize, frameSize), rgb(150, 80, 10));
            frame.paint(coverage(spark, frameSize, frameSize), rgb(255, 254, 228));
        }
        return frame;
    });
}

Layer drawSwirlStrip()
{
    constexpr int frames = 16;
    constexpr int arms = 3;
    const std::vector<Rgb> glow = {rgb(16, 40, 170), rgb(36, 110, 240), rgb(120, 200, 255), rgb(230, 246, 255)};
    return strip(frames, [&](int f) {
        // Three arms turn a third of a circle in 16 frames: frame 16 would be frame 0 again.
        const float turn = 2 * pi * f / (arms * frames);
        Grid mask(frameSize, frameSize);
        Grid brightness(frameSize, frameSize);
        for (int y = 0; y < frameSize; ++y)
            for (int x = 0; x < frameSize; ++x) {
                const float dx = x + 0.5f - 32, dy = y + 0.5f - 32;
                const float r = std::sqrt(dx * dx + dy * dy), angle = std::atan2(dy, dx);
                const float wave = std::cos(arms * (angle - turn) + 0.32f * r);
                const float band = smoothstep(19, 23, r) * (1 - smoothstep(28.5f, 31, r));
                const float arm = wave * 0.5f + 0.5f;
                const bool rim = r > 28.4f && r < 31.4f;
                if (rim || arm * band > 0.3f) {
                    mask.at(x, y) = 1;
                    brightness.at(x, y) = rim ? 0.1f + 0.5f * (std::cos(arms * (angle - turn)) * 0.5f + 0.5f) : (arm * band - 0.3f) / 0.7f;
                }
            }
        Layer frame(frameSize, frameSize);
        frame.paintWith(mask, [&](int x, int y) { return ramp(glow, brightness.at(x, y)); });
        return frame;
    });
}

} // namespace pictures
