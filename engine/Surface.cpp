/*
 * Draws 16-bit pixel pictures onto a surface that shares a loss count with its display device. It
 * offers plain and keyed copies, mirrored copies, scaled copies and sine-wave scaled copies. Each
 * drawing method returns early while either surface is lost, fits the work to the target, then
 * writes whole rows through the buffer's drawingRow and reads source rows through row. Draw clips
 * both rectangles, while StretchDraw and WaveDraw turn away a source rectangle that reaches
 * outside the source. Opaque scaled copies go through stretchOpaque, which remembers the last such
 * copy and skips tiles that already hold it. Scratch tables for columns, tile flags and cosines
 * live in function statics shared by every surface.
 */
#include "Surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>
#include <vector>

namespace {
bool usable(const TDirectDrawSurface* surface)
{
    // A source counts only if it exists, has pixels on both axes and is not lost; Draw,
    // StretchDraw and WaveDraw return without drawing otherwise.
    return surface && surface->Width() > 0 && surface->Height() > 0 && !surface->IsLost();
}

// One row of a colour-keyed copy. Written as a select so the compiler turns it into vector blends.
inline void copyRowKeyed(uint16_t* __restrict dest, const uint16_t* __restrict source, int count, uint16_t key)
{
    // dest and source must not overlap, as the restrict qualifiers promise; where the source holds
    // the key, dest keeps what it already held.
    for (int i = 0; i < count; ++i)
        dest[i] = source[i] == key ? dest[i] : source[i];
}

// The source row of destination row `y` of a stretch, sampled at pixel centres.
int stretchedRow(int y, const TRect& dest, const TRect& src)
{
    // Maps the centre of destination row y to a source row, using 64-bit products so tall
    // rectangles cannot overflow. Example: dest rows 0..4 and src rows 0..2 give (1,3,5,7)*2/8 =
    // 0,0,1,1, so each source row is drawn twice. For y inside dest, the result always stays
    // inside [src.Top, src.Bottom).
    return src.Top + static_cast<int>((int64_t{2} * (y - dest.Top) + 1) * src.Height() / (int64_t{2} * dest.Height()));
}

// The source column of every destination column of a scaled row, sampled at pixel centres.
// Kept between calls: it only grows, so drawing allocates nothing once warmed up.
std::vector<int32_t>& columnMap(int32_t destLeft, int32_t destWidth, int32_t from, int32_t to, int32_t srcLeft,
                                int32_t srcWidth)
{
    // One vector is shared by every caller, so the returned reference is overwritten by the next
    // call. Entries at and past to - from keep values from earlier calls; index x - from holds the
    // column for destination x.
    static std::vector<int32_t> map;
    if (map.size() < static_cast<size_t>(to - from))
        map.resize(static_cast<size_t>(to - from));
    for (int32_t x = from; x < to; ++x)
        map[x - from] = srcLeft + static_cast<int32_t>((int64_t{2} * (x - destLeft) + 1) * srcWidth / (int64_t{2} * destWidth));
    return map;
}

// sin(2 pi i / 256), read from a cosine table a quarter turn on.
const std::array<double, 256>& cosineTable()
{
    // Built once on first use; index i is the cosine of i/256 of a turn.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> values{};
        for (int i = 0; i < 256; ++i)
            values[i] = std::cos(2 * std::numbers::pi * i / 256);
        return values;
    }();
    return table;
}
} // namespace

bool TDirectDrawSurface::Create(int width, int height)
{
    // Canvas() builds the canvas from pixels_ on demand, so dropping it here makes the next call
    // build one over the new buffer.
    canvas_.reset();
    pixels_ = {}; // the old pixels go first, so a new size never holds both
    // A failing resize throws bad_alloc or length_error. Either one leaves an empty buffer and
    // returns false.
    try {
        pixels_.resize(width, height);
    } catch (const std::bad_alloc&) {
        pixels_ = {};
        return false;
    } catch (const std::length_error&) {
        pixels_ = {};
        return false;
    }
    // Recording the device's current loss count makes IsLost false until the device loses its
    // surfaces again.
    restoredAtLoss_ = device_.surfaceLossCount();
    return true;
}

bool TDirectDrawSurface::Restore()
{
    // Only the loss count is taken; the pixels keep whatever they held while lost.
    restoredAtLoss_ = device_.surfaceLossCount();
    return true;
}

uint16_t TDirectDrawSurface::ColorMatch(TColor color) const
{
    // Window-system colours have no fixed value; their low bytes stand in.
    return platform::rgb565FromColor(color & 0xFFFFFF);
}

void TDirectDrawSurface::Fill(uint16_t pixel) { FillRect(ClientRect(), pixel); }

void TDirectDrawSurface::FillRect(const TRect& rect, uint16_t pixel)
{
    if (IsLost())
        return;
    // Clipped to the surface, so a rectangle wholly outside it or inverted draws nothing.
    const int left = std::max(rect.Left, 0), top = std::max(rect.Top, 0);
    const int right = std::min(rect.Right, Width()), bottom = std::min(rect.Bottom, Height());
    if (right <= left || bottom <= top)
        return;
    pixels_.fill(left, top, right, bottom, pixel);
}

void TDirectDrawSurface::CopyFrom(const TDirectDrawSurface& source, int x, int y)
{
    // An opaque, unmirrored Draw of the whole source.
    Draw(x, y, source.ClientRect(), &source, false);
}

void TDirectDrawSurface::Draw(int32_t X, int32_t Y, TRect src, const TDirectDrawSurface* source, bool transparent)
{
    // An X or Y equal to the size passes this test and is then emptied by clipping.
    if (!usable(source) || IsLost() || X > Width() || Y > Height())
        return;
    // A reversed rectangle such as Left 40, Right 8 becomes 8..40 with mirrorX set, so its width
    // is positive for the clipping below.
    const bool mirrorX = src.Right < src.Left, mirrorY = src.Bottom < src.Top;
    if (mirrorX)
        std::swap(src.Left, src.Right);
    if (mirrorY)
        std::swap(src.Top, src.Bottom);
    // A mirrored draw that lies wholly left of or above the surface returns here.
    if ((mirrorX || mirrorY) && !(X + src.Width() > 0 && Y + src.Height() > 0))
        return;

    // Clip both rectangles together: what is cut from one side of one is cut from the same
    // side of the other.
    TRect dst = Bounds(X, Y, src.Width(), src.Height());
    // Example: X = -3 with src.Left 10 moves dst.Left to 0 and src.Left to 13, keeping both
    // rectangles the same size. The next lines do the same for the other edges and for the
    // source's own bounds.
    if (dst.Left < 0) { src.Left -= dst.Left; dst.Left = 0; }
    if (dst.Top < 0) { src.Top -= dst.Top; dst.Top = 0; }
    if (src.Left < 0) { dst.Left -= src.Left; src.Left = 0; }
    if (src.Top < 0) { dst.Top -= src.Top; src.Top = 0; }
    if (dst.Right > Width()) { src.Right -= dst.Right - Width(); dst.Right = Width(); }
    if (dst.Bottom > Height()) { src.Bottom -= dst.Bottom - Height(); dst.Bottom = Height(); }
    if (src.Right > source->Width()) { dst.Right -= src.Right - source->Width(); src.Right = source->Width(); }
    if (src.Bottom > source->Height()) { dst.Bottom -= src.Bottom - source->Height(); src.Bottom = source->Height(); }
    if (dst.IsEmpty() || src.IsEmpty())
        return;

    const int width = dst.Width();
    const uint16_t key = source->ColorKey();
    const platform::PixelBuffer& from = source->Pixels();
    // The written rectangle is passed to touch before any row is written through drawingRow.
    pixels_.touch(dst.Left, dst.Top, dst.Right, dst.Bottom);
    if (!mirrorX && !mirrorY) {
        for (int row = 0; row < dst.Height(); ++row) {
            uint16_t* d = pixels_.drawingRow(dst.Top + row) + dst.Left;
            const uint16_t* s = from.row(src.Top + row) + src.Left;
            if (transparent)
                copyRowKeyed(d, s, width, key);
            else
                std::memcpy(d, s, static_cast<size_t>(width) * sizeof(uint16_t));
        }
        return;
    }
    // Mirrored: the rectangle of the source surface as if that surface were mirrored.
    for (int row = 0; row < dst.Height(); ++row) {
        // Mirroring reflects across the whole source surface, not across src. With source width
        // 100 and src.Left 10, destination column 0 reads source column 89.
        const int sy = mirrorY ? source->Height() - 1 - (src.Top + row) : src.Top + row;
        uint16_t* d = pixels_.drawingRow(dst.Top + row) + dst.Left;
        const uint16_t* s = from.row(sy);
        for (int i = 0; i < width; ++i) {
            const uint16_t v = s[mirrorX ? source->Width() - 1 - (src.Left + i) : src.Left + i];
            if (!transparent || v != key)
                d[i] = v;
        }
    }
}

void TDirectDrawSurface::StretchDraw(const TRect& dest, const TRect& src, const TDirectDrawSurface* source,
                                     bool transparent)
{
    if (!usable(source) || IsLost() || dest.IsEmpty() || src.IsEmpty())
        return;
    // The source rectangle is not clipped, so one reaching past the source returns here.
    if (src.Left < 0 || src.Top < 0 || src.Right > source->Width() || src.Bottom > source->Height())
        return;
    // Only the destination is clipped, and the mapping still uses the whole dest rectangle, so a
    // stretch cut at the surface edge keeps its scale.
    const int left = std::max(dest.Left, 0), top = std::max(dest.Top, 0);
    const int right = std::min(dest.Right, Width()), bottom = std::min(dest.Bottom, Height());
    if (right <= left || bottom <= top)
        return;

    // The column for x in [left, right) sits at columns[x - left]. It is read before anything
    // calls columnMap again.
    const std::vector<int32_t>& columns = columnMap(dest.Left, dest.Width(), left, right, src.Left, src.Width());
    const int width = right - left;
    const uint16_t key = source->ColorKey();
    if (!transparent) {
        stretchOpaque(dest, src, *source, left, top, right, bottom, columns);
        return;
    }
    pixels_.touch(left, top, right, bottom);
    for (int y = top; y < bottom; ++y) {
        const int sy = stretchedRow(y, dest, src);
        uint16_t* d = pixels_.drawingRow(y) + left;
        const uint16_t* s = source->Pixels().row(sy);
        for (int i = 0; i < width; ++i) {
            const uint16_t v = s[columns[i]];
            // This keyed path samples and writes every row on every call.
            d[i] = v == key ? d[i] : v;
        }
    }
}

// The sky drawn every frame: the same picture to the same place again leaves alone the whole
// tiles that still hold it, and draws the rest.
void TDirectDrawSurface::stretchOpaque(const TRect& dest, const TRect& src, const TDirectDrawSurface& source, int left,
                                       int top, int right, int bottom, const std::vector<int32_t>& columns)
{
    using platform::TouchedTiles;
    // A stretch counts as the same drawing only when source buffer, its version, src and dest all
    // match. A repainted source changes its version and so stops matching.
    const StretchRecord record{&source.Pixels(), source.Pixels().version(), src, dest, 0};
    if (!(record.source == lastStretch_.source && record.sourceVersion == lastStretch_.sourceVersion &&
          record.src == lastStretch_.src && record.dest == lastStretch_.dest)) {
        lastStretch_ = record;
        // A different stretch takes a fresh number, so tiles marked with an earlier number no
        // longer match it.
        lastStretch_.content = TouchedTiles::FirstDrawing + nextStretch_++;
    }
    const uint32_t content = lastStretch_.content;
    TouchedTiles& tiles = pixels_.touched();
    // Whether each tile column of a band holds this drawing already. The drawing's number stands
    // for its rectangles too, so a tile it covers only in part is known by it as well.
    static std::vector<uint8_t> held; // only grows
    // Shared like the column map and indexed by tile column.
    if (held.size() < static_cast<size_t>(tiles.columns()))
        held.resize(static_cast<size_t>(tiles.columns()));
    const int firstColumn = left / TouchedTiles::Width, lastColumn = (right - 1) / TouchedTiles::Width;

    int previousSourceRow = -1;
    // Bands follow tile rows. The first band runs from top to the next multiple of
    // TouchedTiles::Height, later bands are a full tile tall, and the last is cut at bottom.
    for (int bandTop = top; bandTop < bottom; bandTop = (bandTop / TouchedTiles::Height + 1) * TouchedTiles::Height) {
        const int band = bandTop / TouchedTiles::Height;
        const int bandBottom = std::min(bottom, (band + 1) * TouchedTiles::Height);
        // Read once per band, before any of its rows is written, so marks made during this call do
        // not affect the band in progress.
        for (int column = firstColumn; column <= lastColumn; ++column)
            held[column] = tiles.holds(column, band, content);
        for (int y = bandTop; y < bandBottom; ++y) {
            const int sy = stretchedRow(y, dest, src);
            const uint16_t* s = source.Pixels().row(sy);
            uint16_t* d = pixels_.drawingRow(y);
            for (int column = firstColumn; column <= lastColumn; ++column) {
                if (held[column])
                    continue;
                const int from = std::max(left, column * TouchedTiles::Width);
                const int to = std::min(right, (column + 1) * TouchedTiles::Width);
                // The copy from y-1 relies on that row already holding this drawing in these
                // columns, either drawn just now or in a held tile. previousSourceRow starts at
                // -1, so the first row is always sampled.
                if (sy == previousSourceRow) // an enlarged row repeats the row above it
                    std::memcpy(d + from, pixels_.drawingRow(y - 1) + from, static_cast<size_t>(to - from) * sizeof(uint16_t));
                else
                    for (int x = from; x < to; ++x)
                        d[x] = s[columns[x - left]];
            }
            previousSourceRow = sy;
        }
        // Columns drawn in this band are marked with the drawing's number, so the next identical
        // stretch skips them.
        for (int column = firstColumn; column <= lastColumn; ++column)
            if (!held[column])
                tiles.drew(column, band, content);
    }
}


void TDirectDrawSurface::WaveDraw(int32_t X, int32_t Y, int32_t width, int32_t height, const TRect& src,
                                  const TDirectDrawSurface* source, bool transparent, int32_t amplitude,
                                  int32_t waveLength, int32_t phase)
{
    // Zero or negative output sizes and any lost or empty surface draw nothing.
    if (!usable(source) || IsLost() || Width() == 0 || Height() == 0 || width <= 0 || height <= 0)
        return;
    if (src.Left < 0 || src.Top < 0 || src.Right > source->Width() || src.Bottom > source->Height() || src.IsEmpty())
        return;
    const int64_t srcWidth = src.Width();
    // Steps are 16.16 fixed point. A srcWidth of 100 scaled to width 200 gives xStep 32768, half a
    // source pixel per destination pixel.
    const uint32_t xStep = static_cast<uint32_t>(srcWidth * 65536 / width);
    const uint32_t yStep = static_cast<uint32_t>(int64_t{src.Height()} * 65536 / height);
    // The angle advances 256 table steps per waveLength rows. waveLength 64 gives 4 << 16, four
    // steps per row. waveLength 0 shifts every row by the same amount.
    const uint32_t angleStep = waveLength == 0 ? 0 : static_cast<uint32_t>(int64_t{256} * 65536 / waveLength);
    uint32_t angle = static_cast<uint32_t>(phase) * 65536u;
    uint32_t ySource = 0;
    const uint16_t key = source->ColorKey();
    const auto& cosine = cosineTable();

    // Rows above the surface still advance ySource and angle, so the wave and scaling stay in step
    // with the unclipped picture.
    for (int32_t y = Y; y < Y + height; ++y, ySource += yStep, angle += angleStep) {
        if (y < 0)
            continue;
        if (y >= Height())
            break;
        // Only the low eight bits of the angle's integer part are used, so the angle wraps once
        // per turn.
        const double sine = cosine[(((angle >> 16) & 255) + 192) & 255];
        const int32_t x0 = static_cast<int32_t>(std::nearbyint(amplitude * sine)) + X;
        int32_t left = x0, right = std::min(x0 + width, Width());
        uint32_t xSource = 0;
        // A cut at the left edge starts part way into the source: left -5 with xStep 65536 starts
        // at source column 5.
        if (left < 0) {
            xSource = static_cast<uint32_t>(-int64_t{left} * xStep);
            left = 0;
        }
        if (right <= left)
            continue;
        // Tests the row's last sample against srcWidth before reading anything. If it falls at or
        // past srcWidth, drawing stops for this row and all later ones.
        if ((int64_t{xSource} + int64_t{right - left - 1} * xStep) >> 16 >= srcWidth)
            break;
        const uint16_t* s = source->Pixels().row(src.Top + static_cast<int32_t>(ySource >> 16)) + src.Left;
        uint16_t* d = pixels_.drawingRow(y);
        pixels_.touch(left, y, right, y + 1);
        if (xStep == 65536) {
            // Drawn at its own width, as the logo is: a plain copy of the row, which vectorises.
            s += xSource >> 16;
            if (transparent)
                copyRowKeyed(d + left, s, right - left, key);
            else
                std::memcpy(d + left, s, static_cast<size_t>(right - left) * sizeof(uint16_t));
            continue;
        }
        // xSource continues from its clipped start, and its integer part picks the source column.
        for (int32_t x = left; x < right; ++x, xSource += xStep) {
            const uint16_t v = s[xSource >> 16];
            if (!transparent || v != key)
                d[x] = v;
        }
    }
}

platform::Canvas& TDirectDrawSurface::Canvas()
{
    // Built on first use over pixels_ and kept until Create drops it.
    if (!canvas_)
        canvas_ = std::make_unique<platform::Canvas>(pixels_);
    return *canvas_;
}
