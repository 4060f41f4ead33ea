// The title lettering, and the pictures that carry it: the menu logo, the launcher's face and the
// update wizard's side panel.
#include "Drawings.h"

#include <QRawFont>
#include <QPainterPathStroker>
#include <QTransform>

#include <algorithm>
#include <stdexcept>

namespace pictures {

namespace {

// PT Sans Narrow Bold (Debian package fonts-paratype), read straight from its file so that no
// font substitution of the machine can change the lettering.
const char* const letteringFontFile = "/usr/share/fonts/truetype/paratype/PTN77F.ttf";

const QString title = QStringLiteral("Ферровинд");
const Rgb titleOutline = rgb(16, 20, 46);
const std::vector<Rgb> titleFace = {rgb(255, 246, 188), rgb(255, 212, 76), rgb(250, 146, 30), rgb(210, 66, 24)};
const std::vector<Rgb> skyStops = {rgb(30, 74, 152), rgb(64, 122, 198), rgb(150, 192, 232)};

// The outline of `text` in the lettering face, its top-left corner at (0, 0).
QPainterPath letteringPath(const QString& text)
{
    const QRawFont font(QString::fromUtf8(letteringFontFile), 200, QFont::PreferNoHinting);
    if (!font.isValid())
        throw std::runtime_error(std::string("cannot load the lettering font ") + letteringFontFile);
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances | QRawFont::UseDesignMetrics);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    QPointF pen;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        path.addPath(font.pathForGlyph(glyphs[i]).translated(pen));
        pen += advances[i];
    }
    return path.translated(-path.boundingRect().topLeft());
}

// The title fitted into `box`: a dark outline, a drop shadow and a warm metal face.
void paintTitle(Layer& layer, const QRectF& box, float outlineWidth)
{
    const QPainterPath text = letteringPath(title);
    const float shadowOffset = outlineWidth * 0.6f;
    const float margin = outlineWidth / 2 + 1;
    const QRectF room = box.adjusted(margin, margin, -margin - shadowOffset, -margin - shadowOffset);
    const QRectF bounds = text.boundingRect();
    const double scale = std::min(room.width() / bounds.width(), room.height() / bounds.height());
    QTransform fit;
    fit.translate(room.center().x() - bounds.width() * scale / 2, room.center().y() - bounds.height() * scale / 2);
    fit.scale(scale, scale);
    const QPainterPath placed = fit.map(text);
    const QRectF placedBounds = placed.boundingRect();

    const int width = layer.width(), height = layer.height();
    const Grid face = coverage(placed, width, height);
    const Grid outline = coverageWithOutline(placed, outlineWidth, width, height);
    const Grid light = bevelLight(face, std::max(1, static_cast<int>(outlineWidth / 2)), 1.2f);
    layer.paint(shifted(outline, static_cast<int>(shadowOffset + 0.5f), static_cast<int>(shadowOffset + 0.5f)), rgb(64, 84, 136));
    layer.paint(outline, titleOutline);
    layer.paintWith(face, [&](int x, int y) {
        const float down = static_cast<float>((y + 0.5 - placedBounds.top()) / placedBounds.height());
        return shade(ramp(titleFace, down), light.at(x, y));
    });
}

} // namespace

Layer drawLogo()
{
    Layer layer(679, 135);
    paintTitle(layer, QRectF(0, 0, 679, 135), 9);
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
