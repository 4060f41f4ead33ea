#include "Windows1251.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace platform {

namespace {

// The characters of bytes 0x80 to 0xBF; bytes 0xC0 to 0xFF are the Russian alphabet А to я,
// U+0410 to U+044F, in order.
constexpr std::array<char16_t, 64> upperHalf = {
    u'\u0402', u'\u0403', u'\u201A', u'\u0453', u'\u201E', u'\u2026', u'\u2020', u'\u2021', // 0x80
    u'\u20AC', u'\u2030', u'\u0409', u'\u2039', u'\u040A', u'\u040C', u'\u040B', u'\u040F', // 0x88
    u'\u0452', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014', // 0x90
    u'\u0098', u'\u2122', u'\u0459', u'\u203A', u'\u045A', u'\u045C', u'\u045B', u'\u045F', // 0x98
    u'\u00A0', u'\u040E', u'\u045E', u'\u0408', u'\u00A4', u'\u0490', u'\u00A6', u'\u00A7', // 0xA0
    u'\u0401', u'\u00A9', u'\u0404', u'\u00AB', u'\u00AC', u'\u00AD', u'\u00AE', u'\u0407', // 0xA8
    u'\u00B0', u'\u00B1', u'\u0406', u'\u0456', u'\u0491', u'\u00B5', u'\u00B6', u'\u00B7', // 0xB0
    u'\u0451', u'\u2116', u'\u0454', u'\u00BB', u'\u0458', u'\u0405', u'\u0455', u'\u0457', // 0xB8
};
constexpr uint8_t firstLetterByte = 0xC0;
constexpr char32_t firstLetter = 0x0410;
constexpr char32_t lastLetter = 0x044F;

constexpr char32_t malformed = 0xFFFFFFFF;

char32_t characterOf(uint8_t byte)
{
    if (byte < 0x80) {
        return byte;
    }
    if (byte >= firstLetterByte) {
        return firstLetter + (byte - firstLetterByte);
    }
    return upperHalf[byte - 0x80];
}

char byteOf(char32_t character)
{
    if (character < 0x80) {
        return static_cast<char>(character);
    }
    if (character >= firstLetter && character <= lastLetter) {
        return static_cast<char>(firstLetterByte + (character - firstLetter));
    }
    const auto found = std::find(upperHalf.begin(), upperHalf.end(), character);
    return found == upperHalf.end() ? '?' : static_cast<char>(0x80 + (found - upperHalf.begin()));
}

void appendUtf8(std::string& out, char32_t character)
{
    if (character < 0x80) {
        out += static_cast<char>(character);
    } else if (character < 0x800) {
        out += static_cast<char>(0xC0 | character >> 6);
        out += static_cast<char>(0x80 | (character & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | character >> 12);
        out += static_cast<char>(0x80 | (character >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (character & 0x3F));
    }
}

// How a well-formed sequence goes on after its first byte: its length, and the range its second
// byte must lie in (narrower than 0x80-0xBF where that keeps out overlong forms, surrogates and
// characters beyond U+10FFFF). Length 0 marks a byte that cannot start a sequence.
struct Lead {
    int length;
    uint8_t low = 0x80, high = 0xBF;
};

Lead leadOf(uint8_t byte)
{
    if (byte < 0x80) return {1};
    if (byte < 0xC2) return {0};
    if (byte < 0xE0) return {2};
    if (byte == 0xE0) return {3, 0xA0, 0xBF};
    if (byte == 0xED) return {3, 0x80, 0x9F};
    if (byte < 0xF0) return {3};
    if (byte == 0xF0) return {4, 0x90, 0xBF};
    if (byte < 0xF4) return {4};
    if (byte == 0xF4) return {4, 0x80, 0x8F};
    return {0};
}

// Decodes the character at `position` and moves past it. A malformed sequence gives `malformed`
// and is passed over up to the first byte that does not fit it, so it counts once.
char32_t decodeUtf8(std::string_view text, size_t& position)
{
    const auto byteAt = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    const uint8_t first = byteAt(position++);
    const Lead lead = leadOf(first);
    if (lead.length == 0) {
        return malformed;
    }
    if (lead.length == 1) {
        return first;
    }
    char32_t character = first & (0xFF >> (lead.length + 1));
    for (int i = 1; i < lead.length; ++i) {
        const uint8_t low = i == 1 ? lead.low : 0x80;
        const uint8_t high = i == 1 ? lead.high : 0xBF;
        if (position >= text.size() || byteAt(position) < low || byteAt(position) > high) {
            return malformed;
        }
        character = character << 6 | (byteAt(position++) & 0x3F);
    }
    return character;
}

} // namespace

std::string cp1251ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char byte : text) {
        appendUtf8(out, characterOf(static_cast<uint8_t>(byte)));
    }
    return out;
}

std::string utf8ToCp1251(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t position = 0; position < text.size();) {
        const char32_t character = decodeUtf8(text, position);
        out += character == malformed ? '?' : byteOf(character);
    }
    return out;
}

} // namespace platform
