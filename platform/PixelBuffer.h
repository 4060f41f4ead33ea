#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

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
    }

    int width() const { return width_; }
    int height() const { return height_; }
    int pitch() const { return pitch_; }
    uint16_t* row(int y) { return pixels_.data() + static_cast<size_t>(y) * pitch_; }
    const uint16_t* row(int y) const { return pixels_.data() + static_cast<size_t>(y) * pitch_; }
    uint16_t* data() { return pixels_.data(); }
    const uint16_t* data() const { return pixels_.data(); }

private:
    int width_ = 0;
    int height_ = 0;
    int pitch_ = 0;
    std::vector<uint16_t> pixels_;
};

// 24-bit colour 0x00BBGGRR to an RGB565 pixel.
constexpr uint16_t rgb565FromColor(uint32_t color)
{
    const uint32_t r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    return static_cast<uint16_t>(((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
}

} // namespace platform
