// The stored forms: bitmaps, waves, colours and picture-collection (skin) files, checked against
// small hand-built byte fixtures.
#include "engine/Errors.h"
#include "engine/Formats.h"
#include "tests/ByteFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Passes only when the action throws Error with exactly this message. Any other std::exception is
// recorded as a failure naming its message, so a wrong exception class does not crash the test.
template <typename Error>
void expectError(const std::function<void()>& action, const std::string& message)
{
    try {
        action();
        ADD_FAILURE() << "no error, expected \"" << message << "\"";
    } catch (const Error& error) {
        EXPECT_EQ(error.what(), message);
    } catch (const std::exception& error) {
        ADD_FAILURE() << "wrong error class: " << error.what();
    }
}

// ---- Bitmaps ----

Bytes infoHeader(int32_t width, int32_t height, uint16_t bitCount, uint32_t compression = 0, uint32_t colorsUsed = 0,
                 uint32_t imageSize = 0)
{
    // Builds the standard 40-byte bitmap info header: size, width, height, one plane and the bit
    // count, then compression, image size, two zero resolutions, colours used and a zero
    // important-colours count. Signed sizes are stored as their two's-complement bits.
    return Bytes().u32(40).u32(static_cast<uint32_t>(width)).u32(static_cast<uint32_t>(height)).u16(1).u16(bitCount)
        .u32(compression).u32(imageSize).u32(0).u32(0).u32(colorsUsed).u32(0);
}

// A colour table whose entry i is the colour i (red = i), so decoded pixels read as their indices.
Bytes indexTable(int entries, int entrySize = 4)
{
    // Entries are stored blue, green, red and, for 4-byte entries, a reserved zero. Since TColor
    // keeps red in its low byte, entry i decodes to the integer i; for example, entry 200 becomes
    // 0x0000C8.
    Bytes table;
    for (int i = 0; i < entries; ++i) {
        table.u8(0).u8(0).u8(static_cast<uint8_t>(i));
        if (entrySize == 4) {
            table.u8(0);
        }
    }
    return table;
}

struct DibCase {
    const char* what;
    Bytes data;
    int32_t width, height;
    std::vector<TColor> pixels; // top row first
};

std::vector<DibCase> dibCases()
{
    // Worked layouts: in the 24-bit case, bytes 1, 2, 3 are blue, green and red, so the pixel is
    // 0x010203, and each 6-byte row is padded to 8. Bytes 0x9F, 0x30 at 4 bits give 9, 15, 3. In
    // 5-6-5, green 0x0400 holds 32 of 63 and scales to 0x82. The 32-bit default word 0xFF123456
    // has bytes 56, 34, 12 as blue, green and red, so 0x563412. A 32-bit bit-fields value of
    // 0x11223300 gives red 0x11, green 0x22 and blue 0x33.
    return {
        {"24-bit rows are stored bottom-up and padded to 4 bytes", infoHeader(2, 2, 24)
            .u8(1).u8(2).u8(3).u8(4).u8(5).u8(6).u16(0) // bottom row, blue-green-red
            .u8(7).u8(8).u8(9).u8(10).u8(11).u8(12).u16(0), 2, 2,
         {0x070809, 0x0A0B0C, 0x010203, 0x040506}},
        {"a negative height stores the rows top-down", infoHeader(1, -2, 24)
            .u8(0).u8(0).u8(0xFF).u8(0).u8(0xFF).u8(0).u8(0).u8(0), 1, 2, {clRed, clBlue}},
        {"1-bit pixels, leftmost in the high bit", infoHeader(3, 1, 1).add(indexTable(2)).u8(0b10100000).u8(0).u16(0),
         3, 1, {1, 0, 1}},
        {"4-bit pixels", infoHeader(3, 1, 4).add(indexTable(16)).u8(0x9F).u8(0x30).u16(0), 3, 1, {9, 15, 3}},
        {"8-bit pixels beyond a short colour table are black", infoHeader(2, 1, 8, 0, 3).add(indexTable(3))
            .u8(2).u8(200).u16(0), 2, 1, {2, clBlack}},
        {"more than 256 colours used are read as 256", infoHeader(1, 1, 8, 0, 1000).add(indexTable(256)).u8(255).u8(0).u16(0),
         1, 1, {255}},
        {"12-byte header with 3-byte colour entries", Bytes().u32(12).u16(2).u16(1).u16(1).u16(8).add(indexTable(256, 3))
            .u8(7).u8(250).u16(0), 2, 1, {7, 250}},
        {"16-bit 5-5-5 by default", infoHeader(3, 1, 16).u16(0x7C00).u16(0x03E0).u16(0x001F).u16(0), 3, 1,
         {clRed, clLime, clBlue}},
        {"16-bit 5-6-5 bit fields", infoHeader(3, 1, 16, 3).u32(0xF800).u32(0x07E0).u32(0x001F)
            .u16(0xF800).u16(0x07E0).u16(0x0400).u16(0), 3, 1, {clRed, clLime, 0x008200}},
        {"16-bit 5-5-5 bit fields", infoHeader(1, 1, 16, 3).u32(0x7C00).u32(0x03E0).u32(0x001F).u16(0x7FFF).u16(0), 1, 1,
         {clWhite}},
        {"32-bit blue-green-red-unused by default", infoHeader(2, 1, 32).u32(0xFF123456).u32(0x00ABCDEF), 2, 1,
         {0x563412, 0xEFCDAB}},
        {"32-bit bit fields", infoHeader(1, 1, 32, 3).u32(0xFF000000).u32(0x00FF0000).u32(0x0000FF00).u32(0x11223300), 1, 1,
         {0x332211}},
        {"no pixels at all", infoHeader(0, 5, 24), 0, 5, {}},
    };
}

TEST(DibReading, DecodesEveryLayout)
{
    for (const DibCase& test : dibCases()) {
        SCOPED_TRACE(test.what);
        const DibImage image = readDib(test.data.data);
        EXPECT_EQ(image.Width, test.width);
        EXPECT_EQ(image.Height, test.height);
        EXPECT_EQ(image.Pixels, test.pixels);
    }
}

TEST(DibReading, KeepsBitCountAndColourTable)
{
    // Colours used is 2, so the table holds two 4-byte entries, 0x010203 and 0x040506. The single
    // pixel byte 1 is followed by three padding bytes, and the pixel reads back as the second
    // entry.
    const DibImage image = readDib(infoHeader(1, 1, 8, 0, 2).u8(1).u8(2).u8(3).u8(0).u8(4).u8(5).u8(6).u8(0).u8(1).u8(0).u16(0).data);
    EXPECT_EQ(image.BitCount, 8);
    EXPECT_EQ(image.ColorTable, (std::vector<TColor>{0x010203, 0x040506}));
    EXPECT_EQ(image.Pixel(0, 0), 0x040506u);
}

TEST(DibReading, NoBytesIsAnEmptyPicture)
{
    // No input at all is not an error; it yields an empty picture.
    const DibImage image = readDib({});
    EXPECT_TRUE(image.Empty());
    EXPECT_EQ(image.Width, 0);
}

struct DibErrorCase {
    const char* what;
    Bytes data;
    std::string message;
};

TEST(DibReading, RejectsBadData)
{
    // These show that readDib accepts only 12- or 40-byte headers, only bit counts 1, 4, 8, 16, 24
    // and 32, RLE8 only at 8 bits and RLE4 only at 4 bits, and bit fields only at 16 or 32 bits.
    // The masks must be contiguous, non-overlapping and of a width the depth can hold. An 8-bit
    // picture with colours used 0 needs all 256 table entries, so 255 is too few.
    const std::vector<DibErrorCase> cases = {
        {"header size cut short", Bytes().u8(40).u8(0), "DIB is invalid"},
        {"header size neither 12 nor 40", Bytes().u32(108).add(infoHeader(1, 1, 24).data).u32(0), "DIB is invalid"},
        {"header cut short", Bytes().u32(40).u32(1).u32(1), "DIB is invalid"},
        {"bit count 2", infoHeader(1, 1, 2).u32(0), "Bitcount in invalid (2)"},
        {"bit count 0", infoHeader(1, 1, 0).u32(0), "Bitcount in invalid (0)"},
        {"bit count 64 in a 12-byte header", Bytes().u32(12).u16(1).u16(1).u16(1).u16(64), "Bitcount in invalid (64)"},
        {"unknown compression", infoHeader(1, 1, 24, 4).u32(0), "DIB is invalid"},
        {"RLE8 on a 4-bit picture", infoHeader(1, 1, 4, 1).add(indexTable(16)).u16(0x0101), "DIB is invalid"},
        {"RLE4 on an 8-bit picture", infoHeader(1, 1, 8, 2).add(indexTable(256)).u16(0x0101), "DIB is invalid"},
        {"negative width", infoHeader(-1, 1, 24).u32(0), "DIB is invalid"},
        {"colour table cut short", infoHeader(1, 1, 8).add(indexTable(255)), "DIB is invalid"},
        {"pixel rows cut short", infoHeader(2, 2, 24).u32(0).u32(0), "DIB is invalid"},
        {"bit-field masks cut short", infoHeader(1, 1, 16, 3).u32(0xF800), "DIB is invalid"},
        {"RLE picture far larger than its data", infoHeader(2000, 2000, 8, 1).add(indexTable(256)).u16(0x0100),
         "DIB is invalid"},
        {"16-bit 4-4-4 masks", infoHeader(1, 1, 16, 3).u32(0x0F00).u32(0x00F0).u32(0x000F).u32(0), "PixelFormat in invalid"},
        {"16-bit 8-8-8 masks", infoHeader(1, 1, 16, 3).u32(0xFF0000).u32(0xFF00).u32(0xFF).u32(0), "PixelFormat in invalid"},
        {"32-bit overlapping masks", infoHeader(1, 1, 32, 3).u32(0xFF0000).u32(0xFFFF00).u32(0xFF).u32(0),
         "PixelFormat in invalid"},
        {"32-bit gapped mask", infoHeader(1, 1, 32, 3).u32(0xF0F000).u32(0xFF00).u32(0xFF).u32(0), "PixelFormat in invalid"},
        {"bit fields on a 24-bit picture", infoHeader(1, 1, 24, 3).u32(0xFF0000).u32(0xFF00).u32(0xFF).u32(0),
         "PixelFormat in invalid"},
    };
    for (const DibErrorCase& test : cases) {
        SCOPED_TRACE(test.what);
        expectError<EDIBError>([&] { readDib(test.data.data); }, test.message);
    }
}

struct RleCase {
    const char* what;
    uint32_t compression;
    int32_t width, height;
    Bytes data;
    std::vector<TColor> pixels; // top row first; unwritten pixels keep index 0
};

TEST(DibReading, DecodesRunLengthData)
{
    // Worked RLE8 case: 3, 5 paints three pixels of 5 on the bottom row, and 0, 0 ends the row.
    // Then 0, 3 starts a literal of 7, 8, 9, padded to an even length, and 0, 1 ends the picture.
    // In the move case, 0, 2, 1, 1 moves one right and one up from the bottom-left, where 1, 4
    // paints the middle pixel. In RLE4, a run of 5 from byte 0x12 alternates 1, 2, 1, 2, 1.
    const std::vector<RleCase> cases = {
        {"RLE8 runs, end of row, literal run, end of picture", 1, 4, 2,
         Bytes().u8(3).u8(5).u8(0).u8(0)           // bottom row: 5 5 5, end of row
             .u8(0).u8(3).u8(7).u8(8).u8(9).u8(0) // top row: literal 7 8 9 padded to even
             .u8(0).u8(1),
         {7, 8, 9, 0, 5, 5, 5, 0}},
        {"RLE8 move right and down", 1, 3, 3, Bytes().u8(0).u8(2).u8(1).u8(1).u8(1).u8(4).u8(0).u8(1),
         {0, 0, 0, 0, 4, 0, 0, 0, 0}},
        {"RLE8 runs past the row's end are dropped", 1, 2, 1, Bytes().u8(5).u8(3).u8(0).u8(1), {3, 3}},
        {"RLE8 data ending without an end code", 1, 2, 2, Bytes().u8(2).u8(6), {0, 0, 6, 6}},
        {"RLE4 alternating nibbles and a literal run", 2, 5, 2,
         Bytes().u8(5).u8(0x12).u8(0).u8(0)          // bottom row: 1 2 1 2 1
             .u8(0).u8(3).u8(0x34).u8(0x50)          // top row: literal 3 4 5 (two bytes, already even)
             .u8(0).u8(1),
         {3, 4, 5, 0, 0, 1, 2, 1, 2, 1}},
        {"RLE4 odd literal byte count is padded", 2, 6, 1,
         Bytes().u8(0).u8(5).u8(0x12).u8(0x34).u8(0x50).u8(0).u8(1).u8(0x66).u8(0).u8(1), {1, 2, 3, 4, 5, 6}},
    };
    for (const RleCase& test : cases) {
        SCOPED_TRACE(test.what);
        // The compression code picks the depth (1 is RLE8, 2 is RLE4). The image size is the RLE
        // byte count, and a full index table makes every index decode to itself.
        const uint16_t bitCount = test.compression == 1 ? 8 : 4;
        const DibImage image = readDib(infoHeader(test.width, test.height, bitCount, test.compression, 0,
                                                  static_cast<uint32_t>(test.data.data.size()))
                                           .add(indexTable(1 << bitCount))
                                           .add(test.data)
                                           .data);
        EXPECT_EQ(image.Pixels, test.pixels);
    }
}

TEST(DibReading, RunLengthPixelsNeverWrittenTakeTheFirstTableColour)
{
    // Colour 0 is red, colour 1 blue, index 2 is past the table; one row: 1, 2, then nothing.
    const Bytes data = infoHeader(3, 1, 8, 1, 2).u8(0).u8(0).u8(0xFF).u8(0).u8(0xFF).u8(0).u8(0).u8(0)
                           .u8(1).u8(1).u8(1).u8(2).u8(0).u8(1);
    // Colours used is 2, so red is entry 0 and blue entry 1. Then 1, 1 writes blue, 1, 2 writes an
    // index past the table, which gives black, and 0, 1 ends the picture with the third pixel
    // unwritten, so it shows entry 0: red.
    EXPECT_EQ(readDib(data.data).Pixels, (std::vector<TColor>{clBlue, clBlack, clRed}));
}

// An RLE8 picture whose data is `dataBytes` bytes of end-of-row codes, with a one-colour table:
// the fewest bytes that can declare a picture of that size.
Bytes blankRle8(int32_t width, int32_t height, size_t dataBytes)
{
    // The one table entry is white. The zero bytes that follow are pairs of 0, 0 end-of-row codes,
    // so the picture decodes without any pixel data.
    Bytes picture = infoHeader(width, height, 8, 1, 1).u32(0x00FFFFFF);
    picture.data.resize(picture.data.size() + dataBytes, 0);
    return picture;
}

// The RLE data a blank picture of `pixels` pixels needs to pass the check of RLE data against the
// picture's size (512 pixels per byte beyond the first 65536 pixels).
size_t rleBytesFor(int64_t pixels)
{
    // Yields ceil((pixels - 65536) / 512) rounded up to an even count, since each end-of-row code
    // takes two bytes. For example, 65536 pixels need 0 bytes, and 65536 + 1000 pixels need
    // ceil(1000 / 512) = 2 bytes.
    return static_cast<size_t>(std::max<int64_t>(0, (pixels - 65536 + 511) / 512) + 1) / 2 * 2;
}

TEST(DibReading, PicturesPastTheSizeLimitAreRefusedBeforeTheirPixelsAreMade)
{
    const auto rows24 = [](int32_t width, int32_t height) {
        Bytes picture = infoHeader(width, height, 24);
        // Each 24-bit row takes width * 3 bytes rounded up to a multiple of 4, repeated for
        // |height| rows, so the data itself is never cut short.
        picture.data.resize(picture.data.size() + (static_cast<size_t>(width) * 3 + 3) / 4 * 4 * std::abs(height), 0);
        return picture;
    };
    struct Case {
        const char* what;
        Bytes data;
    };
    // The row-count case keeps each side within MaxPictureSide. Its RLE data is sized for
    // MaxPicturePixels + MaxPictureSide pixels, at least the width * rows it declares, so only the
    // pixel limit can refuse it. The 32768 x 16386 case declares 536,936,448 pixels in 1 MiB of
    // data.
    const std::vector<Case> cases = {
        {"one pixel too wide", rows24(MaxPictureSide + 1, 1)},
        {"one pixel too high", rows24(1, MaxPictureSide + 1)},
        {"one pixel too high, stored top-down", rows24(1, -(MaxPictureSide + 1))},
        {"each side allowed, one row of pixels too many", blankRle8(MaxPictureSide, MaxPicturePixels / MaxPictureSide + 1,
                                                                    rleBytesFor(MaxPicturePixels + MaxPictureSide))},
        // Before the limit this 1 MiB picture took 2.5 GB.
        {"32768 x 16386 in 1 MiB of RLE8", blankRle8(32768, 16386, 1 << 20)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        expectError<EDIBError>([&] { readDib(test.data.data); }, "DIB is invalid");
    }

    struct Accepted {
        const char* what;
        Bytes data;
        int32_t width, height;
    };
    // Exactly at each limit the picture is accepted and its pixel vector is width * height long.
    const std::vector<Accepted> accepted = {
        {"as wide as allowed", rows24(MaxPictureSide, 1), MaxPictureSide, 1},
        {"as high as allowed", rows24(1, -MaxPictureSide), 1, MaxPictureSide},
        {"as many pixels as allowed", blankRle8(MaxPictureSide, MaxPicturePixels / MaxPictureSide, rleBytesFor(MaxPicturePixels)),
         MaxPictureSide, MaxPicturePixels / MaxPictureSide},
    };
    for (const Accepted& test : accepted) {
        SCOPED_TRACE(test.what);
        const DibImage image = readDib(test.data.data);
        EXPECT_EQ(image.Width, test.width);
        EXPECT_EQ(image.Height, test.height);
        EXPECT_EQ(image.Pixels.size(), static_cast<size_t>(test.width) * test.height);
    }
}

Bytes bmpFileHeader(uint32_t pixelOffset)
{
    // A 14-byte file header: the "BM" signature, a zero file size, zero reserved words and the
    // offset of the pixels from the start of the file.
    return Bytes().text("BM").u32(0).u32(0).u32(pixelOffset);
}

TEST(BmpFiles, ReadTheBitmapAfterTheFileHeader)
{
    const Bytes dib = infoHeader(1, 1, 24).u8(1).u8(2).u8(3).u8(0);
    // A file of header plus DIB decodes the same as the DIB alone. A wrong signature, or a file
    // too short for the 14-byte header, is refused.
    EXPECT_EQ(readBmpFile(bmpFileHeader(54).add(dib).data), readDib(dib.data));
    expectError<EDIBError>([&] { readBmpFile(Bytes().text("MB").u32(0).u32(0).u32(54).add(dib).data); }, "DIB is invalid");
    expectError<EDIBError>([] { readBmpFile(Bytes().text("B").data); }, "DIB is invalid");
}

TEST(BmpFiles, HonourThePixelOffset)
{
    // The offset points three bytes past the info header, so the three 0xEE bytes are skipped and
    // the pixel reads as 0x010203.
    const Bytes file = bmpFileHeader(14 + 40 + 3).add(infoHeader(1, 1, 24)).u8(0xEE).u8(0xEE).u8(0xEE).u8(1).u8(2).u8(3).u8(0);
    EXPECT_EQ(readBmpFile(file.data).Pixels, std::vector<TColor>{0x010203});
}

TEST(BmpFiles, AcceptTheLongerHeadersOfTodaysPaintPrograms)
{
    // 124-byte header with 5-6-5 masks inside it; the rest of its fields are zero.
    Bytes header = Bytes().u32(124).u32(1).u32(1).u16(1).u16(16).u32(3).u32(0).u32(0).u32(0).u32(0).u32(0);
    // The 5-6-5 masks sit right after the first 40 bytes of the 124-byte header, and the pixel
    // 0xF800 decodes as red. readDib on its own refuses that same header, so the longer header is
    // accepted only when the bitmap comes through readBmpFile.
    header.u32(0xF800).u32(0x07E0).u32(0x001F).u32(0);
    header.data.resize(124, 0);
    const Bytes file = bmpFileHeader(14 + 124).add(header).u16(0xF800).u16(0);
    EXPECT_EQ(readBmpFile(file.data).Pixels, std::vector<TColor>{clRed});
    expectError<EDIBError>([&] { readDib(header.u16(0xF800).u16(0).data); }, "DIB is invalid");
}

TEST(BmpFiles, PlainBitmapDataIsACountThenAFile)
{
    const Bytes file = bmpFileHeader(54).add(infoHeader(1, 1, 24)).u8(1).u8(2).u8(3).u8(0);
    // The 32-bit count must match the file bytes that follow; a count one too large is refused. No
    // bytes at all gives an empty picture.
    EXPECT_EQ(readBitmapData(Bytes().u32(static_cast<uint32_t>(file.data.size())).add(file).data).Pixels,
              std::vector<TColor>{0x010203});
    EXPECT_TRUE(readBitmapData({}).Empty());
    expectError<EDIBError>([&] { readBitmapData(Bytes().u32(static_cast<uint32_t>(file.data.size()) + 1).add(file).data); },
                           "DIB is invalid");
}

TEST(BmpFiles, WrittenPicturesReadBackTheSame)
{
    // 16 bits is left out because writeDib refuses that depth. Indexed depths use a two-colour
    // table that the pixels draw from.
    for (const uint16_t bitCount : {1, 4, 8, 24, 32}) {
        SCOPED_TRACE(bitCount);
        DibImage image;
        image.Width = 3;
        image.Height = 2;
        image.BitCount = bitCount;
        if (bitCount <= 8) {
            image.ColorTable = {clNavy, clYellow};
            image.Pixels = {clNavy, clYellow, clYellow, clYellow, clNavy, clNavy};
        } else {
            image.Pixels = {clNavy, clYellow, 0x123456, clWhite, clBlack, 0x00ABCD};
        }
        EXPECT_EQ(readDib(writeDib(image)), image);
        EXPECT_EQ(readBmpFile(writeBmpFile(image)), image);
    }
}

TEST(BmpFiles, WritingRefusesWhatCannotBeStored)
{
    DibImage image;
    image.Width = 1;
    image.Height = 1;
    image.BitCount = 8;
    image.ColorTable = {clBlack};
    image.Pixels = {clWhite}; // not in the table
    // writeDib refuses a pixel missing from the table, a colour whose only index is too large for
    // the bit count, and a 16-bit picture.
    EXPECT_THROW(writeDib(image), std::invalid_argument);
    image.BitCount = 1;
    image.ColorTable = {clBlack, clRed, clWhite}; // white only at index 2, which 1 bit cannot hold
    EXPECT_THROW(writeDib(image), std::invalid_argument);
    image.BitCount = 16;
    EXPECT_THROW(writeDib(image), std::invalid_argument);
}

TEST(BmpFiles, IndexedPixelsStoreTheFirstEntryOfTheirColour)
{
    DibImage image;
    image.Width = 4;
    image.Height = 1;
    image.BitCount = 8;
    image.ColorTable = {clYellow, clNavy, clYellow, clRed};
    image.Pixels = {clRed, clNavy, clYellow, clRed};
    const std::vector<uint8_t> written = writeDib(image);
    // Pixels start after the 40-byte header and the 4 * 4 table bytes, at offset 56. Yellow
    // appears at indices 0 and 2 and is written as 0, giving 3, 1, 0, 3 with no padding, since the
    // row is already four bytes.
    const size_t rowAt = 40 + 4 * image.ColorTable.size();
    EXPECT_EQ(std::vector<uint8_t>(written.begin() + rowAt, written.end()), (std::vector<uint8_t>{3, 1, 0, 3}));
}

// ---- Waves ----

const Bytes pcmFormat = Bytes().u16(1).u16(1).u32(22050).u32(22050).u16(1).u16(8);

TEST(WaveReading, ReadsFormatAndSamples)
{
    // A 3-byte data chunk is followed at once by the next chunk header, with no pad byte. The LIST
    // chunk is skipped, and a fmt chunk that comes after the data is still found.
    const Bytes odd = Bytes().text("RIFF").u32(0).text("WAVE")
        .text("data").u32(3).u8(1).u8(2).u8(3)   // odd body, then the next header at once
        .text("LIST").u32(2).u8(9).u8(9)         // skipped
        .text("fmt ").u32(16).add(pcmFormat);
    WaveData wave = readWave(odd.data);
    EXPECT_EQ(wave.Samples, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(wave.Format, pcmFormat.data);

    // After the format, a chunk tag of zero ends the reading, so the data chunk that follows is
    // ignored and the samples stay empty.
    const Bytes stopped = Bytes().text("RIFF").u32(0).text("WAVE").text("fmt ").u32(16).add(pcmFormat)
        .u32(0).u32(4).text("data").u32(2).u8(1).u8(2); // a zero tag ends the chunks
    wave = readWave(stopped.data);
    EXPECT_EQ(wave.Format, pcmFormat.data);
    EXPECT_TRUE(wave.Samples.empty());
}

TEST(WaveReading, RejectsBadData)
{
    const std::vector<std::pair<const char*, Bytes>> cases = {
        {"not RIFF", Bytes().text("RIFX").u32(4).text("WAVE")},
        {"not WAVE", Bytes().text("RIFF").u32(4).text("AVI ")},
        {"cut short", Bytes().text("RIFF").u32(4).text("WA")},
        {"empty", Bytes()},
        {"chunk longer than the data", Bytes().text("RIFF").u32(0).text("WAVE").text("data").u32(5).u8(1)},
    };
    for (const auto& [what, data] : cases) {
        SCOPED_TRACE(what);
        expectError<EWaveStreamError>([&] { readWave(data.data); }, "Wave is invalid");
    }
}

TEST(WaveWriting, WritesUnpaddedChunksOrNothing)
{
    const WaveData wave{pcmFormat.data, {1, 2, 3}};
    // The RIFF size 39 counts "WAVE" (4), the fmt header (8), the 16 format bytes, the data header
    // (8) and the 3 samples, with no padding after the odd body.
    const Bytes expected = Bytes().text("RIFF").u32(4 + 8 + 16 + 8 + 3).text("WAVE").text("fmt ").u32(16).add(pcmFormat)
        .text("data").u32(3).u8(1).u8(2).u8(3);
    EXPECT_EQ(writeWave(wave), expected.data);
    EXPECT_EQ(readWave(writeWave(wave)), wave);
    // A wave missing either its format or its samples writes no bytes at all.
    EXPECT_TRUE(writeWave(WaveData{pcmFormat.data, {}}).empty());
    EXPECT_TRUE(writeWave(WaveData{{}, {1}}).empty());
}

// ---- Colours ----

TEST(Colours, IdentifiersMapBothWays)
{
    // Colour values keep blue in the high byte and red in the low one, as with clNavy 0x800000.
    // System colours are 0x80000000 plus an index, and clNone is 0x1FFFFFFF.
    const std::vector<std::pair<std::string_view, TColor>> cases = {
        {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000}, {"clOlive", 0x008080},
        {"clNavy", 0x800000}, {"clPurple", 0x800080}, {"clTeal", 0x808000}, {"clGray", 0x808080},
        {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
        {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00}, {"clWhite", 0xFFFFFF},
        {"clScrollBar", 0x80000000}, {"clWindow", 0x80000005}, {"clBtnFace", 0x8000000F},
        {"cl3DDkShadow", 0x80000015}, {"clInfoBk", 0x80000018}, {"clNone", 0x1FFFFFFF},
    };
    for (const auto& [ident, color] : cases) {
        SCOPED_TRACE(ident);
        EXPECT_EQ(identToColor(ident), color);
        EXPECT_EQ(colorToIdent(color), ident);
    }
    // Identifier lookup ignores case. A value without a name, such as 13544827 or system index
    // 0x19, gives no identifier.
    EXPECT_EQ(identToColor("CLWHITE"), clWhite);
    EXPECT_EQ(identToColor("clPink"), std::nullopt);
    EXPECT_EQ(colorToIdent(13544827), std::nullopt);
    EXPECT_EQ(colorToIdent(0x80000019), std::nullopt);
}

// ---- Picture-collection files ----

TEST(CollectionFiles, OneUnnamedItemWithoutPictureByteForByte)
{
    // A default item writes the tag 1 that starts it, then both pattern sizes as 8-bit zeros (tag
    // 2), SystemMemory false (tag 8), Transparent true (tag 9) and TransparentColor as the
    // identifier clBlack (tag 7), and ends with 0. An empty name, zero skips and no picture are
    // not written.
    const Bytes expected = collectionFile(Bytes().u8(1)
                                              .shortString("PatternHeight").u8(2).u8(0)
                                              .shortString("PatternWidth").u8(2).u8(0)
                                              .shortString("SystemMemory").u8(8)
                                              .shortString("Transparent").u8(9)
                                              .shortString("TransparentColor").u8(7).shortString("clBlack")
                                              .u8(0));
    EXPECT_EQ(writePictureCollection({PictureItemRecord{}}), expected.data);
    EXPECT_EQ(readPictureCollection(expected.data), std::vector<PictureItemRecord>{PictureItemRecord{}});
}

TEST(CollectionFiles, EveryPropertyRoundTrips)
{
    DibImage image;
    image.Width = 2;
    image.Height = 1;
    image.BitCount = 24;
    image.Pixels = {clRed, 0x123456};
    const std::vector<uint8_t> bmp = writeBmpFile(image);

    // The three filled items stress the value forms: 70000 needs a 32-bit integer, and 13544827
    // has no identifier. The 300-character name is longer than a one-byte length, clBtnFace is a
    // system colour and clNone has its own identifier. The last is a TDIB picture with no data.
    PictureItemRecord full;
    full.Name = "Boom";
    full.PatternHeight = 64;
    full.PatternWidth = 70000;
    full.SkipHeight = -3;
    full.SkipWidth = 200;
    full.SystemMemory = true;
    full.Transparent = false;
    full.TransparentColor = 13544827;
    full.Picture = makeDibPicture(image);
    PictureItemRecord bitmap;
    bitmap.Name = std::string(300, 'x'); // longer than a one-byte length holds
    bitmap.TransparentColor = clBtnFace;
    bitmap.Picture = makeBitmapPicture(bmp);
    PictureItemRecord emptyDib;
    emptyDib.TransparentColor = clNone;
    emptyDib.Picture.Class = PictureClass::TDIB;

    const std::vector<PictureItemRecord> items = {full, bitmap, emptyDib, PictureItemRecord{}};
    const std::vector<uint8_t> file = writePictureCollection(items);
    const std::vector<PictureItemRecord> read = readPictureCollection(file);
    EXPECT_EQ(read, items);
    EXPECT_EQ(read[1].Picture.Decode(), image);
    // Writing what was read reproduces the file byte for byte, and the bitmap-class picture
    // decodes to the image it was built from.
    EXPECT_EQ(writePictureCollection(read), file);
}

// An item holding only the given property (name and encoded value).
Bytes itemWith(std::string_view property, const Bytes& value)
{
    return Bytes().u8(1).shortString(property).add(value).u8(0);
}

TEST(CollectionFiles, ReadEveryValueForm)
{
    struct Case {
        const char* what;
        std::string_view property;
        Bytes value;
        std::function<bool(const PictureItemRecord&)> check;
    };
    // Value tags used below: 2, 3 and 4 are 8-, 16- and 32-bit signed integers, 6 a short string,
    // 12 a string with a 32-bit length, 7 an identifier, and 8 and 9 false and true. So 0xFE reads
    // as -2 and 0x8000 as -32768, and property names match in any case.
    const std::vector<Case> cases = {
        {"8-bit integer", "PatternWidth", Bytes().u8(2).u8(0xFE), [](auto& i) { return i.PatternWidth == -2; }},
        {"16-bit integer", "PatternWidth", Bytes().u8(3).u16(0x8000), [](auto& i) { return i.PatternWidth == -32768; }},
        {"32-bit integer", "PatternWidth", Bytes().u8(4).u32(100000), [](auto& i) { return i.PatternWidth == 100000; }},
        {"32-bit integer for a small value", "SkipHeight", Bytes().u8(4).u32(5), [](auto& i) { return i.SkipHeight == 5; }},
        {"16-bit integer", "SkipWidth", Bytes().u8(3).u16(300), [](auto& i) { return i.SkipWidth == 300; }},
        {"16-bit integer", "PatternHeight", Bytes().u8(3).u16(64), [](auto& i) { return i.PatternHeight == 64; }},
        {"false", "Transparent", Bytes().u8(8), [](auto& i) { return !i.Transparent; }},
        {"true", "SystemMemory", Bytes().u8(9), [](auto& i) { return i.SystemMemory; }},
        {"string", "Name", Bytes().u8(6).shortString("bp"), [](auto& i) { return i.Name == "bp"; }},
        {"long string", "Name", Bytes().u8(12).u32(2).text("bp"), [](auto& i) { return i.Name == "bp"; }},
        {"colour identifier", "TransparentColor", Bytes().u8(7).shortString("clWhite"),
         [](auto& i) { return i.TransparentColor == clWhite; }},
        {"colour identifier in other case", "TransparentColor", Bytes().u8(7).shortString("CLRED"),
         [](auto& i) { return i.TransparentColor == clRed; }},
        {"system colour identifier", "TransparentColor", Bytes().u8(7).shortString("clInfoBk"),
         [](auto& i) { return i.TransparentColor == clInfoBk; }},
        {"colour as 32-bit integer", "TransparentColor", Bytes().u8(4).u32(7751728),
         [](auto& i) { return i.TransparentColor == 7751728u; }},
        {"colour as 16-bit integer", "TransparentColor", Bytes().u8(3).u16(0x00FF),
         [](auto& i) { return i.TransparentColor == clRed; }},
        {"colour as 8-bit integer", "TransparentColor", Bytes().u8(2).u8(5), [](auto& i) { return i.TransparentColor == 5u; }},
        {"property name in other case", "patternwidth", Bytes().u8(2).u8(9), [](auto& i) { return i.PatternWidth == 9; }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const std::vector<PictureItemRecord> items = readPictureCollection(collectionFile(itemWith(test.property, test.value)).data);
        // ASSERT stops the case before items[0] is read from an empty result.
        ASSERT_EQ(items.size(), 1u);
        EXPECT_TRUE(test.check(items[0]));
    }
}

TEST(CollectionFiles, WriteTheSmallestIntegerTag)
{
    // The narrowest tag that holds the value is chosen: -128 to 127 takes tag 2, -32768 to 32767
    // tag 3 and anything else tag 4. For example, -129 is written as the 16-bit 0xFF7F.
    const std::vector<std::pair<int32_t, Bytes>> cases = {
        {0, Bytes().u8(2).u8(0)},
        {127, Bytes().u8(2).u8(127)},
        {-128, Bytes().u8(2).u8(0x80)},
        {128, Bytes().u8(3).u16(128)},
        {-129, Bytes().u8(3).u16(0xFF7F)},
        {32767, Bytes().u8(3).u16(0x7FFF)},
        {32768, Bytes().u8(4).u32(32768)},
        {-32769, Bytes().u8(4).u32(0xFFFF7FFF)},
        {INT32_MIN, Bytes().u8(4).u32(0x80000000)},
    };
    for (const auto& [value, encoded] : cases) {
        SCOPED_TRACE(value);
        PictureItemRecord item;
        item.PatternHeight = value;
        const std::vector<uint8_t> file = writePictureCollection({item});
        const Bytes expected = Bytes().shortString("PatternHeight").add(encoded).shortString("PatternWidth");
        // The value must be followed directly by the next property name, which proves no wider
        // encoding was written.
        EXPECT_NE(std::search(file.begin(), file.end(), expected.data.begin(), expected.data.end()), file.end());
        EXPECT_EQ(readPictureCollection(file)[0].PatternHeight, value);
    }
}

TEST(CollectionFiles, WriteNamedColoursAsIdentifiersAndOthersAsIntegers)
{
    // A colour with an identifier is written as that identifier (0x80 is clMaroon). Others are
    // written as integers of the narrowest tag: 0x7F fits 8 bits, while 0x80000100 needs 32. The
    // trailing 0 shows TransparentColor is the item's last property.
    const std::vector<std::pair<TColor, Bytes>> cases = {
        {clWhite, Bytes().u8(7).shortString("clWhite")},
        {clBtnFace, Bytes().u8(7).shortString("clBtnFace")},
        {clNone, Bytes().u8(7).shortString("clNone")},
        {13544827, Bytes().u8(4).u32(13544827)},
        {0x80, Bytes().u8(7).shortString("clMaroon")},
        {0x7F, Bytes().u8(2).u8(0x7F)},
        {0x80000100, Bytes().u8(4).u32(0x80000100)},
    };
    for (const auto& [color, encoded] : cases) {
        SCOPED_TRACE(color);
        PictureItemRecord item;
        item.TransparentColor = color;
        const std::vector<uint8_t> file = writePictureCollection({item});
        const Bytes expected = Bytes().shortString("TransparentColor").add(encoded).u8(0);
        EXPECT_NE(std::search(file.begin(), file.end(), expected.data.begin(), expected.data.end()), file.end());
        EXPECT_EQ(readPictureCollection(file)[0].TransparentColor, color);
    }
}

TEST(CollectionFiles, ReadAnyResourceNameAndIgnoreTheLength)
{
    // The resource header (0xFF, type 10, a zero-terminated name, a 16-bit word and a 32-bit
    // length) is followed by the TPF0 stream. Neither the name "OTHER" nor the length 12345 is
    // checked. The stream's List holds an empty collection (tag 14, then 0), so no items result.
    Bytes file = Bytes().u8(0xFF).u16(10).text("OTHER").u8(0).u16(0).u32(12345);
    file.add(Bytes().text("TPF0").shortString("AnyClass").shortString("Obj").shortString("List").u8(14).u8(0).u8(0).u8(0));
    EXPECT_TRUE(readPictureCollection(file.data).empty());
}

TEST(CollectionFiles, RejectBadFiles)
{
    const Bytes good = collectionFile(itemWith("PatternWidth", Bytes().u8(2).u8(1)));
    Bytes truncated = good;
    truncated.data.resize(truncated.data.size() - 4);
    Bytes longName = Bytes().u8(0xFF).u16(10);
    // The resource name here is 80 characters before its terminating zero, and the reader refuses
    // it.
    longName.text(std::string(80, 'N')).u8(0).u16(0x1030).u32(0).text("TPF0");

    struct Case {
        const char* what;
        Bytes data;
        std::string message;
    };
    // Every case raises EReadError: the header and stream shape give "Invalid stream format", and
    // names outside the known properties give "Property does not exist". Values of the wrong form
    // give "Invalid property value", and data ending early gives "Stream read error".
    const std::vector<Case> cases = {
        {"empty file", Bytes(), "Invalid stream format"},
        {"first byte not 0xFF", Bytes().u8(0xFE).u16(10).text("X").u8(0).u16(0).u32(0).text("TPF0"), "Invalid stream format"},
        {"resource type not 10", Bytes().u8(0xFF).u16(11).text("X").u8(0).u16(0).u32(0).text("TPF0"), "Invalid stream format"},
        {"resource name without end in the header", longName, "Invalid stream format"},
        {"header cut short", Bytes().u8(0xFF).u16(10).text("X").u8(0).u16(0), "Invalid stream format"},
        {"no TPF0 signature", resourceFile(Bytes().text("TPF1").shortString("C").shortString("").u8(0).u8(0)),
         "Invalid stream format"},
        {"child components", resourceFile(Bytes().text("TPF0").shortString("C").shortString("").u8(0).u8(1)),
         "Invalid stream format"},
        {"unknown component property", resourceFile(Bytes().text("TPF0").shortString("C").shortString("")
                                                         .shortString("Items").u8(14).u8(0).u8(0).u8(0)),
         "Property does not exist"},
        {"unknown item property", collectionFile(itemWith("Opacity", Bytes().u8(2).u8(1))), "Property does not exist"},
        {"data cut short", truncated, "Stream read error"},
        {"List not a collection", resourceFile(Bytes().text("TPF0").shortString("C").shortString("")
                                                   .shortString("List").u8(2).u8(0).u8(0).u8(0)),
         "Invalid property value"},
        {"item without start tag", collectionFile(Bytes().u8(2)), "Invalid property value"},
        {"integer given as string", collectionFile(itemWith("PatternWidth", Bytes().u8(6).shortString("1"))),
         "Invalid property value"},
        {"boolean given as integer", collectionFile(itemWith("Transparent", Bytes().u8(2).u8(1))), "Invalid property value"},
        {"unknown colour identifier", collectionFile(itemWith("TransparentColor", Bytes().u8(7).shortString("clPink"))),
         "Invalid property value"},
        {"unknown picture class", collectionFile(itemWith("Picture.Data", Bytes().u8(10).u32(5).shortString("TPNG"))),
         "Invalid property value"},
        {"binary longer than the file", collectionFile(itemWith("Picture.Data", Bytes().u8(10).u32(1000).shortString("TDIB"))),
         "Stream read error"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        expectError<EReadError>([&] { readPictureCollection(test.data.data); }, test.message);
    }
}

TEST(CollectionFiles, BadPictureDataIsABitmapError)
{
    // The picture data stops after the header size and the width, so the DIB reader inside the
    // collection reader raises EDIBError rather than EReadError.
    const Bytes picture = Bytes().shortString("TDIB").u32(40).u32(1);
    const Bytes file = collectionFile(itemWith("Picture.Data", Bytes().u8(10).u32(static_cast<uint32_t>(picture.data.size())).add(picture)));
    expectError<EDIBError>([&] { readPictureCollection(file.data); }, "DIB is invalid");
}

// Items as few bytes as the format allows: the start tag and the end of the item's properties.
Bytes emptyItems(size_t count)
{
    Bytes items;
    // Each empty item is two bytes: the start tag 1 and the 0 that ends its properties.
    items.data.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        items.u8(1).u8(0);
    }
    return items;
}

TEST(CollectionFiles, TheNumberOfItemsIsLimited)
{
    // Exactly MaxCollectionItems items are read, while one more, or ten million, is refused before
    // they are all built.
    EXPECT_EQ(readPictureCollection(collectionFile(emptyItems(MaxCollectionItems)).data).size(), MaxCollectionItems);
    expectError<EReadError>([] { readPictureCollection(collectionFile(emptyItems(MaxCollectionItems + 1)).data); },
                            "Invalid property value");
    // Ten million empty items in 20 MB took 4 GB before the limit; now the count stops them.
    expectError<EReadError>([] { readPictureCollection(collectionFile(emptyItems(10'000'000)).data); },
                            "Invalid property value");
}

TEST(CollectionFiles, ThePicturesTogetherHaveAPixelBudget)
{
    // Pictures of the largest size, each as short as its RLE data can be.
    const int32_t height = MaxPicturePixels / MaxPictureSide;
    Bytes picture = Bytes().shortString("TDIB").add(blankRle8(MaxPictureSide, height, rleBytesFor(MaxPicturePixels)));
    const Bytes item = itemWith("Picture.Data", Bytes().u8(10).u32(static_cast<uint32_t>(picture.data.size())).add(picture));
    // Each item holds a picture of MaxPictureSide by MaxPicturePixels / MaxPictureSide pixels, so
    // `fitting` is how many such pictures the collection budget allows.
    const int64_t fitting = MaxCollectionPixels / MaxPicturePixels;
    Bytes items;
    for (int64_t i = 0; i < fitting; ++i) {
        items.add(item);
    }
    EXPECT_EQ(readPictureCollection(collectionFile(items).data).size(), static_cast<size_t>(fitting));

    const Bytes onePixel = Bytes().shortString("TDIB").add(infoHeader(1, 1, 24)).u32(0);
    items.add(itemWith("Picture.Data", Bytes().u8(10).u32(static_cast<uint32_t>(onePixel.data.size())).add(onePixel)));
    // One more 1 x 1 picture on top of the fitting ones is refused as a DIB error.
    expectError<EDIBError>([&] { readPictureCollection(collectionFile(items).data); }, "DIB is invalid");
}

TEST(PictureData, KeepsTheStoredBytes)
{
    // An 8-bit picture with trailing bytes and nonzero resolutions: written back exactly as read.
    const Bytes dib = Bytes().u32(40).u32(1).u32(1).u16(1).u16(8).u32(0).u32(4).u32(2835).u32(2835).u32(1).u32(0)
        .u32(0x00FF0000).u8(0).u8(0xAA).u16(0xBBBB).u8(0xCC);
    // The header declares an image size of 4, resolutions of 2835 and one colour, white with red
    // 0xFF, so it decodes as clRed. The pixel row 0, 0xAA, 0xBB, 0xBB is followed by an extra
    // 0xCC, and all of these bytes are written back unchanged. Width, height and bit count are
    // read without decoding.
    const Bytes stored = Bytes().shortString("TDIB").add(dib);
    const PictureData picture = readPictureData(stored.data);
    EXPECT_EQ(picture.Class, PictureClass::TDIB);
    EXPECT_EQ(picture.Decode().Pixels, std::vector<TColor>{clRed});
    EXPECT_EQ(picture.Width, 1);
    EXPECT_EQ(picture.Height, 1);
    EXPECT_EQ(picture.BitCount, 8);
    EXPECT_EQ(writePictureData(picture), stored.data);

    const Bytes emptyDib = Bytes().shortString("TDIB");
    // A TDIB class name with no bytes after it is an empty picture. No bytes at all give class
    // None, and a default PictureData writes nothing.
    EXPECT_TRUE(readPictureData(emptyDib.data).Empty());
    EXPECT_TRUE(readPictureData(emptyDib.data).Decode().Empty());
    EXPECT_EQ(readPictureData({}).Class, PictureClass::None);
    EXPECT_TRUE(writePictureData(PictureData{}).empty());
}

} // namespace
