#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Which tiles of a picture were drawn on since it was last shown. Showing a frame then compares
// only those tiles with the frame shown before, instead of every pixel twice.
class TouchedTiles {
public:
    static constexpr int Width = 64;
    static constexpr int Height = 16;

    // A new size: every tile counts as drawn on.
    void resize(int width, int height)
    {
        width_ = width;
        height_ = height;
        columns_ = (width + Width - 1) / Width;
        rows_ = (height + Height - 1) / Height;
        tiles_.assign(static_cast<size_t>(columns_) * rows_, 1);
    }
    // Marks the tiles of the pixels left <= x < right, top <= y < bottom (clipped to the picture).
    void touch(int left, int top, int right, int bottom)
    {
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, width_);
        bottom = std::min(bottom, height_);
        if (right <= left || bottom <= top)
            return;
        const int firstColumn = left / Width, columns = (right - 1) / Width - firstColumn + 1;
        for (int row = top / Height; row <= (bottom - 1) / Height; ++row)
            std::fill_n(tiles_.begin() + static_cast<ptrdiff_t>(row) * columns_ + firstColumn, columns, uint8_t{1});
    }
    void touchAll() { std::fill(tiles_.begin(), tiles_.end(), uint8_t{1}); }
    void clear() { std::fill(tiles_.begin(), tiles_.end(), uint8_t{0}); }
    bool touched(int column, int row) const { return tiles_[static_cast<size_t>(row) * columns_ + column] != 0; }
    int columns() const { return columns_; }
    int rows() const { return rows_; }

private:
    int width_ = 0;
    int height_ = 0;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<uint8_t> tiles_;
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
    }

    int width() const { return width_; }
    int height() const { return height_; }
    int pitch() const { return pitch_; }
    uint16_t* row(int y) { return pixels_.data() + static_cast<size_t>(y) * pitch_; }
    const uint16_t* row(int y) const { return pixels_.data() + static_cast<size_t>(y) * pitch_; }
    uint16_t* data() { return pixels_.data(); }
    const uint16_t* data() const { return pixels_.data(); }

    // Every drawing operation marks what it may have changed here.
    TouchedTiles& touched() { return touched_; }
    const TouchedTiles& touched() const { return touched_; }
    void touch(int left, int top, int right, int bottom) { touched_.touch(left, top, right, bottom); }

    // Fills left <= x < right, top <= y < bottom (inside the picture) with `pixel`. A tile that
    // holds that pixel already is only read, and not marked: a screen cleared every frame then
    // leaves the tiles that did not change unmarked.
    void fill(int left, int top, int right, int bottom, uint16_t pixel)
    {
        for (int tileTop = top; tileTop < bottom; tileTop = (tileTop / TouchedTiles::Height + 1) * TouchedTiles::Height) {
            const int tileBottom = std::min(bottom, (tileTop / TouchedTiles::Height + 1) * TouchedTiles::Height);
            for (int tileLeft = left; tileLeft < right; tileLeft = (tileLeft / TouchedTiles::Width + 1) * TouchedTiles::Width) {
                const int tileRight = std::min(right, (tileLeft / TouchedTiles::Width + 1) * TouchedTiles::Width);
                if (holdsOnly(tileLeft, tileTop, tileRight, tileBottom, pixel))
                    continue;
                for (int y = tileTop; y < tileBottom; ++y)
                    std::fill(row(y) + tileLeft, row(y) + tileRight, pixel);
                touched_.touch(tileLeft, tileTop, tileRight, tileBottom);
            }
        }
    }

private:
    bool holdsOnly(int left, int top, int right, int bottom, uint16_t pixel) const
    {
        for (int y = top; y < bottom; ++y) {
            const uint16_t* pixels = row(y) + left;
            if (right - left == TouchedTiles::Width) {
                // A whole tile's row: a fixed count, or-ed rather than branched on, vectorises.
                uint16_t differs = 0;
                for (int x = 0; x < TouchedTiles::Width; ++x)
                    differs |= static_cast<uint16_t>(pixels[x] ^ pixel);
                if (differs != 0)
                    return false;
            } else if (std::find_if(pixels, pixels + (right - left), [pixel](uint16_t p) { return p != pixel; }) !=
                       pixels + (right - left)) {
                return false;
            }
        }
        return true;
    }

    int width_ = 0;
    int height_ = 0;
    int pitch_ = 0;
    std::vector<uint16_t> pixels_;
    TouchedTiles touched_;
};

// 24-bit colour 0x00BBGGRR to an RGB565 pixel.
constexpr uint16_t rgb565FromColor(uint32_t color)
{
    const uint32_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

} // namespace platform
