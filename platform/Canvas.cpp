#include "Canvas.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace platform {

namespace {
QColor qColor(uint32_t color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}
} // namespace

Canvas::Canvas(PixelBuffer& target)
    : target_(target),
      image_(std::make_unique<QImage>(reinterpret_cast<uchar*>(target.data()), target.width(), target.height(),
                                      target.pitch() * 2, QImage::Format_RGB16)),
      painter_(std::make_unique<QPainter>())
{
}

Canvas::~Canvas() { Release(); }

std::pair<std::string, bool> Canvas::substituteFont(const std::string& name)
{
    // The game's fonts come from another system; each maps to a Debian face with Cyrillic.
    const std::string key = lower(name);
    if (key == "impact")
        return {"PT Sans Narrow", true};
    if (key == "arial" || key == "ms sans serif" || key == "tahoma" || key == "verdana")
        return {"PT Sans", false};
    if (key == "times new roman")
        return {"PT Serif", false};
    if (key == "courier new")
        return {"PT Mono", false};
    return {name, false};
}

QPainter& Canvas::painter()
{
    if (!painter_->isActive()) {
        painter_->begin(image_.get());
        appliedFontSize_ = -1;
    }
    return *painter_;
}

void Canvas::TextOut(int x, int y, std::string_view text)
{
    QPainter& p = painter();
    if (Font.Name != appliedFontName_ || Font.Size != appliedFontSize_) {
        const auto [family, bold] = substituteFont(Font.Name);
        QFont font(QString::fromStdString(family));
        font.setBold(bold);
        font.setPixelSize(std::max(1, (Font.Size * 96 + 36) / 72));
        p.setFont(font);
        appliedFontName_ = Font.Name;
        appliedFontSize_ = Font.Size;
    }
    const QString string = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics = p.fontMetrics();
    const QRect box(x, y, metrics.horizontalAdvance(string), metrics.height());
    if (Brush.Style == BrushStyle::Solid)
        p.fillRect(box, qColor(Brush.Color));
    p.setPen(qColor(Font.Color));
    p.drawText(x, y + metrics.ascent(), string);
}

void Canvas::MoveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
}

void Canvas::LineTo(int x, int y)
{
    // The pen is always black and one pixel wide, so the line is plotted straight into the
    // pixels; like the window system's lines it leaves out its end point.
    int dx = std::abs(x - penX_), dy = -std::abs(y - penY_);
    const int stepX = penX_ < x ? 1 : -1, stepY = penY_ < y ? 1 : -1;
    int error = dx + dy;
    int px = penX_, py = penY_;
    while (px != x || py != y) {
        if (px >= 0 && py >= 0 && px < target_.width() && py < target_.height())
            target_.row(py)[px] = 0;
        const int doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            px += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            py += stepY;
        }
    }
    penX_ = x;
    penY_ = y;
}

void Canvas::Release()
{
    if (painter_->isActive())
        painter_->end();
}

} // namespace platform
