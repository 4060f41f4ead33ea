/*
 * Draws UTF-8 text and black one-pixel lines straight into a PixelBuffer's RGB565 pixels. TextOut
 * finds a GlyphFont by name and size in a process-wide list, decodes the text one character at a
 * time, and renders each glyph once through Qt into grayscale coverage that stays cached. It then
 * blends that coverage into the pixels in the font colour, after filling the text's box when the
 * brush is solid. LineTo walks a Bresenham line from the pen position that MoveTo or the previous
 * LineTo left. Every write is preceded by a touch of the region it may change.
 */
#include "Canvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>
#include <unordered_map>
#include <vector>

namespace platform {

namespace {
std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// One character as coverage values (0 to 255), placed relative to the pen on the baseline.
struct Glyph {
    int left = 0, top = 0, width = 0, height = 0;
    int advance = 0;
    std::vector<uint8_t> coverage;
    std::vector<std::pair<int, int>> inked; // per row: the columns [first, last) that have ink
};

// A font at one pixel size with every glyph it has drawn so far.
class GlyphFont {
public:
    GlyphFont(const std::string& name, int points) : name_(name), points_(points)
    {
        const auto [family, bold] = Canvas::substituteFont(name);
        font_.setFamily(QString::fromStdString(family));
        font_.setBold(bold);
        // Points become pixels at 96 per inch, rounded to nearest (+36 is half of 72): 8 points
        // gives (768 + 36) / 72 = 11. The max keeps zero or negative sizes at one pixel.
        font_.setPixelSize(std::max(1, (points * 96 + 36) / 72));
        const QFontMetrics metrics(font_);
        ascent_ = metrics.ascent();
        height_ = metrics.height();
    }

    bool is(const std::string& name, int points) const { return points == points_ && name == name_; }
    int ascent() const { return ascent_; }
    int height() const { return height_; }

    // The reference stays valid while later glyphs are inserted, because unordered_map insertion
    // never moves existing elements.
    const Glyph& glyph(char32_t character)
    {
        const auto found = glyphs_.find(character);
        if (found != glyphs_.end())
            return found->second;
        return glyphs_.emplace(character, render(character)).first->second;
    }

private:
    Glyph render(char32_t character) const
    {
        const QString text = QString::fromUcs4(&character, 1);
        const QFontMetrics metrics(font_);
        // The measured box is widened by two pixels on each side, so ink just outside the reported
        // bounds is still captured.
        const QRect bounds = metrics.boundingRect(text).adjusted(-2, -2, 2, 2);
        Glyph glyph;
        glyph.advance = metrics.horizontalAdvance(text);
        // A glyph without ink, such as a space, keeps only its advance; with zero width and
        // height, drawGlyph draws nothing.
        if (bounds.isEmpty())
            return glyph;
        QImage image(bounds.size(), QImage::Format_Grayscale8);
        image.fill(0);
        QPainter painter(&image);
        painter.setFont(font_);
        painter.setPen(Qt::white);
        // The offset puts the box's top-left at the image origin; the box is relative to the pen
        // on the baseline, so its y is usually negative.
        painter.drawText(-bounds.x(), -bounds.y(), text);
        painter.end();
        glyph.left = bounds.x();
        glyph.top = bounds.y();
        glyph.width = bounds.width();
        glyph.height = bounds.height();
        glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.height);
        for (int y = 0; y < glyph.height; ++y) {
            const uint8_t* row = image.constScanLine(y);
            std::copy_n(row, glyph.width, glyph.coverage.begin() + static_cast<ptrdiff_t>(y) * glyph.width);
            // A row without ink ends with first == last == width, an empty span that drawGlyph
            // skips.
            int first = 0, last = glyph.width;
            while (first < last && row[first] == 0)
                ++first;
            while (last > first && row[last - 1] == 0)
                --last;
            glyph.inked.emplace_back(first, last);
        }
        return glyph;
    }

    std::string name_;
    int points_;
    QFont font_;
    int ascent_ = 0;
    int height_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

// The fonts the game has used; a game uses a handful, so a list serves.
GlyphFont& glyphFont(const std::string& name, int points)
{
    // The list is never emptied, and each GlyphFont sits behind a unique_ptr, so returned
    // references survive the vector growing.
    static std::vector<std::unique_ptr<GlyphFont>> fonts;
    for (const auto& font : fonts)
        if (font->is(name, points))
            return *font;
    return *fonts.emplace_back(std::make_unique<GlyphFont>(name, points));
}

// The next character of UTF-8 text; a byte that starts no valid sequence stands for itself.
char32_t nextCharacter(std::string_view text, size_t& at)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    // Leading bits give the length: 110xxxxx is 2, 1110xxxx is 3, 11110xxx is 4. For 0xD0 0x9F,
    // 0xD0 & 0x1F = 0x10, and (0x10 << 6) | 0x1F = 0x41F.
    const int length = first < 0x80 ? 1 : (first >> 5) == 0x6 ? 2 : (first >> 4) == 0xE ? 3 : (first >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text yields its first byte alone and advances one byte.
    if (length == 1 || at + length > text.size()) {
        ++at;
        return first;
    }
    char32_t character = first & (0x7F >> length);
    for (int i = 1; i < length; ++i)
        character = (character << 6) | (byte(at + i) & 0x3F);
    at += length;
    return character;
}

// Mixes `color` into an RGB565 pixel by `alpha` of 255.
uint16_t blend(uint16_t pixel, uint16_t color, unsigned alpha)
{
    if (alpha == 255)
        return color;
    // from + (to - from) * alpha / 255, rounded, without a division.
    const auto mix = [alpha](int from, int to) { return from + (((to - from) * static_cast<int>(alpha) * 257 + 32768) >> 16); };
    const int r = mix(pixel >> 11, color >> 11);
    const int g = mix((pixel >> 5) & 0x3F, (color >> 5) & 0x3F);
    const int b = mix(pixel & 0x1F, color & 0x1F);
    return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

void drawGlyph(PixelBuffer& target, const Glyph& glyph, int x, int y, uint16_t color)
{
    // Glyph rows and columns that fall left of, above, right of or below the target are clipped
    // away here.
    const int left = std::max(0, -x), top = std::max(0, -y);
    const int right = std::min(glyph.width, target.width() - x), bottom = std::min(glyph.height, target.height() - y);
    target.touch(x + left, y + top, x + right, y + bottom);
    for (int row = top; row < bottom; ++row) {
        const uint8_t* coverage = glyph.coverage.data() + static_cast<size_t>(row) * glyph.width;
        uint16_t* pixels = target.drawingRow(y + row) + x;
        const auto [first, last] = glyph.inked[row];
        // Only columns that are both on the target and inside the row's inked span are visited.
        for (int column = std::max(left, first); column < std::min(right, last); ++column)
            if (coverage[column] != 0)
                pixels[column] = blend(pixels[column], color, coverage[column]);
    }
}
} // namespace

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

void Canvas::TextOut(int x, int y, std::string_view text)
{
    GlyphFont& font = glyphFont(Font.Name, Font.Size);
    const int baseline = y + font.ascent();
    if (Brush.Style == BrushStyle::Solid) {
        int width = 0;
        // Measuring renders and caches every glyph, so the drawing loop below only looks them up.
        for (size_t at = 0; at < text.size();)
            width += font.glyph(nextCharacter(text, at)).advance;
        const int left = std::max(0, x), right = std::clamp(x + width, 0, target_.width());
        // The filled box is one font line tall from y, whatever glyphs the text holds.
        const int top = std::max(0, y), bottom = std::min(target_.height(), y + font.height());
        if (left < right && top < bottom)
            target_.fill(left, top, right, bottom, rgb565FromColor(Brush.Color));
    }
    const uint16_t color = rgb565FromColor(Font.Color);
    int penX = x;
    for (size_t at = 0; at < text.size();) {
        const Glyph& glyph = font.glyph(nextCharacter(text, at));
        drawGlyph(target_, glyph, penX + glyph.left, baseline + glyph.top, color);
        penX += glyph.advance;
    }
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
    // Standard Bresenham error term, with dy negative, so a single loop covers every octant.
    int error = dx + dy;
    int px = penX_, py = penY_;
    // The touched box includes the end point, even though that point is never plotted.
    target_.touch(std::min(px, x), std::min(py, y), std::max(px, x) + 1, std::max(py, y) + 1);
    // Stopping on reaching (x, y) leaves the end point undrawn; a LineTo to the pen's own position
    // draws nothing.
    while (px != x || py != y) {
        // Points off the surface are skipped one by one, but the walk goes on, so the visible part
        // of the line is unchanged.
        if (px >= 0 && py >= 0 && px < target_.width() && py < target_.height())
            target_.drawingRow(py)[px] = 0;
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
    // Moving the pen to the end lets chained LineTo calls draw a polyline, each segment starting
    // where the last one stopped.
    penX_ = x;
    penY_ = y;
}

} // namespace platform
