#pragma once
// Picture data (the stored form of one picture) and the picture-collection file, in which a whole
// picture list is saved: the skin files and the game's built-in lists.
#include "FormatsColors.h"
#include "FormatsDib.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

enum class PictureClass { None, TDIB, TBitmap };

// A picture as stored. `Data` is the picture class's own data exactly as it was stored, and is
// what gets written back, so a picture survives loading and saving byte for byte. Beside it only
// the picture's size and depth are kept: the pixels are decoded from `Data` when they are wanted
// (the display surfaces, the skin editor), so a loaded picture list holds each picture once, as
// stored, and not a second time as 32-bit colours. Build one with readPictureData,
// makeDibPicture or makeBitmapPicture so that `Data` is known to decode and the size agrees.
struct PictureData {
    PictureClass Class = PictureClass::None;
    std::vector<uint8_t> Data; // TDIB: a bitmap without file header; TBitmap: a byte count, then a BMP file
    int32_t Width = 0;
    int32_t Height = 0;
    uint16_t BitCount = 0;

    bool Empty() const { return Width == 0 || Height == 0; }
    // `Data` decoded; an empty image for no picture.
    DibImage Decode() const;
    friend bool operator==(const PictureData&, const PictureData&) = default;
};

// Reads a stored picture: the class name ("TDIB" or "TBitmap") as a length-prefixed string, then
// that class's data. No bytes at all mean no picture. Throws EDIBError for bad bitmap data and
// EReadError "Invalid property value" for an unknown class.
PictureData readPictureData(std::span<const uint8_t> data);
// The stored form of a picture; no bytes for no picture.
std::vector<uint8_t> writePictureData(const PictureData& picture);

// A TDIB picture of `image` (see writeDib for what can be written).
PictureData makeDibPicture(const DibImage& image);
// A TBitmap picture holding a BMP file exactly as it was loaded. Throws EDIBError when the file
// is not a readable bitmap.
PictureData makeBitmapPicture(std::span<const uint8_t> bmpFile);

// One item of a picture list as stored. A property missing from a file keeps the default here.
struct PictureItemRecord {
    std::string Name; // as stored: the file's 8-bit text, unconverted
    int32_t PatternHeight = 0;
    int32_t PatternWidth = 0;
    int32_t SkipHeight = 0;
    int32_t SkipWidth = 0;
    bool SystemMemory = false;
    bool Transparent = true;
    TColor TransparentColor = clBlack;
    PictureData Picture;
    friend bool operator==(const PictureItemRecord&, const PictureItemRecord&) = default;
};

// A collection's memory budget, whatever its file declares. A skin replaces one of the game's
// lists, the largest of which has 10 items, so a hundred times that is generous; its pictures
// together may hold four pictures of the largest size (64 MiB once decoded, so the four skins a
// game can load stay within 256 MiB). A file holding that many pixels as 32-bit colours is
// 64 MiB, the largest skin file read.
inline constexpr size_t MaxCollectionItems = 1024;
inline constexpr int64_t MaxCollectionPixels = 4 * MaxPicturePixels;
inline constexpr uint64_t MaxCollectionFileBytes = uint64_t{64} << 20;

// Reads a picture-collection file: the resource header, then the property stream of the one
// component whose `List` holds the items. Throws EReadError ("Invalid stream format", "Property
// does not exist", "Invalid property value" also for more than MaxCollectionItems items, "Stream
// read error" for data that ends too early) and EDIBError for bad picture data, a picture past
// the size limit of readDib, or pictures holding more than MaxCollectionPixels together.
std::vector<PictureItemRecord> readPictureCollection(std::span<const uint8_t> file);

// Writes a picture-collection file holding `items` in order.
std::vector<uint8_t> writePictureCollection(const std::vector<PictureItemRecord>& items);
