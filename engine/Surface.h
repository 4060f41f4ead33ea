#pragma once
// A display surface: an RGB565 picture that the display device owns and may lose (another
// program took the screen), with its text-and-line canvas.
#include "platform/Canvas.h"
#include "platform/PixelBuffer.h"
#include "platform/Platform.h"

#include <cstdint>
#include <memory>

struct TRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    friend bool operator==(const TRect&, const TRect&) = default;
};

inline TRect Bounds(int32_t x, int32_t y, int32_t width, int32_t height) { return {x, y, x + width, y + height}; }

class TDirectDrawSurface {
public:
    explicit TDirectDrawSurface(platform::DisplayDevice& device) : device_(device) {}
    TDirectDrawSurface(const TDirectDrawSurface&) = delete;
    TDirectDrawSurface& operator=(const TDirectDrawSurface&) = delete;

    // Makes the surface width x height pixels, black. False when the memory cannot be had.
    bool Create(int width, int height);

    int Width() const { return pixels_.width(); }
    int Height() const { return pixels_.height(); }
    TRect ClientRect() const { return {0, 0, Width(), Height()}; }
    platform::PixelBuffer& Pixels() { return pixels_; }
    const platform::PixelBuffer& Pixels() const { return pixels_; }

    // Lost since the device last lost its surfaces, until restored. A lost surface keeps its
    // memory, but what it shows is undefined, so drawing into it is skipped.
    bool IsLost() const { return restoredAtLoss_ != device_.surfaceLossCount(); }
    bool Restore();

    // Fills the whole surface with a raw surface pixel value.
    void Fill(uint16_t pixel);
    // Copies all of `source` to (x, y), clipped to this surface.
    void CopyFrom(const TDirectDrawSurface& source, int x, int y);

    platform::Canvas& Canvas();

private:
    platform::DisplayDevice& device_;
    platform::PixelBuffer pixels_;
    uint32_t restoredAtLoss_ = 0;
    std::unique_ptr<platform::Canvas> canvas_;
};
