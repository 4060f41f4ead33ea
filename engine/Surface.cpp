#include "Surface.h"

#include <algorithm>
#include <cstring>
#include <new>

bool TDirectDrawSurface::Create(int width, int height)
{
    canvas_.reset();
    try {
        pixels_.resize(width, height);
    } catch (const std::bad_alloc&) {
        pixels_ = {};
        return false;
    } catch (const std::length_error&) {
        pixels_ = {};
        return false;
    }
    restoredAtLoss_ = device_.surfaceLossCount();
    return true;
}

bool TDirectDrawSurface::Restore()
{
    restoredAtLoss_ = device_.surfaceLossCount();
    return true;
}

void TDirectDrawSurface::Fill(uint16_t pixel)
{
    if (IsLost())
        return;
    for (int y = 0; y < Height(); ++y)
        std::fill_n(pixels_.row(y), Width(), pixel);
}

void TDirectDrawSurface::CopyFrom(const TDirectDrawSurface& source, int x, int y)
{
    if (IsLost() || source.IsLost())
        return;
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + source.Width(), Width()), bottom = std::min(y + source.Height(), Height());
    if (right <= left || bottom <= top)
        return;
    const size_t bytes = static_cast<size_t>(right - left) * sizeof(uint16_t);
    for (int row = top; row < bottom; ++row)
        std::memcpy(pixels_.row(row) + left, source.Pixels().row(row - y) + (left - x), bytes);
}

platform::Canvas& TDirectDrawSurface::Canvas()
{
    if (!canvas_)
        canvas_ = std::make_unique<platform::Canvas>(pixels_);
    return *canvas_;
}
