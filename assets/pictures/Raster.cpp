/*
 * Holds the raster toolkit that the pictures are drawn with: colour arithmetic, coverage grids
 * sampled from Qt paths, grid operations, a layer of premultiplied colour, seeded random numbers
 * and noise, and conversion to DIB images. A path becomes a Grid through coverage or
 * coverageWithOutline, grids are combined, blurred or lit, and Layer::paint or paintWith lays a
 * colour through each grid onto a Layer. A finished Layer is flattened by keyedDib,
 * keyedIndexedDib, opaqueDib or ditheredOpaqueDib. The keyed forms turn pixels under half alpha
 * into the key and move every other colour off the key's 16-bit pixel.
 */
#include "Raster.h"

#include "platform/PixelBuffer.h"

#include <QImage>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

namespace pictures {

namespace {

// Each pixel is sampled on a 4 x 4 grid, so a coverage value takes one of 17 levels: 0, 1/16, up
// to 1.
constexpr int samplesPerSide = 4;

uint8_t toByte(float v)
{
    // Clamps first, so out-of-range channels saturate; 0.5 gives 127.5, which rounds to 128.
    return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f));
}

TColor toColor(Rgb c)
{
    // Red goes in the low byte and blue in the third, so pure red {1, 0, 0} packs to 0x0000FF.
    return TColor{toByte(c.r)} | TColor{toByte(c.g)} << 8 | TColor{toByte(c.b)} << 16;
}

uint8_t channel(TColor color, int index)
{
    return static_cast<uint8_t>(color >> (8 * index));
}

// Moves a colour off the key when both give the same 16-bit pixel: every channel steps just out
// of the key's 16-bit level, toward the middle (5 bits for red and blue, 6 for green).
TColor awayFromKey(TColor color, TColor key)
{
    // Example with a key channel of 200 (at least 128) and a colour channel of 203: 203 with its
    // low 3 bits cleared is 200, minus 1 gives 199, whose top 5 bits (24) differ from the key's
    // (25). A key channel below 128 moves up instead: 42 becomes 48. Either way the result stays
    // within 0 to 255.
    if (platform::rgb565FromColor(color) != platform::rgb565FromColor(key))
        return color;
    TColor moved = 0;
    for (int i = 0; i < 3; ++i) {
        const int level = i == 1 ? 4 : 8;
        int v = channel(color, i);
        v = channel(key, i) >= 128 ? (v & ~(level - 1)) - 1 : (v | (level - 1)) + 1;
        moved |= static_cast<TColor>(v) << (8 * i);
    }
    return moved;
}

// The colour of a flattened keyed pixel, or nothing where the key shows.
std::optional<TColor> keyedColor(const Rgba& p)
{
    // Dividing by alpha undoes the premultiplied colour a Layer stores, so an edge pixel of white
    // at 0.6 coverage comes back as full white, not grey.
    if (p.a < 0.5f)
        return std::nullopt;
    return toColor({p.r / p.a, p.g / p.a, p.b / p.a});
}

// One distinct colour and the number of pixels using it, which weights the median and the mean.
struct ColorCount {
    TColor color;
    uint32_t count;
};

// Median cut: splits the colour boxes, widest first, at the weighted median of their widest
// channel until there are `maxColors` boxes; each box becomes its weighted mean colour.
std::map<TColor, TColor> medianCut(const std::map<TColor, uint32_t>& histogram, size_t maxColors)
{
    using Box = std::vector<ColorCount>;
    // Starts with a single box holding every distinct colour.
    std::vector<Box> boxes(1);
    for (const auto& [color, count] : histogram)
        boxes[0].push_back({color, count});

    const auto range = [](const Box& box, int index) {
        int low = 255, high = 0;
        for (const ColorCount& c : box) {
            low = std::min<int>(low, channel(c.color, index));
            high = std::max<int>(high, channel(c.color, index));
        }
        return high - low;
    };
    while (boxes.size() < maxColors) {
        size_t widest = 0;
        int widestChannel = 0, widestRange = 0;
        // Only boxes with more than one colour can be split; the strict comparison keeps the first
        // box and channel on a tie.
        for (size_t b = 0; b < boxes.size(); ++b)
            for (int i = 0; i < 3; ++i)
                if (boxes[b].size() > 1 && range(boxes[b], i) > widestRange) {
                    widest = b;
                    widestChannel = i;
                    widestRange = range(boxes[b], i);
                }
        // Stops early once no box can be split, so there can be fewer than maxColors boxes, for
        // example at most 10 for 10 distinct colours.
        if (widestRange == 0)
            break;
        Box& box = boxes[widest];
        // Equal channels fall back to the whole colour, so the split point is the same on every
        // run.
        std::sort(box.begin(), box.end(), [widestChannel](const ColorCount& a, const ColorCount& b) {
            const int ca = channel(a.color, widestChannel), cb = channel(b.color, widestChannel);
            return ca != cb ? ca < cb : a.color < b.color;
        });
        uint64_t total = 0;
        for (const ColorCount& c : box)
            total += c.count;
        uint64_t running = 0;
        // The loop never passes the last colour, so both halves keep at least one colour. Example
        // with counts 1, 1, 10: the running totals 1 and 2 never reach half of 12, the loop ends
        // with split 2, and the boxes become {1, 1} and {10}.
        size_t split = 1;
        for (size_t i = 0; i + 1 < box.size(); ++i) {
            running += box[i].count;
            split = i + 1;
            if (2 * running >= total)
                break;
        }
        Box upper(box.begin() + static_cast<std::ptrdiff_t>(split), box.end());
        box.resize(split);
        boxes.push_back(std::move(upper));
    }

    std::map<TColor, TColor> mapping;
    for (const Box& box : boxes) {
        std::array<uint64_t, 3> sums{};
        uint64_t total = 0;
        for (const ColorCount& c : box) {
            for (int i = 0; i < 3; ++i)
                sums[i] += uint64_t{channel(c.color, i)} * c.count;
            total += c.count;
        }
        TColor mean = 0;
        for (int i = 0; i < 3; ++i)
            mean |= static_cast<TColor>((sums[i] + total / 2) / total) << (8 * i);
        for (const ColorCount& c : box)
            mapping[c.color] = mean;
    }
    return mapping;
}

} // namespace

Rgb mix(Rgb a, Rgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb shade(Rgb color, float amount)
{
    // Positive amounts lighten toward white and negative ones darken toward black, capped at a
    // full step: shade(c, -0.25) keeps 75 percent of each channel.
    return amount >= 0 ? mix(color, {1, 1, 1}, std::min(amount, 1.0f)) : mix(color, {0, 0, 0}, std::min(-amount, 1.0f));
}

Rgb ramp(const std::vector<Rgb>& stops, float t)
{
    // Needs at least two stops. The index is capped at the last segment, so t = 1 ends exactly on
    // the last stop. Example with 3 stops and t = 0.75: position 1.5, index 1, halfway between
    // stops 1 and 2.
    const float position = clamp01(t) * static_cast<float>(stops.size() - 1);
    const size_t index = std::min(static_cast<size_t>(position), stops.size() - 2);
    return mix(stops[index], stops[index + 1], position - static_cast<float>(index));
}

float clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

float smoothstep(float edge0, float edge1, float v)
{
    const float t = clamp01((v - edge0) / (edge1 - edge0));
    return t * t * (3 - 2 * t);
}

Grid::Grid(int width, int height) : width(width), height(height), values(static_cast<size_t>(width) * height, 0.0f) {}

Grid Grid::full(int width, int height)
{
    Grid grid(width, height);
    std::fill(grid.values.begin(), grid.values.end(), 1.0f);
    return grid;
}

float Grid::sample(int x, int y) const
{
    // Reads outside the grid as empty, which lets the filters below look past the edges without
    // checks.
    return x < 0 || y < 0 || x >= width || y >= height ? 0.0f : at(x, y);
}

QPainterPath ellipsePath(float cx, float cy, float rx, float ry)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), rx, ry);
    return path;
}

QPainterPath rectPath(float left, float top, float width, float height)
{
    QPainterPath path;
    path.addRect(QRectF(left, top, width, height));
    return path;
}

Grid coverage(const QPainterPath& path, int width, int height)
{
    // Draws white on black at four times the size with antialiasing off; each lit subsample adds
    // 1/16 to its pixel, so only the red channel needs reading.
    QImage samples(width * samplesPerSide, height * samplesPerSide, QImage::Format_ARGB32);
    samples.fill(Qt::black);
    {
        QPainter painter(&samples);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.scale(samplesPerSide, samplesPerSide);
        painter.fillPath(path, Qt::white);
    }
    Grid grid(width, height);
    for (int y = 0; y < samples.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(samples.constScanLine(y));
        for (int x = 0; x < samples.width(); ++x)
            if (qRed(row[x]) != 0)
                grid.at(x / samplesPerSide, y / samplesPerSide) += 1.0f / (samplesPerSide * samplesPerSide);
    }
    return grid;
}

Grid coverageWithOutline(const QPainterPath& path, float penWidth, int width, int height)
{
    QPainterPathStroker stroker;
    stroker.setWidth(penWidth);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setCapStyle(Qt::RoundCap);
    // The stroke is centred on the path's edge, so the union grows the shape by half the pen width
    // on each side: a pen of 2 adds one pixel all round, with rounded corners.
    return unite(coverage(path, width, height), coverage(stroker.createStroke(path), width, height));
}

Grid unite(const Grid& a, const Grid& b)
{
    // The two grids are expected to have the same size; each cell is combined with the cell at the
    // same index.
    Grid out = a;
    for (size_t i = 0; i < out.values.size(); ++i)
        out.values[i] = std::max(a.values[i], b.values[i]);
    return out;
}

Grid subtract(const Grid& a, const Grid& b)
{
    Grid out = a;
    for (size_t i = 0; i < out.values.size(); ++i)
        out.values[i] = std::max(0.0f, a.values[i] - b.values[i]);
    return out;
}

Grid intersect(const Grid& a, const Grid& b)
{
    Grid out = a;
    for (size_t i = 0; i < out.values.size(); ++i)
        out.values[i] = std::min(a.values[i], b.values[i]);
    return out;
}

Grid shifted(const Grid& grid, int dx, int dy)
{
    // Content moves by dx and dy; cells uncovered by the move read 0 through sample, and content
    // pushed past the edge is dropped.
    Grid out(grid.width, grid.height);
    for (int y = 0; y < grid.height; ++y)
        for (int x = 0; x < grid.width; ++x)
            out.at(x, y) = grid.sample(x - dx, y - dy);
    return out;
}

Grid withoutSpecks(const Grid& mask, int minPixels)
{
    Grid out = mask;
    // Marks cells already gathered into an island; the value 1 is only a seen flag.
    std::vector<int> island(mask.values.size(), -1);
    std::vector<size_t> members;
    for (size_t start = 0; start < mask.values.size(); ++start) {
        if (mask.values[start] <= 0 || island[start] >= 0)
            continue;
        members.assign(1, start);
        island[start] = 1;
        for (size_t next = 0; next < members.size(); ++next) {
            const int x = static_cast<int>(members[next] % mask.width), y = static_cast<int>(members[next] / mask.width);
            const int neighbours[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
            for (const auto& [nx, ny] : neighbours) {
                // For a neighbour outside the grid this index has no meaning, but sample returns 0
                // there, so it is never used.
                const size_t index = static_cast<size_t>(ny) * mask.width + nx;
                if (mask.sample(nx, ny) > 0 && island[index] < 0) {
                    island[index] = 1;
                    members.push_back(index);
                }
            }
        }
        // Islands join only through left, right, up and down neighbours, and any value above 0
        // counts, however faint; an island smaller than minPixels is cleared in the output.
        if (members.size() < static_cast<size_t>(minPixels))
            for (const size_t index : members)
                out.values[index] = 0;
    }
    return out;
}

Grid blurred(const Grid& grid, int radius)
{
    Grid out = grid;
    // Three passes of a box blur, each horizontal then vertical, with a window of 2 * radius + 1
    // cells. Cells outside count as 0, so values fade near the borders.
    const float weight = 1.0f / static_cast<float>(2 * radius + 1);
    for (int pass = 0; pass < 3; ++pass) {
        Grid across(out.width, out.height);
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum += out.sample(x + k, y);
                across.at(x, y) = sum * weight;
            }
        for (int y = 0; y < out.height; ++y)
            for (int x = 0; x < out.width; ++x) {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum += across.sample(x, y + k);
                out.at(x, y) = sum * weight;
            }
    }
    return out;
}

Grid bevelLight(const Grid& shape, int radius, float strength)
{
    // Treats the blurred shape as a height field and lights it from the upper left. Subtracting
    // the flat response makes flat areas 0, so the result is signed: upper and left edges come out
    // positive and lower and right ones negative, ready for shade. A negative strength swaps them,
    // for a sunken look.
    const Grid relief = blurred(shape, radius);
    constexpr float lx = -0.5f, ly = -0.7f, lz = 0.8f;
    const float lightLength = std::sqrt(lx * lx + ly * ly + lz * lz);
    const float flat = lz / lightLength;
    const float steepness = static_cast<float>(radius) * 2.0f;
    Grid light(shape.width, shape.height);
    for (int y = 0; y < shape.height; ++y)
        for (int x = 0; x < shape.width; ++x) {
            const float nx = -(relief.sample(x + 1, y) - relief.sample(x - 1, y)) * 0.5f * steepness;
            const float ny = -(relief.sample(x, y + 1) - relief.sample(x, y - 1)) * 0.5f * steepness;
            const float length = std::sqrt(nx * nx + ny * ny + 1.0f);
            const float diffuse = (nx * lx + ny * ly + lz) / (length * lightLength);
            light.at(x, y) = (diffuse - flat) * strength;
        }
    return light;
}

// Every pixel starts as transparent black.
Layer::Layer(int width, int height) : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height) {}

void Layer::paint(const Grid& mask, Rgb color, float opacity)
{
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            if (const float a = mask.at(x, y) * opacity; a > 0)
                over(x, y, color, a);
}

// Source-over with premultiplied colour: white at alpha 0.5 on an empty pixel gives {0.5, 0.5,
// 0.5, 0.5}, and a second such coat gives 0.75 in every channel.
void Layer::over(int x, int y, Rgb color, float alpha)
{
    Rgba& p = pixels_[static_cast<size_t>(y) * width_ + x];
    const float keep = 1.0f - alpha;
    p = {color.r * alpha + p.r * keep, color.g * alpha + p.g * keep, color.b * alpha + p.b * keep, alpha + p.a * keep};
}

// The top layer's colour is already premultiplied, so it is added without scaling; pixels falling
// outside this layer are clipped.
void Layer::paintLayer(const Layer& top, int x, int y)
{
    for (int ty = 0; ty < top.height(); ++ty)
        for (int tx = 0; tx < top.width(); ++tx) {
            const int dx = x + tx, dy = y + ty;
            const Rgba& s = top.at(tx, ty);
            if (dx < 0 || dy < 0 || dx >= width_ || dy >= height_ || s.a <= 0)
                continue;
            Rgba& d = pixels_[static_cast<size_t>(dy) * width_ + dx];
            const float keep = 1.0f - s.a;
            d = {s.r + d.r * keep, s.g + d.g * keep, s.b + d.b * keep, s.a + d.a * keep};
        }
}

uint32_t Random::next()
{
    // SplitMix64 steps over the 64-bit state, returning the high 32 bits of the mixed value.
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return static_cast<uint32_t>((z ^ (z >> 31)) >> 32);
}

float Random::uniform(float low, float high)
{
    // Uses the top 24 bits, which a float holds exactly, so the result lies in [low, high).
    return low + (high - low) * static_cast<float>(next() >> 8) / static_cast<float>(1u << 24);
}

namespace {

float lattice(int x, int y, uint32_t seed)
{
    // Hashes a lattice point and seed into a fixed value in [0, 1); the same inputs always give
    // the same value.
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h >> 8) / static_cast<float>(1u << 24);
}

} // namespace

float valueNoise(float x, float y, uint32_t seed)
{
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    // The smoothstep weights flatten the blend near each lattice point, so the noise has no sharp
    // creases along cell borders.
    const float tx = smoothstep(0, 1, x - fx), ty = smoothstep(0, 1, y - fy);
    const float top = lattice(ix, iy, seed) + (lattice(ix + 1, iy, seed) - lattice(ix, iy, seed)) * tx;
    const float bottom = lattice(ix, iy + 1, seed) + (lattice(ix + 1, iy + 1, seed) - lattice(ix, iy + 1, seed)) * tx;
    return top + (bottom - top) * ty;
}

float fractalNoise(float x, float y, int octaves, uint32_t seed)
{
    float sum = 0, amplitude = 0.5f, total = 0;
    for (int i = 0; i < octaves; ++i) {
        // Each octave has its own seed, half the amplitude and a little over twice the frequency;
        // dividing by the summed amplitudes keeps the result in [0, 1). With 3 octaves the weights
        // are 0.5, 0.25 and 0.125 over 0.875.
        sum += valueNoise(x, y, seed + static_cast<uint32_t>(i) * 7919u) * amplitude;
        total += amplitude;
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum / total;
}

DibImage keyedDib(const Layer& layer, TColor key)
{
    // Writes one 24-bit colour per pixel, row by row from the top.
    DibImage image{layer.width(), layer.height(), 24, {}, {}};
    image.Pixels.reserve(static_cast<size_t>(layer.width()) * layer.height());
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x) {
            const std::optional<TColor> color = keyedColor(layer.at(x, y));
            image.Pixels.push_back(color ? awayFromKey(*color, key) : key);
        }
    return image;
}

DibImage keyedIndexedDib(const Layer& layer, TColor key)
{
    // Keeps each pixel's flattened colour so the palette can be built before any pixel is written.
    std::vector<std::optional<TColor>> flat;
    std::map<TColor, uint32_t> histogram;
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x) {
            const std::optional<TColor> color = keyedColor(layer.at(x, y));
            flat.push_back(color);
            if (color)
                ++histogram[*color];
        }
    // Asks for 255 colours so that, with the key first in the table, all 256 entries are enough.
    const std::map<TColor, TColor> mapping = medianCut(histogram, 255);

    DibImage image{layer.width(), layer.height(), 8, {key}, {}};
    std::map<TColor, TColor> tableColor; // a chosen colour as it goes into the table
    for (const auto& [original, chosen] : mapping)
        if (!tableColor.contains(chosen)) {
            tableColor[chosen] = awayFromKey(chosen, key);
            image.ColorTable.push_back(tableColor[chosen]);
        }
    // Unused entries are padded with black up to 256.
    image.ColorTable.resize(256, clBlack);
    for (const std::optional<TColor>& color : flat)
        image.Pixels.push_back(color ? tableColor[mapping.at(*color)] : key);
    return image;
}

DibImage opaqueDib(const Layer& layer)
{
    // Alpha is ignored; because colour is premultiplied, partly covered pixels come out darker.
    DibImage image{layer.width(), layer.height(), 24, {}, {}};
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x) {
            const Rgba& p = layer.at(x, y);
            image.Pixels.push_back(toColor({p.r, p.g, p.b}));
        }
    return image;
}

namespace {

// The 4 x 4 ordered-dither thresholds, from 0 to 1.
float bayerThreshold(int x, int y)
{
    // The standard 4 x 4 Bayer order, so the 16 thresholds are spread evenly over each 4 x 4 tile.
    static const int order[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (order[y & 3][x & 3] + 0.5f) / 16.0f;
}

// A channel from 0 to 1 dithered to `bits` bits, stored as the byte the game turns back into
// that step: the step in the high bits, repeated in the low ones.
uint32_t ditheredChannel(float value, int bits, float threshold)
{
    const int top = (1 << bits) - 1;
    // Example with value 0.5 and 5 bits: 0.5 * 31 = 15.5, so thresholds below 0.5 give step 15 and
    // the rest give 16, which averages back to 15.5 over the tile.
    const int step = std::clamp(static_cast<int>(std::floor(clamp01(value) * top + threshold)), 0, top);
    // For 5 bits, step 16 becomes 128 | 4 = 132; for 6 bits, the top step 63 becomes 252 | 3 =
    // 255.
    return static_cast<uint32_t>(step << (8 - bits) | step >> (2 * bits - 8));
}

} // namespace

DibImage ditheredOpaqueDib(const Layer& layer)
{
    DibImage image{layer.width(), layer.height(), 24, {}, {}};
    for (int y = 0; y < layer.height(); ++y)
        for (int x = 0; x < layer.width(); ++x) {
            const Rgba& p = layer.at(x, y);
            const float threshold = bayerThreshold(x, y);
            // Every channel of a pixel uses the same threshold, with 5 bits for red and blue and 6
            // for green; as in opaqueDib, alpha is ignored.
            image.Pixels.push_back(ditheredChannel(p.r, 5, threshold) | ditheredChannel(p.g, 6, threshold) << 8 |
                                   ditheredChannel(p.b, 5, threshold) << 16);
        }
    return image;
}

} // namespace pictures
