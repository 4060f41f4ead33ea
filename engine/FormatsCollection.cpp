/*
 * Reads and writes picture-collection files. Reading, skipResourceHeader finds the zero that ends
 * the resource name and skips six more bytes. readComponentData then checks the stream signature
 * and reads property name and tagged value pairs, where only List is accepted. readList builds one
 * PictureItemRecord per item, and each Picture.Data value goes through readPictureData, which
 * decodes it once in pictureOf to check it and learn its size. Writing mirrors this order:
 * writePictureCollection emits the header with a zero length, then the stream, then patches in the
 * stream's length.
 */
#include "FormatsCollection.h"

#include "Errors.h"
#include "FormatsBytes.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

// Each failure throws and never returns, so a ByteReader given one stops at the first shortfall,
// and a switch default that calls one needs no return after it.
[[noreturn]] void invalidStreamFormat()
{
    throw EReadError("Invalid stream format");
}

[[noreturn]] void streamReadError()
{
    throw EReadError("Stream read error");
}

[[noreturn]] void invalidPropertyValue()
{
    throw EReadError("Invalid property value");
}

[[noreturn]] void dibInvalid()
{
    throw EDIBError("DIB is invalid");
}

[[noreturn]] void propertyDoesNotExist()
{
    throw EReadError("Property does not exist");
}

// The class name stored in front of a picture's data; readPictureData compares it exactly, with
// case, unlike property names.
constexpr std::string_view dibClassName = "TDIB";
constexpr std::string_view bitmapClassName = "TBitmap";

// The resource header in front of the component data.
constexpr uint8_t resourceMarker = 0xFF;
constexpr uint16_t dataResourceType = 10;
constexpr uint16_t resourceFlags = 0x1030;
constexpr std::string_view resourceName = "KORVANEPICTURECOLLECTION";
// The zero ending the name must lie in the first 79 bytes. After the marker and type that leaves
// room for a name of at most 75 bytes.
constexpr size_t resourceHeaderReadLimit = 79;
constexpr size_t resourceHeaderAfterName = 6; // flags and the component data's length

// The property stream of the component data.
constexpr std::string_view signature = "TPF0";
constexpr std::string_view rootClassName = "TPictureCollectionComponent";

// The byte in front of each property value that says how it is stored. The numbers have gaps, and
// any tag not listed here is refused with "Invalid property value".
enum ValueTag : uint8_t {
    tagEnd = 0,
    tagItem = 1,
    tagInt8 = 2,
    tagInt16 = 3,
    tagInt32 = 4,
    tagString = 6,
    tagIdent = 7,
    tagFalse = 8,
    tagTrue = 9,
    tagBinary = 10,
    tagLongString = 12,
    tagCollection = 14,
};

// One length byte, then that many bytes. A zero length gives an empty string, which the loops
// below take as the end of a property list.
std::string readShortString(ByteReader& in)
{
    return in.text(in.u8());
}

// The value is sign-extended, so tagInt8 followed by 0xFF reads as -1.
int32_t readInteger(ByteReader& in)
{
    switch (in.u8()) {
    case tagInt8: return in.i8();
    case tagInt16: return in.i16();
    case tagInt32: return in.i32();
    default: invalidPropertyValue();
    }
}

bool readBoolean(ByteReader& in)
{
    switch (in.u8()) {
    case tagFalse: return false;
    case tagTrue: return true;
    default: invalidPropertyValue();
    }
}

std::string readString(ByteReader& in)
{
    switch (in.u8()) {
    case tagString: return in.text(in.u8());
    case tagLongString: return in.text(in.u32());
    default: invalidPropertyValue();
    }
}

// Integers are sign-extended before the cast: tagInt8 with 0xFF gives 0xFFFFFFFF. Identifiers are
// looked up in the named-colour table, ignoring case.
TColor readColor(ByteReader& in)
{
    switch (in.u8()) {
    case tagInt8: return static_cast<TColor>(in.i8());
    case tagInt16: return static_cast<TColor>(in.i16());
    case tagInt32: return static_cast<TColor>(in.i32());
    case tagIdent:
        if (const auto color = identToColor(readShortString(in))) {
            return *color;
        }
        invalidPropertyValue();
    default: invalidPropertyValue();
    }
}

// The returned span points into the input and is not a copy. A u32 length larger than what remains
// throws "Stream read error" through this reader's failure.
ByteSpan readBinary(ByteReader& in)
{
    if (in.u8() != tagBinary) {
        invalidPropertyValue();
    }
    return in.bytes(in.u32());
}

// Property names match ignoring ASCII case, and any other name is refused. A property given twice
// keeps its last value, and Picture.Data is decoded as soon as it is read.
void readItemProperty(ByteReader& in, std::string_view property, PictureItemRecord& item)
{
    const auto is = [&](std::string_view name) { return equalIgnoringAsciiCase(property, name); };
    if (is("Name")) {
        item.Name = readString(in);
    } else if (is("PatternHeight")) {
        item.PatternHeight = readInteger(in);
    } else if (is("PatternWidth")) {
        item.PatternWidth = readInteger(in);
    } else if (is("Picture.Data")) {
        item.Picture = readPictureData(readBinary(in));
    } else if (is("SkipHeight")) {
        item.SkipHeight = readInteger(in);
    } else if (is("SkipWidth")) {
        item.SkipWidth = readInteger(in);
    } else if (is("SystemMemory")) {
        item.SystemMemory = readBoolean(in);
    } else if (is("Transparent")) {
        item.Transparent = readBoolean(in);
    } else if (is("TransparentColor")) {
        item.TransparentColor = readColor(in);
    } else {
        propertyDoesNotExist();
    }
}

// Layout: tagCollection, then for each item tagItem and its properties up to an empty name, and
// tagEnd after the last item.
std::vector<PictureItemRecord> readList(ByteReader& in)
{
    if (in.u8() != tagCollection) {
        invalidPropertyValue();
    }
    // The budget is checked as the items come, so that a file of millions of empty items or of
    // many large pictures is refused before it takes the memory it asks for.
    std::vector<PictureItemRecord> items;
    int64_t pixels = 0;
    for (uint8_t tag = in.u8(); tag != tagEnd; tag = in.u8()) {
        // The size check runs when the next item starts. With 1024 items already kept, another
        // tagItem is refused, so at most MaxCollectionItems are ever held.
        if (tag != tagItem || items.size() == MaxCollectionItems) {
            invalidPropertyValue();
        }
        PictureItemRecord& item = items.emplace_back();
        for (std::string property = readShortString(in); !property.empty(); property = readShortString(in)) {
            readItemProperty(in, property, item);
        }
        // Widened to 64 bits before multiplying, so two int32 sides cannot overflow. Each picture
        // has already passed readDib's own size limit. The running total is checked after every
        // item, so the item that crosses the budget throws.
        pixels += int64_t{item.Picture.Width} * item.Picture.Height;
        if (pixels > MaxCollectionPixels) {
            dibInvalid();
        }
    }
    return items;
}

std::vector<PictureItemRecord> readComponentData(ByteSpan data)
{
    ByteReader in(data, streamReadError);
    // The length test comes first so that data shorter than the signature is reported as "Invalid
    // stream format", not as "Stream read error".
    if (in.remaining() < signature.size() || in.text(signature.size()) != signature) {
        invalidStreamFormat();
    }
    // Neither name is checked, so any root class is accepted.
    readShortString(in); // class name
    readShortString(in); // object name

    std::vector<PictureItemRecord> items;
    for (std::string property = readShortString(in); !property.empty(); property = readShortString(in)) {
        if (!equalIgnoringAsciiCase(property, "List")) {
            propertyDoesNotExist();
        }
        items = {}; // a later List replaces an earlier one: never hold both
        items = readList(in);
    }
    // Bytes after this final tag are not read and are ignored.
    if (in.u8() != tagEnd) { // the component has no child components
        invalidStreamFormat();
    }
    return items;
}

// Finds where the component data starts after the resource header.
ByteSpan skipResourceHeader(ByteSpan file)
{
    // A file shorter than the limit is searched whole.
    const ByteSpan header = file.first(std::min(file.size(), resourceHeaderReadLimit));
    // The type is little-endian in bytes 1 and 2 and must be 10.
    if (header.size() < 3 || header[0] != resourceMarker || (header[1] | header[2] << 8) != dataResourceType) {
        invalidStreamFormat();
    }
    const auto nameEnd = std::find(header.begin() + 3, header.end(), 0);
    if (nameEnd == header.end()) {
        invalidStreamFormat();
    }
    // Example: a 24-byte name at offsets 3 to 26 has its zero at 27, so data starts at 27 + 1 + 6
    // = 34. The stored length among those six bytes is skipped, not used, so the component data
    // runs to the end of the file.
    const size_t dataStart = static_cast<size_t>(nameEnd - header.begin()) + 1 + resourceHeaderAfterName;
    // Keeps subspan inside the file when the zero lies in the last six bytes. A start equal to the
    // size gives an empty span, which then fails the signature check.
    if (dataStart > file.size()) {
        invalidStreamFormat();
    }
    return file.subspan(dataStart);
}

void writeShortString(ByteWriter& out, std::string_view text)
{
    // Callers pass at most 255 bytes: the fixed names written here, colour identifiers, and
    // writeString's short case.
    out.u8(static_cast<uint8_t>(text.size()));
    out.append(text);
}

void writeInteger(ByteWriter& out, int32_t value)
{
    // Picks the smallest tag that holds the value: 100 is tagInt8 and one byte, 300 is tagInt16
    // with bytes 2C 01, and 70000 is tagInt32. Because readInteger sign-extends, negative values
    // read back unchanged.
    if (value >= std::numeric_limits<int8_t>::min() && value <= std::numeric_limits<int8_t>::max()) {
        out.u8(tagInt8);
        out.u8(static_cast<uint8_t>(value));
    } else if (value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max()) {
        out.u8(tagInt16);
        out.u16(static_cast<uint16_t>(value));
    } else {
        out.u8(tagInt32);
        out.u32(static_cast<uint32_t>(value));
    }
}

// Names too long for a one-byte length are written with a four-byte one, so none is cut short.
void writeString(ByteWriter& out, std::string_view text)
{
    if (text.size() <= std::numeric_limits<uint8_t>::max()) {
        out.u8(tagString);
        writeShortString(out, text);
    } else {
        out.u8(tagLongString);
        out.u32(static_cast<uint32_t>(text.size()));
        out.append(text);
    }
}

void writeBoolean(ByteWriter& out, bool value)
{
    out.u8(value ? tagTrue : tagFalse);
}

// Named colours are written as identifiers and all others as integers. For example, 0x80000020 has
// no name and is written as the int32 -2147483616 with tagInt32, which readColor casts back to
// 0x80000020.
void writeColor(ByteWriter& out, TColor color)
{
    if (const auto ident = colorToIdent(color)) {
        out.u8(tagIdent);
        writeShortString(out, *ident);
    } else {
        writeInteger(out, static_cast<int32_t>(color));
    }
}

// Name, Picture and the two skips are left out when they equal PictureItemRecord's defaults, so
// reading fills them back with the same values. The other properties are always written, and each
// item ends with tagEnd.
void writeItem(ByteWriter& out, const PictureItemRecord& item)
{
    out.u8(tagItem);
    if (!item.Name.empty()) {
        writeShortString(out, "Name");
        writeString(out, item.Name);
    }
    writeShortString(out, "PatternHeight");
    writeInteger(out, item.PatternHeight);
    writeShortString(out, "PatternWidth");
    writeInteger(out, item.PatternWidth);
    if (item.Picture.Class != PictureClass::None) {
        const std::vector<uint8_t> picture = writePictureData(item.Picture);
        writeShortString(out, "Picture.Data");
        // Same layout readBinary expects: the tag, a u32 byte count, then the bytes.
        out.u8(tagBinary);
        out.u32(static_cast<uint32_t>(picture.size()));
        out.append(picture);
    }
    if (item.SkipHeight != 0) {
        writeShortString(out, "SkipHeight");
        writeInteger(out, item.SkipHeight);
    }
    if (item.SkipWidth != 0) {
        writeShortString(out, "SkipWidth");
        writeInteger(out, item.SkipWidth);
    }
    writeShortString(out, "SystemMemory");
    writeBoolean(out, item.SystemMemory);
    writeShortString(out, "Transparent");
    writeBoolean(out, item.Transparent);
    writeShortString(out, "TransparentColor");
    writeColor(out, item.TransparentColor);
    out.u8(tagEnd);
}

// A picture of `data`, decoded once to check it and to learn its size; the pixels are dropped.
PictureData pictureOf(PictureClass pictureClass, std::vector<uint8_t> data)
{
    PictureData picture;
    picture.Class = pictureClass;
    picture.Data = std::move(data);
    // Decode throws on bad data, so a picture that does not decode is never returned. The decoded
    // pixels are freed on return, and only the size and depth are kept.
    const DibImage image = picture.Decode();
    picture.Width = image.Width;
    picture.Height = image.Height;
    picture.BitCount = image.BitCount;
    return picture;
}

} // namespace

DibImage PictureData::Decode() const
{
    switch (Class) {
    // TDIB data is a bitmap without file header, while TBitmap data is a u32 byte count followed
    // by a BMP file.
    case PictureClass::TDIB: return readDib(Data);
    case PictureClass::TBitmap: return readBitmapData(Data);
    case PictureClass::None: break;
    }
    return {};
}

PictureData readPictureData(std::span<const uint8_t> data)
{
    // No bytes means no picture, the same as when writeItem leaves Picture.Data out.
    if (data.empty()) {
        return {};
    }
    // Here, running short throws "Invalid property value" rather than "Stream read error".
    ByteReader in(data, invalidPropertyValue);
    const std::string className = readShortString(in);
    // Everything after the class name is kept unchanged as Data, so writePictureData can give back
    // the same bytes.
    std::vector<uint8_t> pictureData(data.begin() + static_cast<std::ptrdiff_t>(in.position()), data.end());
    if (className == dibClassName) {
        return pictureOf(PictureClass::TDIB, std::move(pictureData));
    }
    if (className == bitmapClassName) {
        return pictureOf(PictureClass::TBitmap, std::move(pictureData));
    }
    invalidPropertyValue();
}

std::vector<uint8_t> writePictureData(const PictureData& picture)
{
    if (picture.Class == PictureClass::None) {
        return {};
    }
    ByteWriter out;
    // Class here is TDIB or TBitmap, since None returned above.
    writeShortString(out, picture.Class == PictureClass::TDIB ? dibClassName : bitmapClassName);
    out.append(picture.Data);
    return std::move(out.bytes());
}

PictureData makeDibPicture(const DibImage& image)
{
    return pictureOf(PictureClass::TDIB, writeDib(image));
}

PictureData makeBitmapPicture(std::span<const uint8_t> bmpFile)
{
    readBmpFile(bmpFile); // the file must be a readable bitmap before it is wrapped
    ByteWriter data;
    // The byte count that readBitmapData reads before taking exactly that many bytes as the BMP
    // file. pictureOf then decodes the file a second time, through Decode.
    data.u32(static_cast<uint32_t>(bmpFile.size()));
    data.append(bmpFile);
    return pictureOf(PictureClass::TBitmap, std::move(data.bytes()));
}

std::vector<PictureItemRecord> readPictureCollection(std::span<const uint8_t> file)
{
    // The component data is everything after the header, whatever length the header declares.
    return readComponentData(skipResourceHeader(file));
}

std::vector<uint8_t> writePictureCollection(const std::vector<PictureItemRecord>& items)
{
    ByteWriter out;
    // 1 marker byte, 2 type bytes, the name and its zero, 2 flag bytes and 4 length bytes: the six
    // bytes after the zero are the ones skipResourceHeader skips.
    out.u8(resourceMarker);
    out.u16(dataResourceType);
    out.append(resourceName);
    out.u8(0);
    out.u16(resourceFlags);
    const size_t lengthAt = out.size();
    out.u32(0); // patched below
    const size_t dataStart = out.size();

    out.append(signature);
    writeShortString(out, rootClassName);
    writeShortString(out, ""); // object name
    writeShortString(out, "List");
    out.u8(tagCollection);
    for (const PictureItemRecord& item : items) {
        writeItem(out, item);
    }
    out.u8(tagEnd); // end of the list
    out.u8(tagEnd); // end of the component's properties
    out.u8(tagEnd); // no child components
    // The length counts only the component data, from just after the length field to the end.
    out.patchU32(lengthAt, static_cast<uint32_t>(out.size() - dataStart));
    return std::move(out.bytes());
}
