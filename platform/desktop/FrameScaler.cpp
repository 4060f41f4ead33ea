#include "FrameScaler.h"

#include <algorithm>

namespace platform {

namespace {
// Widens the 5- and 6-bit channels so that full intensity stays full (31 -> 255, 63 -> 255).
inline uint32_t red8(uint16_t pixel)
{
    const uint32_t r = pixel >> 11;
    return r << 3 | r >> 2;
}
inline uint32_t green8(uint16_t pixel)
{
    const uint32_t g = (pixel >> 5) & 0x3F;
    return g << 2 | g >> 4;
}
inline uint32_t blue8(uint16_t pixel)
{
    const uint32_t b = pixel & 0x1F;
    return b << 3 | b >> 2;
}
inline uint32_t rgb32(uint16_t pixel) { return 0xFF000000u | red8(pixel) << 16 | green8(pixel) << 8 | blue8(pixel); }

// Sample positions for scaling `from` pixels to `to`, pixel centres mapped onto pixel centres.
void samples(int from, int to, std::vector<int32_t>& index, std::vector<uint32_t>& weight)
{
    index.resize(static_cast<size_t>(to));
    weight.resize(static_cast<size_t>(to));
    for (int i = 0; i < to; ++i) {
        // In 256ths of a source pixel: (i + 0.5) * from / to - 0.5.
        int64_t position = ((2 * int64_t{i} + 1) * from * 256) / (2 * int64_t{to}) - 128;
        position = std::clamp<int64_t>(position, 0, int64_t{from - 1} * 256);
        index[i] = static_cast<int32_t>(position >> 8);
        weight[i] = static_cast<uint32_t>(position & 255);
    }
}
} // namespace

void FrameScaler::prepare(int frameWidth, int frameHeight, int targetWidth, int targetHeight)
{
    if (frameWidth == frameWidth_ && frameHeight == frameHeight_ && targetWidth == targetWidth_ && targetHeight == targetHeight_)
        return;
    frameWidth_ = frameWidth, frameHeight_ = frameHeight, targetWidth_ = targetWidth, targetHeight_ = targetHeight;
    wholeBlocks_ = targetWidth % frameWidth == 0 && targetHeight % frameHeight == 0;
    std::vector<int32_t> index;
    std::vector<uint32_t> weight;
    const auto fill = [&](int from, int to, std::vector<Sample>& table) {
        if (wholeBlocks_) {
            table.resize(static_cast<size_t>(to));
            for (int i = 0; i < to; ++i)
                table[i] = {static_cast<int32_t>(int64_t{i} * from / to), 0};
            return;
        }
        samples(from, to, index, weight);
        table.resize(static_cast<size_t>(to));
        for (int i = 0; i < to; ++i)
            table[i] = {index[i], weight[i]};
    };
    fill(frameWidth, targetWidth, columns_);
    fill(frameHeight, targetHeight, rows_);
    blendedRed_.assign(static_cast<size_t>(frameWidth), 0);
    blendedGreen_.assign(static_cast<size_t>(frameWidth), 0);
    blendedBlue_.assign(static_cast<size_t>(frameWidth), 0);
}

void FrameScaler::scaleRowBilinear(const PixelBuffer& frame, const Sample& row, const Sample* columns, int count,
                                   int firstColumn, int lastColumn, uint32_t* out)
{
    // First the two source rows blended, each channel widened to 8 bits and weighted in
    // 256ths: a plain loop over memory in order, which the compiler vectorises.
    const uint16_t* upper = frame.row(row.index);
    const uint16_t* lower = frame.row(std::min(row.index + 1, frame.height() - 1));
    const uint32_t below = row.weight, above = 256 - below;
    uint32_t* red = blendedRed_.data();
    uint32_t* green = blendedGreen_.data();
    uint32_t* blue = blendedBlue_.data();
    for (int x = firstColumn; x <= lastColumn; ++x) {
        red[x] = red8(upper[x]) * above + red8(lower[x]) * below;
        green[x] = green8(upper[x]) * above + green8(lower[x]) * below;
        blue[x] = blue8(upper[x]) * above + blue8(lower[x]) * below;
    }
    // Then each target pixel from two neighbouring blended columns.
    const int lastSource = frame.width() - 1;
    for (int i = 0; i < count; ++i) {
        const Sample column = columns[i];
        const int next = std::min(column.index + 1, lastSource);
        const uint32_t right = column.weight, left = 256 - right;
        const uint32_t r = (red[column.index] * left + red[next] * right + 32768) >> 16;
        const uint32_t g = (green[column.index] * left + green[next] * right + 32768) >> 16;
        const uint32_t b = (blue[column.index] * left + blue[next] * right + 32768) >> 16;
        out[i] = 0xFF000000u | r << 16 | g << 8 | b;
    }
}

void FrameScaler::scale(const PixelBuffer& frame, uint8_t* bits, int64_t bytesPerLine, PixelRect target, PixelRect clip)
{
    if (frame.width() <= 0 || frame.height() <= 0 || target.width <= 0 || target.height <= 0 || clip.width <= 0 ||
        clip.height <= 0)
        return;
    prepare(frame.width(), frame.height(), target.width, target.height);
    const int left = clip.x - target.x, top = clip.y - target.y;
    const Sample* columns = columns_.data() + left;
    for (int y = 0; y < clip.height; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(bits + (clip.y + y) * bytesPerLine) + clip.x;
        const Sample& row = rows_[top + y];
        if (wholeBlocks_ && target.width == frame.width()) {
            // The frame's own size: a plain conversion, in fixed blocks of 16 pixels that the
            // compiler turns into vector code.
            const uint16_t* source = frame.row(row.index) + left;
            int i = 0;
            for (; i + 16 <= clip.width; i += 16)
                for (int k = 0; k < 16; ++k)
                    out[i + k] = rgb32(source[i + k]);
            for (; i < clip.width; ++i)
                out[i] = rgb32(source[i]);
            continue;
        }
        if (wholeBlocks_) {
            const uint16_t* source = frame.row(row.index);
            for (int i = 0; i < clip.width; ++i)
                out[i] = rgb32(source[columns[i].index]);
            continue;
        }
        const int firstColumn = columns[0].index;
        const int lastColumn = std::min(columns[clip.width - 1].index + 1, frame.width() - 1);
        scaleRowBilinear(frame, row, columns, clip.width, firstColumn, lastColumn, out);
    }
}

} // namespace platform
