#pragma once
// A display surface: an RGB565 picture that the display device owns and may lose (another
// program took the screen), with its text-and-line canvas.
#include "FormatsColors.h"

#include "platform/Canvas.h"
#include "platform/PixelBuffer.h"
#include "platform/Platform.h"

#include <cstdint>
#include <memory>
#include <vector>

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

    // The source colour key: pixels of this value are left out when the surface is copied
    // with its key.
    uint16_t ColorKey() const { return colorKey_; }
    void SetColorKey(uint16_t pixel) { colorKey_ = pixel; }
    // The pixel a 24-bit colour becomes on this surface.
    uint16_t ColorMatch(TColor color) const;

    // Fills the whole surface, or the part of `rect` inside it, with a raw surface pixel value.
    void Fill(uint16_t pixel);
    void FillRect(const TRect& rect, uint16_t pixel);
    // Copies all of `source` to (x, y), clipped to this surface.
    void CopyFrom(const TDirectDrawSurface& source, int x, int y);

    // Copies `srcRect` of `source` unscaled to (X, Y), clipped on both surfaces; a reversed
    // source rectangle draws the source mirrored on that axis. With `transparent`, the
    // source's colour key is left out.
    void Draw(int32_t X, int32_t Y, TRect srcRect, const TDirectDrawSurface* source, bool transparent);
    // Scales `srcRect` of `source` to fill `destRect`, clipped to this surface.
    void StretchDraw(const TRect& destRect, const TRect& srcRect, const TDirectDrawSurface* source, bool transparent);
    // Scales `srcRect` to width x height at (X, Y), every row shifted sideways by a sine wave of
    // `amplitude` pixels, `waveLength` rows a turn, starting at `phase` 256ths of a turn.
    void WaveDraw(int32_t X, int32_t Y, int32_t width, int32_t height, const TRect& srcRect,
                  const TDirectDrawSurface* source, bool transparent, int32_t amplitude, int32_t waveLength,
                  int32_t phase);

    platform::Canvas& Canvas();

private:
    void stretchOpaque(const TRect& dest, const TRect& src, const TDirectDrawSurface& source, int left, int top,
                       int right, int bottom, const std::vector<int32_t>& columns);

    // The last opaque stretch onto this surface, and the number its whole tiles are known by.
    struct StretchRecord {
        const platform::PixelBuffer* source = nullptr;
        uint64_t sourceVersion = 0;
        TRect src, dest;
        uint32_t content = 0;
    };

    platform::DisplayDevice& device_;
    platform::PixelBuffer pixels_;
    StretchRecord lastStretch_;
    uint32_t nextStretch_ = 0;
    uint32_t restoredAtLoss_ = 0;
    uint16_t colorKey_ = 0;
    std::unique_ptr<platform::Canvas> canvas_;
};
