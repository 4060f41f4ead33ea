#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// What is known of each tile of a picture: whether it was drawn on since the picture was last
// shown, and what the whole tile holds when a fill or a whole-tile drawing left it so and nothing
// has drawn on it since. Showing a frame compares only the tiles drawn on with the frame shown
// before, instead of every pixel twice; a fill, or a drawing done again the same way, skips the
// tiles that hold its result already.
class TouchedTiles {
public:
    static constexpr int Width = 64;
    static constexpr int Height = 16;

    // A new size, with every pixel 0: every tile counts as drawn on.
    void resize(int width, int height)
    {
        width_ = width;
        height_ = height;
        columns_ = (width + Width - 1) / Width;
        rows_ = (height + Height - 1) / Height;
        touched_.assign(static_cast<size_t>(columns_) * rows_, 1);
        content_.assign(touched_.size(), fillContent(0));
    }
    // Marks the tiles of the pixels left <= x < right, top <= y < bottom (clipped to the picture):
    // drawn on, and no longer known to hold one colour.
    void touch(int left, int top, int right, int bottom)
    {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, width_);
        bottom = std::min(bottom, height_);
        if (right <= left || bottom <= top)
            return;
        const int firstColumn = left / Width, columns = (right - 1) / Width - firstColumn + 1;
        for (int row = top / Height; row <= (bottom - 1) / Height; ++row) {
            const size_t first = static_cast<size_t>(row) * columns_ + firstColumn;
            std::fill_n(touched_.begin() + static_cast<ptrdiff_t>(first), columns, uint8_t{1});
            std::fill_n(content_.begin() + static_cast<ptrdiff_t>(first), columns, Unknown);
        }
    }
    void clear() { std::fill(touched_.begin(), touched_.end(), uint8_t{0}); }
    bool touched(int column, int row) const { return touched_[index(column, row)] != 0; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }

    // The pixels of a tile that lie inside the picture.
    void bounds(int column, int row, int& left, int& top, int& right, int& bottom) const
    {
        left = column * Width;
        top = row * Height;
        right = std::min(left + Width, width_);
        bottom = std::min(top + Height, height_);
    }
    // What a tile holds: 0 unknown, a fill's pixel + 1, or from FirstDrawing on a drawing's own
    // number.
    static constexpr uint32_t Unknown = 0;
    static constexpr uint32_t FirstDrawing = 0x10001;
    static constexpr uint32_t fillContent(uint16_t pixel) { return uint32_t{pixel} + 1; }
    bool holds(int column, int row, uint32_t content) const { return content_[index(column, row)] == content; }
    // The tile was just drawn on, and holds `content`: all of it for a fill, the part it covers
    // for another drawing (whose number stands for its rectangles).
    void drew(int column, int row, uint32_t content)
    {
        touched_[index(column, row)] = 1;
        content_[index(column, row)] = content;
    }

private:
    size_t index(int column, int row) const { return static_cast<size_t>(row) * columns_ + column; }

    int width_ = 0;
    int height_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<uint8_t> touched_;
    std::vector<uint32_t> content_;
};

// An RGB565 picture in ordinary memory: the pixels of every surface the game draws on.
// Rows are `pitch` pixels apart (pitch >= width) so a row can be padded for alignment.
class PixelBuffer {
public:
    PixelBuffer() = default;
    PixelBuffer(int width, int height) { resize(width, height); }

    void resize(int width, int height)
    {
        width_ = width > 0 ? width : 0;
        height_ = height > 0 ? height : 0;
        pitch_ = (width_ + 1) & ~1; // rows start on 4-byte boundaries
        pixels_.assign(static_cast<size_t>(pitch_) * height_, 0);
        touched_.resize(width_, height_);
        changed();
    }

    int width() const { return width_; }
    int height() const { return height_; }
    int pitch() const { return pitch_; }
    const uint16_t* row(int y) const { return pixels_.data() + static_cast<size_t>(y) * pitch_; }
    const uint16_t* data() const { return pixels_.data(); }
    // Writable pixels for any writer: the whole row, or the whole picture, counts as drawn on.
    uint16_t* row(int y)
    {
        touch(0, y, width_, y + 1);
        return drawingRow(y);
    }
    uint16_t* data()
    {
        touch(0, 0, width_, height_);
        return pixels_.data();
    }
    // Writable pixels for the drawing operations, which mark what they draw themselves.
    uint16_t* drawingRow(int y) { return pixels_.data() + static_cast<size_t>(y) * pitch_; }

    TouchedTiles& touched() { return touched_; }
    const TouchedTiles& touched() const { return touched_; }
    void touch(int left, int top, int right, int bottom)
    {
        touched_.touch(left, top, right, bottom);
        changed();
    }
    // Changes whenever the pixels may have changed; never the same for two states of any picture.
    uint64_t version() const { return version_; }

    // Fills left <= x < right, top <= y < bottom (inside the picture) with `pixel`. A whole tile
    // that the last fill left holding that pixel, and that nothing has drawn on since, is left as
    // it is and not marked: a screen cleared every frame marks only what was drawn over it.
    void fill(int left, int top, int right, int bottom, uint16_t pixel)
    {
        for (int row = top / TouchedTiles::Height; row <= (bottom - 1) / TouchedTiles::Height; ++row)
            for (int column = left / TouchedTiles::Width; column <= (right - 1) / TouchedTiles::Width; ++column) {
                int tileLeft, tileTop, tileRight, tileBottom;
                touched_.bounds(column, row, tileLeft, tileTop, tileRight, tileBottom);
                if (touched_.holds(column, row, TouchedTiles::fillContent(pixel)))
                    continue;
                const bool whole = left <= tileLeft && top <= tileTop && right >= tileRight && bottom >= tileBottom;
                tileLeft = std::max(tileLeft, left);
                tileTop = std::max(tileTop, top);
                tileRight = std::min(tileRight, right);
                tileBottom = std::min(tileBottom, bottom);
                for (int y = tileTop; y < tileBottom; ++y)
                    std::fill(drawingRow(y) + tileLeft, drawingRow(y) + tileRight, pixel);
                if (whole)
                    touched_.drew(column, row, TouchedTiles::fillContent(pixel));
                else
                    touched_.touch(tileLeft, tileTop, tileRight, tileBottom);
                changed();
            }
    }

private:
    void changed() { version_ = ++lastVersion; }

    inline static uint64_t lastVersion = 0; // the game draws on one thread
    int width_ = 0;
    int height_ = 0;
    int pitch_ = 0;
    std::vector<uint16_t> pixels_;
    TouchedTiles touched_;
    uint64_t version_ = 0;
};

// 24-bit colour 0x00BBGGRR to an RGB565 pixel.
constexpr uint16_t rgb565FromColor(uint32_t color)
{
    const uint32_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

} // namespace platform
