// The title lettering, and the pictures that carry it: the menu logo, the launcher's face and the
// update wizard's side panel.
#include "Drawings.h"

#include <QRawFont>
#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pictures {

namespace {

// PT Sans (Debian package fonts-paratype), read straight from its files so that no font
// substitution of the machine can change the lettering.
const char* const narrowBoldFontFile = "/usr/share/fonts/truetype/paratype/PTN77F.ttf";
const char* const boldFontFile = "/usr/share/fonts/truetype/paratype/PTS75F.ttf";

const QString title = QStringLiteral("Ферровинд");
const Rgb titleOutline = rgb(16, 20, 46);
const std::vector<Rgb> titleFace = {rgb(255, 246, 188), rgb(255, 212, 76), rgb(250, 146, 30), rgb(210, 66, 24)};
const std::vector<Rgb> skyStops = {rgb(30, 74, 152), rgb(64, 122, 198), rgb(150, 192, 232)};

// The outline of `text` in a face, its top-left corner at (0, 0), with `spacing` pixels added
// after each letter at the font's 200-pixel size.
QPainterPath letteringPath(const QString& text, const char* fontFile, float spacing = 0)
{
    const QRawFont font(QString::fromUtf8(fontFile), 200, QFont::PreferNoHinting);
    if (!font.isValid())
        throw std::runtime_error(std::string("cannot load the lettering font ") + fontFile);
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances | QRawFont::UseDesignMetrics);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    QPointF pen;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        path.addPath(font.pathForGlyph(glyphs[i]).translated(pen));
        pen += advances[i] + QPointF(spacing, 0);
    }
    return path.translated(-path.boundingRect().topLeft());
}

// `text` scaled to the largest size that fits into `room`, centred in it.
QPainterPath fitted(const QPainterPath& text, const QRectF& room)
{
    const QRectF bounds = text.boundingRect();
    const double scale = std::min(room.width() / bounds.width(), room.height() / bounds.height());
    QTransform fit;
    fit.translate(room.center().x() - bounds.width() * scale / 2, room.center().y() - bounds.height() * scale / 2);
    fit.scale(scale, scale);
    return fit.map(text);
}

// The colour of the title's face on row `y`: warm metal, lighter at the top.
Rgb faceColor(const QRectF& bounds, int y)
{
    return ramp(titleFace, static_cast<float>((y + 0.5 - bounds.top()) / bounds.height()));
}

// The title fitted into `box`: a dark outline, a drop shadow and a warm metal face.
void paintTitle(Layer& layer, const QRectF& box, float outlineWidth)
{
    const float shadowOffset = outlineWidth * 0.6f;
    const float margin = outlineWidth / 2 + 1;
    const QPainterPath placed =
        fitted(letteringPath(title, narrowBoldFontFile), box.adjusted(margin, margin, -margin - shadowOffset, -margin - shadowOffset));
    const QRectF bounds = placed.boundingRect();

    const int width = layer.width(), height = layer.height();
    const Grid face = coverage(placed, width, height);
    const Grid outline = coverageWithOutline(placed, outlineWidth, width, height);
    const Grid light = bevelLight(face, std::max(1, static_cast<int>(outlineWidth / 2)), 1.2f);
    layer.paint(shifted(outline, static_cast<int>(shadowOffset + 0.5f), static_cast<int>(shadowOffset + 0.5f)), rgb(64, 84, 136));
    layer.paint(outline, titleOutline);
    layer.paintWith(face, [&](int x, int y) { return shade(faceColor(bounds, y), light.at(x, y)); });
}

} // namespace

// The menu draws the logo with a wave that shifts each row sideways, by up to 10 pixels and by
// up to 6 from one row to the next, which tears thin strokes and narrow holes into combs. So the
// logo has heavy letters set a little apart, one dark plate behind them that fills their gaps
// and holes (a single edge for the wave to bend instead of many), a shadow straight below
// (a sideways one would add a second ragged edge) and a face whose colour changes only from row
// to row. It stays readable up to the last two steps before each extreme of the wave.
Layer drawLogo()
{
    constexpr int width = 679, height = 135;
    constexpr float embolden = 2, outlineRing = 5, shadowDrop = 5;
    constexpr float margin = embolden / 2 + outlineRing + 1;
    const QPainterPath placed =
        fitted(letteringPath(title, boldFontFile, 12), QRectF(margin, margin, width - 2 * margin, height - 2 * margin - shadowDrop));
    const QRectF bounds = placed.boundingRect();

    const Grid face = coverageWithOutline(placed, embolden, width, height);
    // The plate: the letters grown far enough to close over their gaps and holes, then shrunk
    // back, and at least the outline ring all round.
    const Grid grown = coverageWithOutline(placed, embolden + 2 * (outlineRing + 12), width, height);
    Grid outline = blurred(grown, 4);
    for (float& v : outline.values)
        v = v > 0.985f ? 1.0f : 0.0f;
    outline = unite(outline, coverageWithOutline(placed, embolden + 2 * outlineRing, width, height));
    Layer layer(width, height);
    layer.paint(shifted(outline, 0, static_cast<int>(shadowDrop)), rgb(64, 84, 136));
    layer.paint(outline, titleOutline);
    layer.paintWith(face, [&](int, int y) {
        // A bright line along the upper part of the letters, like light on polished metal.
        const float shine = 1 - std::abs((y + 0.5f - bounds.top()) / bounds.height() - 0.3f) / 0.08f;
        return shade(faceColor(bounds, y), 0.35f * clamp01(shine));
    });
    return layer;
}

Layer drawLauncherFace()
{
    constexpr int width = 223, height = 191;
    Layer layer(width, height);
    QPainterPath outline;
    outline.addRoundedRect(QRectF(0, 0, width, height), 18, 18);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(2, 2, width - 4, height - 4), 16, 16);
    QPainterPath header;
    header.addRoundedRect(QRectF(8, 7, width - 16, 25), 8, 8);
    QPainterPath entries;
    entries.addRoundedRect(QRectF(6, 35, width - 12, 152), 8, 8);

    layer.paint(coverage(outline, width, height), rgb(10, 12, 22));
    const Grid frameMask = coverage(frame, width, height);
    const Grid frameLight = bevelLight(frameMask, 3, 1.3f);
    layer.paintWith(frameMask, [&](int x, int y) {
        return shade(mix(rgb(128, 148, 180), rgb(48, 60, 86), y / (height - 1.0f)), frameLight.at(x, y));
    });
    const Grid headerMask = coverage(header, width, height);
    const Grid headerLight = bevelLight(headerMask, 2, -0.9f);
    layer.paint(coverageWithOutline(header, 2, width, height), rgb(20, 26, 44));
    layer.paintWith(headerMask, [&](int x, int y) { return shade(ramp(skyStops, (y - 7) / 25.0f), headerLight.at(x, y)); });
    paintTitle(layer, QRectF(12, 6, width - 24, 28), 3);
    layer.paintLayer(drawPlane(Livery::Red, 45, 32), 14, 3);
    layer.paintLayer(drawPlane(Livery::Blue, 315, 32), width - 14 - 32, 3);

    // The six entries sit on black panels from x 10 to 215; thin rules mark the gaps between them.
    const Grid entriesMask = coverage(entries, width, height);
    const Grid entriesLight = bevelLight(entriesMask, 2, -1.0f);
    layer.paint(coverageWithOutline(entries, 2, width, height), rgb(20, 26, 44));
    layer.paintWith(entriesMask, [&](int x, int y) { return shade(mix(rgb(20, 26, 42), rgb(8, 10, 18), (y - 35) / 152.0f), entriesLight.at(x, y)); });
    for (const float gap : {59.5f, 83.5f, 109.5f, 137.5f, 163.5f})
        layer.paint(coverage(rectPath(26, gap - 0.5f, width - 52, 1), width, height), rgb(52, 66, 100));
    return layer;
}

Layer drawUpdaterPanel()
{
    constexpr int width = 118, height = 218;
    Layer layer(width, height);
    layer.paintWith(Grid::full(width, height), [&](int, int y) { return ramp(skyStops, y / (height - 1.0f)); });
    // A plane climbing away from the clouds, two vapour trails behind it.
    for (const float side : {-1.0f, 1.0f}) {
        QPainterPath trail;
        trail.moveTo(59 + side * 20, 96);
        trail.lineTo(59 + side * 20, height + 10);
        QPainterPathStroker pen;
        pen.setWidth(3);
        layer.paint(coverage(pen.createStroke(trail), width, height), rgb(240, 246, 252), 0.7f);
    }
    layer.paintLayer(drawCloud(150, 60, 5), -30, 150);
    layer.paintLayer(drawCloud(120, 50, 7), 40, 172);
    layer.paintLayer(drawPlane(Livery::Red, 0), 27, 62);
    paintTitle(layer, QRectF(4, 8, width - 8, 34), 3);
    return layer;
}

} // namespace pictures
