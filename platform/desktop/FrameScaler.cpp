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

// Two 0xFFRRGGBB pixels mixed, `weight` 256ths of the second: red and blue in one 32-bit
// multiplication, green in another.
inline uint32_t blendAcross(uint32_t first, uint32_t second, uint32_t weight)
{
    const uint32_t keep = 256 - weight;
    const uint32_t redBlue = ((first & 0xFF00FF) * keep + (second & 0xFF00FF) * weight + 0x800080) >> 8;
    const uint32_t green = ((first & 0xFF00) * keep + (second & 0xFF00) * weight + 0x8000) >> 8;
    return 0xFF000000u | (redBlue & 0xFF00FF) | (green & 0xFF00);
}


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
    wide_.assign(static_cast<size_t>(frameWidth) + 1, 0);
}

void FrameScaler::scaleRowAcross(const PixelBuffer& frame, int sourceRow, const Sample* columns, int count,
                                 uint32_t* out)
{
    // The source row widened to 8-bit channels (a plain loop the compiler vectorises), then
    // each target column blended from its two neighbours.
    const uint16_t* source = frame.row(sourceRow);
    const int first = columns[0].index;
    const int last = std::min(columns[count - 1].index + 1, frame.width() - 1);
    uint32_t* wide = wide_.data();
    for (int x = first; x <= last; ++x)
        wide[x] = rgb32(source[x]);
    // The column after the last one used repeats it, so every blend can take its right
    // neighbour without a bound check.
    wide[last + 1] = wide[last];
    for (int i = 0; i < count; ++i)
        out[i] = blendAcross(wide[columns[i].index], wide[columns[i].index + 1], columns[i].weight);
}

const uint32_t* FrameScaler::scaledRow(const PixelBuffer& frame, int sourceRow, const Sample* columns, int count)
{
    for (int slot = 0; slot < 2; ++slot)
        if (cachedRows_[slot] == sourceRow)
            return rowCaches_[slot].data();
    // Rows go down the frame, so the older of the two kept rows is the one to replace.
    const int slot = cachedRows_[0] < cachedRows_[1] ? 0 : 1;
    scaleRowAcross(frame, sourceRow, columns, count, rowCaches_[slot].data());
    cachedRows_[slot] = sourceRow;
    return rowCaches_[slot].data();
}

namespace {
// Two rows of 0xFFRRGGBB pixels mixed down, `weight` 256ths of the lower, byte by byte: 16-bit
// arithmetic on bytes in memory order, which the compiler vectorises sixteen bytes at a time.
// Alpha stays 255.
void blendDown(const uint32_t* upper, const uint32_t* lower, uint16_t weight, int count, uint32_t* out)
{
    const auto* up = reinterpret_cast<const uint8_t*>(upper);
    const auto* down = reinterpret_cast<const uint8_t*>(lower);
    auto* mixed = reinterpret_cast<uint8_t*>(out);
    const uint16_t keep = static_cast<uint16_t>(256 - weight);
    for (int i = 0; i < 4 * count; ++i)
        mixed[i] = static_cast<uint8_t>(static_cast<uint16_t>(up[i] * keep + down[i] * weight + 128) >> 8);
}
} // namespace

void FrameScaler::scale(const PixelBuffer& frame, uint8_t* bits, int64_t bytesPerLine, PixelRect target, PixelRect clip)
{
    if (frame.width() <= 0 || frame.height() <= 0 || target.width <= 0 || target.height <= 0 || clip.width <= 0 ||
        clip.height <= 0)
        return;
    prepare(frame.width(), frame.height(), target.width, target.height);
    cachedRows_[0] = cachedRows_[1] = -1; // the clip may differ from the last call's
    for (std::vector<uint32_t>& rowCache : rowCaches_)
        if (rowCache.size() < static_cast<size_t>(clip.width))
            rowCache.resize(static_cast<size_t>(clip.width));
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
        // Rows are scaled across once each and kept while the next target rows still need them.
        const uint32_t* upper = scaledRow(frame, row.index, columns, clip.width);
        const uint32_t* lower = scaledRow(frame, std::min(row.index + 1, frame.height() - 1), columns, clip.width);
        blendDown(upper, lower, static_cast<uint16_t>(row.weight), clip.width, out);
    }
}

} // namespace platform
