#include "FormatsDib.h"

#include "Errors.h"
#include "FormatsBytes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace {

constexpr uint32_t compressionNone = 0;
constexpr uint32_t compressionRle8 = 1;
constexpr uint32_t compressionRle4 = 2;
constexpr uint32_t compressionBitFields = 3;

constexpr size_t fileHeaderSize = 14;
constexpr size_t coreHeaderSize = 12;
constexpr size_t infoHeaderSize = 40;
constexpr size_t maxColorTable = 256;

// An RLE picture may describe many pixels with few bytes (a whole row ends with one code), but not
// without limit: this many pixels per byte of data, plus a floor for tiny pictures, is generous for
// any real picture and keeps a few hostile bytes from asking for gigabytes.
constexpr int64_t rlePixelsPerByte = 512;
constexpr int64_t rlePixelFloor = 65536;

[[noreturn]] void dibInvalid()
{
    throw EDIBError("DIB is invalid");
}

[[noreturn]] void pixelFormatInvalid()
{
    throw EDIBError("PixelFormat in invalid");
}

// Where one colour channel sits in a 16- or 32-bit pixel, and how to widen it to 8 bits.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    int bits = 0;

    explicit Channel(uint32_t m) : mask(m), shift(m ? std::countr_zero(m) : 0), bits(std::popcount(m)) {}

    bool contiguous() const { return mask != 0 && std::has_single_bit((mask >> shift) + 1ULL); }

    uint32_t extract(uint32_t pixel) const
    {
        const uint32_t value = (pixel & mask) >> shift;
        if (bits >= 8) {
            return value >> (bits - 8);
        }
        // Repeat the bits downwards so that full intensity stays full (5 bits 31 -> 255).
        uint32_t wide = 0;
        int filled = 0;
        while (filled < 8) {
            wide = wide << bits | value;
            filled += bits;
        }
        return wide >> (filled - 8);
    }
};

struct PixelMasks {
    uint32_t red, green, blue;
    friend bool operator==(PixelMasks, PixelMasks) = default;
};

constexpr PixelMasks masks555{0x7C00, 0x03E0, 0x001F};
constexpr PixelMasks masks565{0xF800, 0x07E0, 0x001F};
constexpr PixelMasks masks888{0xFF0000, 0x00FF00, 0x0000FF};

void checkMasks(uint16_t bitCount, PixelMasks masks)
{
    if (bitCount == 16) {
        if (masks != masks555 && masks != masks565) {
            pixelFormatInvalid();
        }
        return;
    }
    const Channel red(masks.red), green(masks.green), blue(masks.blue);
    const bool separate = (masks.red & masks.green) == 0 && (masks.red & masks.blue) == 0 && (masks.green & masks.blue) == 0;
    if (bitCount != 32 || !red.contiguous() || !green.contiguous() || !blue.contiguous() || !separate) {
        pixelFormatInvalid();
    }
}

TColor rgb(uint32_t red, uint32_t green, uint32_t blue)
{
    return red | green << 8 | blue << 16;
}

// What the headers say about the pixels.
struct DibHeader {
    int64_t width = 0;
    int64_t rows = 0;
    bool topDown = false;
    uint16_t bitCount = 0;
    uint32_t compression = compressionNone;
    uint32_t imageSize = 0;
    uint32_t colorsUsed = 0;
    PixelMasks masks{};
    size_t colorEntrySize = 4;
};

bool acceptedHeaderSize(uint32_t size, bool bmpFile)
{
    if (size == coreHeaderSize || size == infoHeaderSize) {
        return true;
    }
    return bmpFile && (size == 52 || size == 56 || size == 108 || size == 124);
}

DibHeader readHeader(ByteReader& in, uint32_t headerSize)
{
    ByteReader fields(in.bytes(headerSize - 4), dibInvalid);
    DibHeader header;
    if (headerSize == coreHeaderSize) {
        header.width = fields.u16();
        header.rows = fields.u16();
        fields.skip(2); // planes
        header.bitCount = fields.u16();
        header.colorEntrySize = 3;
    } else {
        header.width = fields.i32();
        const int64_t height = fields.i32();
        header.topDown = height < 0;
        header.rows = height < 0 ? -height : height;
        fields.skip(2); // planes
        header.bitCount = fields.u16();
        header.compression = fields.u32();
        header.imageSize = fields.u32();
        fields.skip(8); // resolutions
        header.colorsUsed = fields.u32();
        fields.skip(4); // important colours
    }

    switch (header.bitCount) {
    case 1: case 4: case 8: case 16: case 24: case 32:
        break;
    default:
        throw EDIBError(formatMessage("Bitcount in invalid (%d)", {std::to_string(header.bitCount)}));
    }
    const bool compressionFits = header.compression == compressionNone || header.compression == compressionBitFields
        || (header.compression == compressionRle8 && header.bitCount == 8)
        || (header.compression == compressionRle4 && header.bitCount == 4);
    const bool tooLarge = header.width > MaxPictureSide || header.rows > MaxPictureSide
        || header.width * header.rows > MaxPicturePixels;
    if (!compressionFits || header.width < 0 || tooLarge) {
        dibInvalid();
    }

    if (header.compression == compressionBitFields) {
        // The longer headers carry the masks themselves; the 40-byte one is followed by them.
        ByteReader& source = headerSize > infoHeaderSize ? fields : in;
        header.masks = {source.u32(), source.u32(), source.u32()};
        checkMasks(header.bitCount, header.masks);
    } else {
        header.masks = header.bitCount == 16 ? masks555 : masks888;
    }
    return header;
}

std::vector<TColor> readColorTable(ByteReader& in, const DibHeader& header)
{
    size_t count = header.colorsUsed;
    if (count == 0 && header.bitCount <= 8) {
        count = size_t{1} << header.bitCount;
    }
    count = std::min(count, maxColorTable);
    std::vector<TColor> table;
    table.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const ByteSpan entry = in.bytes(header.colorEntrySize);
        table.push_back(rgb(entry[2], entry[1], entry[0]));
    }
    return table;
}

// The colour of every possible 8-bit index: indices past the end of the colour table are black.
using Palette = std::array<TColor, maxColorTable>;

Palette paletteOf(const std::vector<TColor>& table)
{
    Palette palette;
    palette.fill(clBlack);
    std::copy(table.begin(), table.end(), palette.begin());
    return palette;
}

size_t pictureRow(const DibHeader& header, int64_t storedRow)
{
    return static_cast<size_t>(header.topDown ? storedRow : header.rows - 1 - storedRow);
}

// One row of plain pixels; the bit count is looked at once per row, not once per pixel.
void decodeRow(const uint8_t* row, TColor* out, size_t width, const DibHeader& header, const Palette& palette)
{
    switch (header.bitCount) {
    case 24:
        for (size_t x = 0; x < width; ++x) {
            out[x] = rgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]);
        }
        break;
    case 16:
    case 32: {
        const Channel red(header.masks.red), green(header.masks.green), blue(header.masks.blue);
        const size_t pixelBytes = header.bitCount / 8;
        for (size_t x = 0; x < width; ++x) {
            const uint8_t* p = row + x * pixelBytes;
            uint32_t value = p[0] | p[1] << 8;
            if (pixelBytes == 4) {
                value |= p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
            }
            out[x] = rgb(red.extract(value), green.extract(value), blue.extract(value));
        }
        break;
    }
    // Colour-table indices, the leftmost pixel in the high bits.
    case 8:
        for (size_t x = 0; x < width; ++x) {
            out[x] = palette[row[x]];
        }
        break;
    case 4:
        for (size_t x = 0; x < width; ++x) {
            const uint8_t pair = row[x / 2];
            out[x] = palette[x % 2 == 0 ? pair >> 4 : pair & 0x0F];
        }
        break;
    default: // 1
        for (size_t x = 0; x < width; ++x) {
            out[x] = palette[(row[x / 8] >> (7 - x % 8)) & 1];
        }
    }
}

void decodeRows(ByteSpan data, const DibHeader& header, DibImage& image)
{
    const int64_t rowBytes = (header.width * header.bitCount + 31) / 32 * 4;
    if (header.rows != 0 && rowBytes > static_cast<int64_t>(data.size()) / header.rows) {
        dibInvalid();
    }
    if (rowBytes == 0) {
        return; // no pixels, however many empty rows
    }
    const size_t width = static_cast<size_t>(header.width);
    image.Pixels.resize(width * static_cast<size_t>(header.rows));
    const Palette palette = paletteOf(image.ColorTable);
    for (int64_t stored = 0; stored < header.rows; ++stored) {
        decodeRow(data.data() + stored * rowBytes, image.Pixels.data() + pictureRow(header, stored) * width, width,
                  header, palette);
    }
}

// Run-length data: pairs (count, index) repeat an index (RLE4: two alternating nibbles); a zero
// count starts an escape: 0 end of row, 1 end of picture, 2 move right/down, n >= 3 n literal
// pixels padded to a 16-bit boundary. Pixels outside the picture are dropped; pixels never
// written keep index 0. Data that ends early ends the picture. Colours go straight into the
// picture: no second copy of its pixels as indices.
void decodeRle(ByteSpan data, const DibHeader& header, DibImage& image)
{
    if (header.imageSize != 0 && header.imageSize < data.size()) {
        data = data.first(header.imageSize);
    }
    if (header.width * header.rows > rlePixelFloor + rlePixelsPerByte * static_cast<int64_t>(data.size())) {
        dibInvalid();
    }
    const bool rle4 = header.compression == compressionRle4;
    const Palette palette = paletteOf(image.ColorTable);
    image.Pixels.assign(static_cast<size_t>(header.width * header.rows), palette[0]);
    int64_t x = 0;
    int64_t y = 0; // stored row
    const auto put = [&](uint8_t index) {
        if (x < header.width && y < header.rows) {
            image.Pixels[pictureRow(header, y) * header.width + x] = palette[index];
        }
        ++x;
    };

    // Every read below is checked first: data that ends early ends the picture quietly, as a
    // missing end code is common in files from old programs.
    ByteReader in(data, dibInvalid);
    while (y < header.rows && in.remaining() >= 2) {
        const uint8_t count = in.u8();
        const uint8_t value = in.u8();
        if (count > 0) {
            for (int i = 0; i < count; ++i) {
                put(rle4 ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
            }
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            if (in.remaining() < 2) {
                break;
            }
            x += in.u8();
            y += in.u8();
        } else {
            const size_t literalBytes = rle4 ? (value + 1) / 2 : value;
            if (in.remaining() < literalBytes) {
                break;
            }
            const ByteSpan literal = in.bytes(literalBytes);
            for (int i = 0; i < value; ++i) {
                put(rle4 ? (i % 2 == 0 ? literal[i / 2] >> 4 : literal[i / 2] & 0x0F) : literal[i]);
            }
            in.skip(std::min<size_t>(literalBytes % 2, in.remaining()));
        }
    }
}

// `pixelOffset`: where a BMP file's header says the pixels start, counted from the bitmap's start.
DibImage decodeDib(ByteSpan data, bool bmpFile, std::optional<size_t> pixelOffset)
{
    ByteReader in(data, dibInvalid);
    if (in.atEnd()) {
        return {};
    }
    const uint32_t headerSize = in.u32();
    if (!acceptedHeaderSize(headerSize, bmpFile)) {
        dibInvalid();
    }
    const DibHeader header = readHeader(in, headerSize);

    DibImage image;
    image.Width = static_cast<int32_t>(header.width);
    image.Height = static_cast<int32_t>(header.rows);
    image.BitCount = header.bitCount;
    image.ColorTable = readColorTable(in, header);

    if (pixelOffset && *pixelOffset > in.position() && *pixelOffset <= data.size()) {
        in.skip(*pixelOffset - in.position());
    }
    if (header.compression == compressionRle8 || header.compression == compressionRle4) {
        decodeRle(in.rest(), header, image);
    } else {
        decodeRows(in.rest(), header, image);
    }
    return image;
}

// The colour-table index of a colour: its first entry among the first `usable` entries (those the
// bit count can store). Neighbouring pixels mostly share a colour, so the last answer is kept;
// other colours are looked up by binary search in the entries sorted by colour, which is far
// quicker per pixel than a hash map.
class TableIndex {
public:
    TableIndex(const std::vector<TColor>& table, size_t usable) // table not empty
        : lastColor_(table.front())
    {
        for (size_t i = 0; i < std::min(usable, table.size()); ++i) {
            sorted_.push_back({table[i], static_cast<uint32_t>(i)});
        }
        // Stable, so that of equal colours the first entry comes first.
        std::stable_sort(sorted_.begin(), sorted_.end(), [](const Entry& a, const Entry& b) { return a.color < b.color; });
    }

    uint32_t of(TColor color) { return color == lastColor_ ? lastIndex_ : search(color); }

private:
    uint32_t search(TColor color)
    {
        const auto found = std::lower_bound(sorted_.begin(), sorted_.end(), color,
                                            [](const Entry& entry, TColor wanted) { return entry.color < wanted; });
        if (found == sorted_.end() || found->color != color) {
            throw std::invalid_argument("writeDib: a pixel's colour is not in the part of the colour table its bit count can index");
        }
        lastColor_ = color;
        lastIndex_ = found->index;
        return lastIndex_;
    }

    struct Entry {
        TColor color;
        uint32_t index;
    };
    std::vector<Entry> sorted_;
    TColor lastColor_;
    uint32_t lastIndex_ = 0;
};

// One row of colour-table indices, the leftmost pixel in the high bits; `row` starts zeroed.
void writeIndexedRow(uint8_t* row, const TColor* pixels, size_t width, uint16_t bitCount, TableIndex& indexOf)
{
    if (bitCount == 8) {
        for (size_t x = 0; x < width; ++x) {
            row[x] = static_cast<uint8_t>(indexOf.of(pixels[x]));
        }
        return;
    }
    const size_t perByte = 8 / bitCount;
    for (size_t x = 0; x < width; ++x) {
        row[x / perByte] |= static_cast<uint8_t>(indexOf.of(pixels[x]) << (8 - bitCount * (x % perByte + 1)));
    }
}

// One row of colours: blue, green, red, and for 32 bits an unused byte; `row` starts zeroed.
void writeColorRow(uint8_t* row, const TColor* pixels, size_t width, uint16_t bitCount)
{
    const size_t pixelBytes = bitCount / 8;
    for (size_t x = 0; x < width; ++x) {
        uint8_t* p = row + x * pixelBytes;
        p[0] = static_cast<uint8_t>(pixels[x] >> 16);
        p[1] = static_cast<uint8_t>(pixels[x] >> 8);
        p[2] = static_cast<uint8_t>(pixels[x]);
    }
}

// Stores the rows bottom-up, each padded to `rowBytes`, straight into the output.
void writeRows(ByteWriter& out, const DibImage& image, size_t rowBytes)
{
    std::vector<uint8_t>& bytes = out.bytes();
    const size_t start = bytes.size();
    const size_t width = static_cast<size_t>(image.Width);
    const size_t height = static_cast<size_t>(image.Height);
    bytes.resize(start + rowBytes * height, 0);
    const bool indexed = image.BitCount <= 8;
    std::optional<TableIndex> indexOf;
    if (indexed) {
        indexOf.emplace(image.ColorTable, size_t{1} << image.BitCount);
    }
    for (size_t y = 0; y < height; ++y) {
        const TColor* pixels = image.Pixels.data() + y * width;
        uint8_t* row = bytes.data() + start + (height - 1 - y) * rowBytes;
        if (indexed) {
            writeIndexedRow(row, pixels, width, image.BitCount, *indexOf);
        } else {
            writeColorRow(row, pixels, width, image.BitCount);
        }
    }
}

} // namespace

DibImage readDib(std::span<const uint8_t> data)
{
    return decodeDib(data, false, std::nullopt);
}

DibImage readBmpFile(std::span<const uint8_t> file)
{
    ByteReader in(file, dibInvalid);
    if (in.u8() != 'B' || in.u8() != 'M') {
        dibInvalid();
    }
    in.skip(8); // file size and two reserved words
    const uint32_t pixelOffset = in.u32();
    const std::optional<size_t> offsetInBitmap = pixelOffset >= fileHeaderSize ? std::optional<size_t>(pixelOffset - fileHeaderSize) : std::nullopt;
    return decodeDib(in.rest(), true, offsetInBitmap);
}

DibImage readBitmapData(std::span<const uint8_t> data)
{
    ByteReader in(data, dibInvalid);
    if (in.atEnd()) {
        return {};
    }
    const uint32_t size = in.u32();
    if (size == 0) {
        return {};
    }
    return readBmpFile(in.bytes(size));
}

std::vector<uint8_t> writeDib(const DibImage& image)
{
    const bool indexed = image.BitCount == 1 || image.BitCount == 4 || image.BitCount == 8;
    if (!indexed && image.BitCount != 24 && image.BitCount != 32) {
        throw std::invalid_argument("writeDib: bit count must be 1, 4, 8, 24 or 32");
    }
    if (image.Width < 0 || image.Height < 0 || image.Pixels.size() != static_cast<size_t>(image.Width) * image.Height) {
        throw std::invalid_argument("writeDib: the pixels do not match the size");
    }
    if (image.ColorTable.size() > maxColorTable || (indexed && image.ColorTable.empty())) {
        throw std::invalid_argument("writeDib: the colour table must have at most 256 entries, and 1 or more for 1, 4 and 8 bits");
    }

    const size_t rowBytes = (static_cast<size_t>(image.Width) * image.BitCount + 31) / 32 * 4;
    const bool fullTable = indexed && image.ColorTable.size() == (size_t{1} << image.BitCount);

    ByteWriter out;
    out.bytes().reserve(infoHeaderSize + 4 * image.ColorTable.size() + rowBytes * image.Height);
    out.u32(infoHeaderSize);
    out.u32(static_cast<uint32_t>(image.Width));
    out.u32(static_cast<uint32_t>(image.Height));
    out.u16(1); // planes
    out.u16(image.BitCount);
    out.u32(compressionNone);
    out.u32(static_cast<uint32_t>(rowBytes * image.Height));
    out.u32(0); // resolutions
    out.u32(0);
    out.u32(fullTable ? 0 : static_cast<uint32_t>(image.ColorTable.size()));
    out.u32(0); // important colours
    for (const TColor color : image.ColorTable) {
        out.u8(static_cast<uint8_t>(color >> 16));
        out.u8(static_cast<uint8_t>(color >> 8));
        out.u8(static_cast<uint8_t>(color));
        out.u8(0);
    }

    if (!image.Pixels.empty()) { // a picture 0 wide or 0 high stores no rows
        writeRows(out, image, rowBytes);
    }
    return std::move(out.bytes());
}

std::vector<uint8_t> writeBmpFile(const DibImage& image)
{
    const std::vector<uint8_t> dib = writeDib(image);
    ByteWriter out;
    out.append(std::string_view("BM"));
    out.u32(static_cast<uint32_t>(fileHeaderSize + dib.size()));
    out.u32(0); // reserved
    out.u32(static_cast<uint32_t>(fileHeaderSize + infoHeaderSize + 4 * image.ColorTable.size()));
    out.append(dib);
    return std::move(out.bytes());
}
