#include "FrameScaler.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {
// The hot loops are built twice, for the base processor and for one with AVX2, and the one the
// processor can run is chosen when the program starts.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define VECTOR_CLONES
#endif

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

// Each pixel pair (the left pixel in the low half) mixed, `weight` 256ths of the right one,
// channel by channel in 16-bit arithmetic, into a 0xFFRRGGBB pixel.
VECTOR_CLONES void blendAcross(const uint32_t* pairs, const uint16_t* weights, int count, uint32_t* out)
{
    for (int i = 0; i < count; ++i) {
        const uint16_t left = static_cast<uint16_t>(pairs[i]), right = static_cast<uint16_t>(pairs[i] >> 16);
        const uint16_t weight = weights[i];
        const auto mix = [keep = static_cast<uint16_t>(256 - weight), weight](uint16_t first, uint16_t second) {
            return static_cast<uint16_t>(static_cast<uint16_t>(first * keep + second * weight + 128) >> 8);
        };
        const uint32_t red = mix(red8(left), red8(right));
        const uint32_t green = mix(green8(left), green8(right));
        const uint32_t blue = mix(blue8(left), blue8(right));
        out[i] = 0xFF000000u | red << 16 | green << 8 | blue;
    }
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
    fill(frameHeight, targetHeight, rows_);
    // Columns in two tables of their own, for vector code.
    std::vector<Sample> columns;
    fill(frameWidth, targetWidth, columns);
    columnIndices_.resize(columns.size());
    columnWeights_.resize(columns.size());
    for (size_t i = 0; i < columns.size(); ++i) {
        columnIndices_[i] = columns[i].index;
        columnWeights_[i] = static_cast<uint16_t>(columns[i].weight);
    }
    firstEdgeColumn_ = 0;
    while (firstEdgeColumn_ < targetWidth && columnIndices_[firstEdgeColumn_] < frameWidth - 1)
        ++firstEdgeColumn_;
    pairs_.assign(static_cast<size_t>(targetWidth), 0);
}

void FrameScaler::scaleRowAcross(const PixelBuffer& frame, int sourceRow, int firstColumn, int count, uint32_t* out)
{
    // Each target column's two source neighbours are picked first, in one 32-bit load (the left
    // one in the low half), then blended channel by channel in 16-bit arithmetic, a loop the
    // compiler vectorises. Columns on the frame's last pixel take it twice: their weight is 0,
    // and the pixel after it may lie outside the frame.
    const uint16_t* source = frame.row(sourceRow);
    const int inside = std::clamp(firstEdgeColumn_ - firstColumn, 0, count);
    uint32_t* pairs = pairs_.data();
    const int32_t* columns = columnIndices_.data() + firstColumn;
    for (int i = 0; i < inside; ++i)
        std::memcpy(&pairs[i], source + columns[i], sizeof(uint32_t));
    const uint32_t last = source[frame.width() - 1];
    for (int i = inside; i < count; ++i)
        pairs[i] = last << 16 | last;
    blendAcross(pairs, columnWeights_.data() + firstColumn, count, out);
}

const uint32_t* FrameScaler::scaledRow(const PixelBuffer& frame, int sourceRow, int firstColumn, int count)
{
    for (int slot = 0; slot < 2; ++slot)
        if (cachedRows_[slot] == sourceRow)
            return rowCaches_[slot].data();
    // Rows go down the frame, so the older of the two kept rows is the one to replace.
    const int slot = cachedRows_[0] < cachedRows_[1] ? 0 : 1;
    scaleRowAcross(frame, sourceRow, firstColumn, count, rowCaches_[slot].data());
    cachedRows_[slot] = sourceRow;
    return rowCaches_[slot].data();
}

namespace {
// Two rows of 0xFFRRGGBB pixels mixed down, `weight` 256ths of the lower, byte by byte: 16-bit
// arithmetic on bytes in memory order, which the compiler vectorises sixteen bytes at a time.
// Alpha stays 255.
VECTOR_CLONES void blendDown(const uint32_t* upper, const uint32_t* lower, uint16_t weight, int count, uint32_t* out)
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
    const int32_t* columns = columnIndices_.data() + left;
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
                out[i] = rgb32(source[columns[i]]);
            continue;
        }
        // Rows are scaled across once each and kept while the next target rows still need them.
        const uint32_t* upper = scaledRow(frame, row.index, left, clip.width);
        const uint32_t* lower = scaledRow(frame, std::min(row.index + 1, frame.height() - 1), left, clip.width);
        blendDown(upper, lower, static_cast<uint16_t>(row.weight), clip.width, out);
    }
}

} // namespace platform
