#pragma once
// Little-endian byte reading and writing shared by the file-format readers and writers.
// A reader never reads past its span: running short calls the format's own failure, which throws.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

using ByteSpan = std::span<const uint8_t>;

class ByteReader {
public:
    using Failure = void (*)(); // must throw

    ByteReader(ByteSpan data, Failure runOut) : data_(data), runOut_(runOut) {}

    size_t position() const { return position_; }
    size_t remaining() const { return data_.size() - position_; }
    bool atEnd() const { return position_ == data_.size(); }

    ByteSpan bytes(size_t count)
    {
        if (count > remaining()) {
            runOut_();
        }
        const ByteSpan result = data_.subspan(position_, count);
        position_ += count;
        return result;
    }
    ByteSpan rest() { return bytes(remaining()); }
    void skip(size_t count) { bytes(count); }

    uint8_t u8() { return bytes(1)[0]; }
    uint16_t u16()
    {
        const ByteSpan b = bytes(2);
        return static_cast<uint16_t>(b[0] | b[1] << 8);
    }
    uint32_t u32()
    {
        const ByteSpan b = bytes(4);
        return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    int8_t i8() { return static_cast<int8_t>(u8()); }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    int32_t i32() { return static_cast<int32_t>(u32()); }

    std::string text(size_t count)
    {
        const ByteSpan b = bytes(count);
        return {b.begin(), b.end()};
    }

private:
    ByteSpan data_;
    Failure runOut_;
    size_t position_ = 0;
};

class ByteWriter {
public:
    std::vector<uint8_t>& bytes() { return bytes_; }
    size_t size() const { return bytes_.size(); }

    void u8(uint8_t value) { bytes_.push_back(value); }
    void u16(uint16_t value)
    {
        u8(static_cast<uint8_t>(value));
        u8(static_cast<uint8_t>(value >> 8));
    }
    void u32(uint32_t value)
    {
        u16(static_cast<uint16_t>(value));
        u16(static_cast<uint16_t>(value >> 16));
    }
    void append(ByteSpan data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    void append(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }

    // Overwrites four bytes written earlier (a length known only afterwards).
    void patchU32(size_t offset, uint32_t value)
    {
        for (int i = 0; i < 4; ++i) {
            bytes_[offset + i] = static_cast<uint8_t>(value >> (8 * i));
        }
    }

private:
    std::vector<uint8_t> bytes_;
};

// Compares two names the way the game's files do: letters A-Z equal a-z, other bytes as they are.
inline bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}
