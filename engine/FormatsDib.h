#pragma once
// Bitmaps: the device-independent bitmap kept in picture data (no file header), BMP files, and
// the plain bitmap's stored form (a byte count, then a whole BMP file).
#include "FormatsColors.h"

#include <cstdint>
#include <span>
#include <vector>

// The largest picture the readers accept, whatever a file declares; a larger one is "DIB is
// invalid" before any of its pixels is allocated. The game's largest picture is a 1920 x 64 strip
// of explosion frames and its backgrounds are stretched to 1024 x 768, so 4096 a side and 4 Mi
// pixels (a 2560 x 1600 photograph, or a strip of 64 frames of 64 x 64) leave skin makers plenty
// of room, while one picture never takes more than 16 MiB once decoded.
inline constexpr int32_t MaxPictureSide = 4096;
inline constexpr int64_t MaxPicturePixels = int64_t{4} << 20;

// A decoded bitmap: its size and depth as stored, its colour table, and every pixel as a colour.
struct DibImage {
    int32_t Width = 0;
    int32_t Height = 0; // the number of rows, whichever way they were stored
    uint16_t BitCount = 0;
    std::vector<TColor> ColorTable;
    std::vector<TColor> Pixels; // Width x Height colours, top row first, each row left to right

    bool Empty() const { return Pixels.empty(); }
    TColor Pixel(int32_t x, int32_t y) const { return Pixels[static_cast<size_t>(y) * Width + x]; }
    friend bool operator==(const DibImage&, const DibImage&) = default;
};

// Reads a device-independent bitmap: information header (12 or 40 bytes), colour table, rows.
// No bytes at all give an empty picture. Throws EDIBError for anything else it cannot read,
// and for a picture larger than MaxPictureSide or MaxPicturePixels.
DibImage readDib(std::span<const uint8_t> data);

// Reads a whole BMP file ("BM" file header, then a bitmap as above). Files written by today's
// painting programs are accepted too: their longer headers (52, 56, 108, 124 bytes) and pixels
// placed where the file header's offset says. Throws EDIBError.
DibImage readBmpFile(std::span<const uint8_t> file);

// Reads a plain bitmap's stored form: a 32-bit byte count, then a BMP file of that many bytes.
// No bytes, or a count of 0, give an empty picture. Throws EDIBError.
DibImage readBitmapData(std::span<const uint8_t> data);

// Writes an uncompressed bottom-up bitmap with a 40-byte header. Bit counts 1, 4 and 8 store each
// pixel as the index of its colour in ColorTable (the first entry of that colour); 24 and 32 store
// the colours themselves, and keep a colour table only when the image has one. Only the low 24
// bits of each colour are stored. Throws std::invalid_argument for an image that cannot be written
// that way (another bit count, pixels not matching the size, a colour missing from the table or
// found only past the 2, 16 or 256 entries the bit count can index).
std::vector<uint8_t> writeDib(const DibImage& image);

// writeDib with the 14-byte BMP file header in front.
std::vector<uint8_t> writeBmpFile(const DibImage& image);
