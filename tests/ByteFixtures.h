#pragma once
// Byte fixtures for the readers of the game's files: little-endian values, and the pieces of a
// picture-collection file put together the way other programs write them.
#include <cstdint>
#include <string_view>
#include <vector>

class Bytes {
public:
    Bytes& u8(uint8_t v)
    {
        data.push_back(v);
        return *this;
    }
    Bytes& u16(uint16_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
    Bytes& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
    Bytes& text(std::string_view s)
    {
        data.insert(data.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& shortString(std::string_view s) { return u8(static_cast<uint8_t>(s.size())).text(s); }
    Bytes& add(const std::vector<uint8_t>& more)
    {
        data.insert(data.end(), more.begin(), more.end());
        return *this;
    }
    Bytes& add(const Bytes& more) { return add(more.data); }

    // Properties of a picture-collection file's stream, each with the value tag a writer chose.
    Bytes& int8(std::string_view property, int8_t v) { return shortString(property).u8(2).u8(static_cast<uint8_t>(v)); }
    Bytes& int16(std::string_view property, int16_t v) { return shortString(property).u8(3).u16(static_cast<uint16_t>(v)); }
    Bytes& int32(std::string_view property, int32_t v) { return shortString(property).u8(4).u32(static_cast<uint32_t>(v)); }
    Bytes& string(std::string_view property, std::string_view v) { return shortString(property).u8(6).shortString(v); }
    Bytes& ident(std::string_view property, std::string_view v) { return shortString(property).u8(7).shortString(v); }
    Bytes& boolean(std::string_view property, bool v) { return shortString(property).u8(v ? 9 : 8); }
    Bytes& binary(std::string_view property, const Bytes& v)
    {
        return shortString(property).u8(10).u32(static_cast<uint32_t>(v.data.size())).add(v);
    }

    std::vector<uint8_t> data;
};

// The resource header, then the component data.
inline Bytes resourceFile(const Bytes& componentData)
{
    return Bytes().u8(0xFF).u16(10).text("KORVANEPICTURECOLLECTION").u8(0).u16(0x1030)
        .u32(static_cast<uint32_t>(componentData.data.size())).add(componentData);
}

// A whole file whose list holds `items` (each an item's bytes from tag 1 to its closing 0).
inline Bytes collectionFile(const Bytes& items)
{
    return resourceFile(Bytes().text("TPF0").shortString("TPictureCollectionComponent").shortString("")
                            .shortString("List").u8(14).add(items).u8(0).u8(0).u8(0));
}
