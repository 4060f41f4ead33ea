// The planes seen from above, the burning wreck and the rockets.
#include "Drawings.h"

#include <QTransform>

#include <algorithm>
#include <cmath>

namespace pictures {

namespace {

// One dark ink shared by the outlines of the plane, the rocket and the wreck, so that all of them
// read alike against the sky.
const Rgb outlineColor = rgb(24, 28, 40);

// The two paints of a livery: `body` fills the fuselage, wings and tailplane, and `accent` fills
// the markings, roundels and spinner.
struct LiveryColors {
    Rgb body;
    Rgb accent;
};

// Red and Blue share one grey-white body. White breaks out to the final return, as would any value
// outside the three cases, and gets a whiter body with a pale grey-blue accent.
LiveryColors colorsOf(Livery livery)
{
    switch (livery) {
    case Livery::Red:
        return {rgb(232, 234, 238), rgb(226, 36, 36)};
    case Livery::Blue:
        return {rgb(232, 234, 238), rgb(34, 102, 234)};
    case Livery::White:
        break;
    }
    return {rgb(246, 247, 250), rgb(190, 200, 214)};
}

// A shape mirrored about the vertical axis: `half` lists the right-hand outline from top to
// bottom, and the left-hand side is drawn back up through the mirrored points.
QPainterPath mirrored(const std::vector<QPointF>& half)
{
    // `half` must hold at least one point. For the fins, {(0,0.5) … (0,7.5)} runs down the right
    // side, then back up through (0,7.5), (-2.4,7.5), (-6,9.5) and onward, so the outline closes
    // on the axis where it began.
    QPainterPath path;
    path.moveTo(half.front());
    for (size_t i = 1; i < half.size(); ++i)
        path.lineTo(half[i]);
    for (size_t i = half.size(); i-- > 0;)
        path.lineTo(-half[i].x(), half[i].y());
    path.closeSubpath();
    return path;
}

// The plane's parts, nose up, centred on (0, 0), in pixels.
QPainterPath fuselagePath()
{
    // 49 units from the nose at y = -25 to the tail at y = 24, at most 10 wide, inside the 64-unit
    // frame that drawPlane scales.
    QPainterPath path;
    path.moveTo(0, -25);
    path.cubicTo(3.2f, -25, 5, -20, 5, -14);
    path.cubicTo(5, -2, 3, 14, 1.8f, 24);
    path.lineTo(-1.8f, 24);
    path.cubicTo(-3, 14, -5, -2, -5, -14);
    path.cubicTo(-5, -20, -3.2f, -25, 0, -25);
    return path;
}

QPainterPath wingsPath()
{
    // Span from -28 to 28: the widest part of the plane, 56 of the 64 units.
    QPainterPath path;
    path.moveTo(0, -10);
    path.lineTo(22, -8);
    path.quadTo(28, -7, 28, -3);
    path.quadTo(28, 1, 22, 2);
    path.lineTo(0, 5);
    path.lineTo(-22, 2);
    path.quadTo(-28, 1, -28, -3);
    path.quadTo(-28, -7, -22, -8);
    path.closeSubpath();
    return path;
}

QPainterPath tailplanePath()
{
    QPainterPath path;
    path.moveTo(0, 14);
    path.lineTo(8, 16);
    path.quadTo(11.5f, 17, 11.5f, 19.5f);
    path.quadTo(11.5f, 22, 8, 22);
    path.lineTo(0, 21);
    path.lineTo(-8, 22);
    path.quadTo(-11.5f, 22, -11.5f, 19.5f);
    path.quadTo(-11.5f, 17, -8, 16);
    path.closeSubpath();
    return path;
}

// Paints `mask` in `color` lit by `light`.
void paintLit(Layer& layer, const Grid& mask, Rgb color, const Grid& light)
{
    layer.paintWith(mask, [&](int x, int y) { return shade(color, light.at(x, y)); });
}

} // namespace

Layer drawPlane(Livery livery, float headingDegrees, int size)
{
    // A QTransform applies its last call first. A local point is scaled, turned by the heading,
    // then moved to the picture's centre. Size 64 gives a scale of 1 and size 16 gives 0.25.
    const float scale = size / 64.0f;
    QTransform place;
    place.translate(size / 2.0, size / 2.0);
    place.rotate(headingDegrees);
    place.scale(scale, scale);
    const auto shape = [&](const QPainterPath& local) { return coverage(place.map(local), size, size); };
    const auto outlined = [&](const QPainterPath& local) {
        // The outline width is in pixels after mapping. At size 64 it is 2.2; at size 16 it would
        // be 0.55, so the floor of 1.2 keeps small icons outlined.
        return coverageWithOutline(place.map(local), std::max(1.2f, 2.2f * scale), size, size);
    };

    const QPainterPath fuselage = fuselagePath(), wings = wingsPath(), tailplane = tailplanePath();
    const QPainterPath propeller = ellipsePath(0, -26, 11.5f, 1.7f);
    const Grid fuselageMask = shape(fuselage), wingsMask = shape(wings), tailMask = shape(tailplane);
    // One light grid is computed from the united silhouette and shared by every paintLit call, so
    // the shading runs on across the joints between parts.
    const Grid silhouette = unite(unite(fuselageMask, wingsMask), tailMask);
    const Grid light = bevelLight(silhouette, 2, 1.1f);
    const LiveryColors colors = colorsOf(livery);

    Layer layer(size, size);
    // Later paints cover earlier ones. The united outlines go first, and each part painted over
    // them leaves only a rim showing. The fuselage comes after the wings and roundels, so it
    // covers their inner ends.
    layer.paint(unite(unite(outlined(fuselage), outlined(wings)), unite(outlined(tailplane), outlined(propeller))), outlineColor);
    layer.paint(shape(propeller), rgb(150, 156, 168));
    paintLit(layer, tailMask, colors.body, light);
    paintLit(layer, wingsMask, colors.body, light);

    // Markings: wing tips, tailplane, nose and a band round the fuselage, roundels on the wings.
    const Grid wingTips = intersect(wingsMask, shape(rectPath(19, -12, 12, 16).united(rectPath(-31, -12, 12, 16))));
    paintLit(layer, wingTips, colors.accent, light);
    paintLit(layer, intersect(tailMask, shape(rectPath(5, 12, 8, 12).united(rectPath(-13, 12, 8, 12)))), colors.accent, light);
    // Each roundel at x = ±13.5 is three rings, largest first: an outline ring of radius 4.4, an
    // accent ring of 3.6 and a white centre of 1.6.
    for (const float side : {-1.0f, 1.0f}) {
        layer.paint(shape(ellipsePath(side * 13.5f, -2.5f, 4.4f, 4.4f)), outlineColor);
        paintLit(layer, shape(ellipsePath(side * 13.5f, -2.5f, 3.6f, 3.6f)), colors.accent, light);
        layer.paint(shape(ellipsePath(side * 13.5f, -2.5f, 1.6f, 1.6f)), rgb(250, 250, 246));
    }
    paintLit(layer, fuselageMask, colors.body, light);
    // Nose band from y = -26 to -18, covering the spinner's base; the second band runs from y = 8
    // to 11.5.
    paintLit(layer, intersect(fuselageMask, shape(rectPath(-6, -26, 12, 8))), colors.accent, light);
    paintLit(layer, intersect(fuselageMask, shape(rectPath(-6, 8, 12, 3.5f))), colors.accent, light);

    // Fin, canopy and spinner.
    layer.paint(shape(rectPath(-0.9f, 13, 1.8f, 11)), shade(colors.body, -0.35f));
    layer.paint(shape(ellipsePath(0, -6, 2.8f, 5.6f)), rgb(30, 44, 70));
    layer.paint(shape(ellipsePath(-0.7f, -8, 1.1f, 2.4f)), rgb(160, 200, 236));
    paintLit(layer, shape(ellipsePath(0, -25, 2.4f, 2.8f)), colors.accent, light);
    return layer;
}

namespace {

// Colour stops from dark red through orange and yellow to near white, picked by the heat that
// drawWreck's flames compute.
const std::vector<Rgb> fireStops = {rgb(150, 28, 12), rgb(230, 80, 16), rgb(255, 150, 30), rgb(255, 218, 80), rgb(255, 250, 214)};

// A rocket drawn nose up, 30 units from nose to the tail of its flame and centred on (0, 0), put
// in place by `place` on a picture of `width` x `height` pixels. The flame is long, white hot in
// the middle and ringed in dark red, so that it shows on clouds as well as on sky.
Layer rocketLayer(QTransform place, int width, int height, float outlineWidth)
{
    // The rocket spans y = -14 (nose) to 16 (flame end: 11 + 5), so its middle is at 1. This
    // shift, applied first to local points, centres it on (0, 0) before the caller's scale and
    // turn.
    place.translate(0, -1);
    QPainterPath nose;
    nose.moveTo(0, -14);
    nose.quadTo(2.4f, -12, 2.4f, -8);
    nose.lineTo(-2.4f, -8);
    nose.quadTo(-2.4f, -12, 0, -14);
    nose.closeSubpath();
    const QPainterPath body = rectPath(-2.4f, -8.5f, 4.8f, 15.5f);
    const QPainterPath fins = mirrored({{0, 0.5}, {2.4, 1}, {6, 7}, {6, 9.5}, {2.4, 7.5}, {0, 7.5}});
    const QPainterPath flame = ellipsePath(0, 11, 2.8f, 5);
    const QPainterPath flameCore = ellipsePath(0, 10, 1.5f, 3.4f);

    const auto shape = [&](const QPainterPath& local) { return coverage(place.map(local), width, height); };
    const auto outlined = [&](const QPainterPath& local) {
        return coverageWithOutline(place.map(local), outlineWidth, width, height);
    };
    const Grid bodyMask = unite(shape(body), shape(nose));
    const Grid light = bevelLight(unite(bodyMask, shape(fins)), 1, 1.2f);

    Layer layer(width, height);
    // The flame gets its own dark-red outline, painted before the body outline, so its ring is red
    // rather than the outline ink.
    layer.paint(outlined(flame), rgb(110, 24, 8));
    layer.paint(unite(unite(outlined(body), outlined(nose)), outlined(fins)), outlineColor);
    layer.paint(shape(flame), rgb(255, 128, 16));
    layer.paint(shape(flameCore), rgb(255, 246, 170));
    paintLit(layer, shape(fins), rgb(206, 38, 38), light);
    paintLit(layer, shape(body), rgb(234, 236, 240), light);
    paintLit(layer, shape(nose), rgb(214, 40, 40), light);
    return layer;
}

} // namespace

// 30 units scaled by 1.05 give 31.5 px along the diagonal, which fits the 30 x 30 picture's
// diagonal of about 42 px.
Layer drawRocketIcon()
{
    QTransform place;
    place.translate(15, 15);
    place.rotate(45);
    place.scale(1.05, 1.05);
    return rocketLayer(place, 30, 30, 2.0f);
}

// 30 units scaled by 0.58 give about 17.4 px, short of the 20 px side, so the rocket fits at any
// heading.
Layer drawFlyingRocket(float headingDegrees)
{
    QTransform place;
    place.translate(10, 10);
    place.rotate(headingDegrees);
    place.scale(0.58, 0.58);
    return rocketLayer(place, 20, 20, 2.4f);
}

// Layers go from back to front: smoke, tall flames, the charred plane, then low flames over it.
Layer drawWreck()
{
    constexpr int width = 147, height = 111;
    constexpr float cx = 73.5f;
    Layer layer(width, height);
    Grid heat(width, height);
    // Flame where `fire` > `threshold`; the amount above it is the heat.
    const auto flames = [&](float threshold, float hotness, auto fire) {
        Grid mask(width, height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (const float f = fire(x + 0.5f, y + 0.5f); f > threshold) {
                    mask.at(x, y) = 1;
                    heat.at(x, y) = (f - threshold) * hotness;
                }
        layer.paintWith(withoutSpecks(mask, 40), [&](int x, int y) { return ramp(fireStops, heat.at(x, y)); });
    };

    // Smoke rolling up behind the fire.
    Grid smoke(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The smoke is an ellipse centred at (73.5, 44) with radii 64 and 42. Without noise a
            // pixel is smoke where its scaled distance is under 0.8; the noise moves that edge by
            // up to ±0.45.
            const float u = (x + 0.5f - cx) / 64.0f, v = (y + 0.5f - 44.0f) / 42.0f;
            const float n = fractalNoise(x / 12.0f, y / 10.0f, 3, 41);
            smoke.at(x, y) = 1 - std::sqrt(u * u + v * v) + (n - 0.5f) * 0.9f > 0.2f ? 1.0f : 0.0f;
        }
    layer.paintWith(withoutSpecks(smoke, 40), [](int x, int y) {
        const float n = fractalNoise(x / 7.0f, y / 7.0f, 3, 43);
        // The brightness fades downward: at y = 0 the noise blend counts fully, while at y = 110
        // only about 8% of it is left, so the smoke darkens toward the fire.
        return mix(rgb(46, 44, 44), rgb(118, 112, 106), smoothstep(0.3f, 0.75f, n) * (1.0f - y / 120.0f));
    });

    // Tall tongues of flame: noise stretched upward, narrower as they rise, hottest low down.
    flames(0.12f, 1.9f, [](float x, float y) {
        // `rise` is 0 from y = 90 down and 1 at y = 5 and above, so the half-width shrinks from 60
        // to 30 as the flames climb.
        const float rise = clamp01((90.0f - y) / 85.0f);
        const float u = (x - cx) / (60.0f * (1.0f - 0.5f * rise));
        // Above y = 88 the distance is divided by 74 and below it by 15, so the flames reach far
        // up but end sharply underneath.
        const float v = y < 88 ? (y - 88.0f) / 74.0f : (y - 88.0f) / 15.0f;
        return 1 - std::sqrt(u * u + v * v) + (fractalNoise(x / 8.0f, y / 22.0f, 3, 47) - 0.5f) * 1.0f;
    });

    // The charred plane lying in the fire.
    QTransform lying;
    // The plane lies at (73.5, 80), turned 28° anticlockwise and enlarged by 1.15.
    lying.translate(cx, 80);
    lying.rotate(-28);
    lying.scale(1.15, 1.15);
    const QPainterPath parts[] = {lying.map(fuselagePath()), lying.map(wingsPath()), lying.map(tailplanePath())};
    Grid plane(width, height), planeOutline(width, height);
    for (const QPainterPath& part : parts) {
        plane = unite(plane, coverage(part, width, height));
        planeOutline = unite(planeOutline, coverageWithOutline(part, 2.2f, width, height));
    }
    const Grid planeLight = bevelLight(plane, 2, 1.4f);
    layer.paint(planeOutline, outlineColor);
    layer.paintWith(plane, [&](int x, int y) {
        const float soot = fractalNoise(x / 4.0f, y / 4.0f, 2, 59);
        return shade(mix(rgb(92, 86, 82), rgb(40, 38, 38), soot), planeLight.at(x, y));
    });

    // Low flames licking over the wreck.
    flames(0.3f, 2.0f, [](float x, float y) {
        // These flames sit lower (centre y = 100, reaching 34 up and 8 down). The higher threshold
        // of 0.3 leaves them smaller than the tall ones.
        const float u = (x - cx) / 52.0f, v = y < 100 ? (y - 100.0f) / 34.0f : (y - 100.0f) / 8.0f;
        return 1 - std::sqrt(u * u + v * v) + (fractalNoise(x / 6.0f, y / 13.0f, 3, 53) - 0.5f) * 1.1f;
    });
    return layer;
}

} // namespace pictures
