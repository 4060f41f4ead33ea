/*
 * Reads and writes WaveData as RIFF WAVE bytes. readWave reads through a ByteReader that calls
 * waveInvalid on any failure, checks the "RIFF" and "WAVE" start, then walks tag, length and body
 * chunks, keeping only the "fmt " and "data" bodies. writeWave lays those two chunks back out with
 * their lengths.
 */
#include "FormatsWave.h"

#include "Errors.h"
#include "FormatsBytes.h"

#include <string_view>

namespace {

[[noreturn]] void waveInvalid()
{
    throw EWaveStreamError("Wave is invalid");
}

constexpr size_t chunkHeaderSize = 8;
// A tag of four zero bytes ends the chunk walk, the same as running out of data.
constexpr std::string_view noTag("\0\0\0\0", 4);

std::string_view asText(ByteSpan bytes)
{
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

} // namespace

WaveData readWave(std::span<const uint8_t> data)
{
    ByteReader in(data, waveInvalid);
    const ByteSpan riff = in.bytes(4);
    // The declared RIFF size is stepped over and never compared with the data's real length.
    in.skip(4); // size
    if (asText(riff) != "RIFF" || asText(in.bytes(4)) != "WAVE") {
        waveInvalid();
    }

    WaveData wave;
    // Fewer bytes than a chunk header at the end count as the end, like a zero tag.
    while (in.remaining() >= chunkHeaderSize) {
        const std::string_view tag = asText(in.bytes(4));
        const uint32_t length = in.u32();
        if (tag == noTag) {
            break;
        }
        const ByteSpan body = in.bytes(length);
        if (tag == "fmt ") {
            // A later chunk with the same tag replaces the body of an earlier one.
            wave.Format.assign(body.begin(), body.end());
        } else if (tag == "data") {
            wave.Samples.assign(body.begin(), body.end());
        }
    }
    return wave;
}

std::vector<uint8_t> writeWave(const WaveData& wave)
{
    if (wave.Format.empty() || wave.Samples.empty()) {
        return {};
    }
    ByteWriter out;
    out.append(std::string_view("RIFF"));
    // The size counts "WAVE" (4 bytes), both chunk headers (8 bytes each) and both bodies: a
    // 16-byte format and 1000 sample bytes give 4 + 16 + 16 + 1000 = 1036.
    out.u32(static_cast<uint32_t>(4 + 2 * chunkHeaderSize + wave.Format.size() + wave.Samples.size()));
    out.append(std::string_view("WAVE"));
    out.append(std::string_view("fmt "));
    out.u32(static_cast<uint32_t>(wave.Format.size()));
    out.append(wave.Format);
    out.append(std::string_view("data"));
    out.u32(static_cast<uint32_t>(wave.Samples.size()));
    out.append(wave.Samples);
    return std::move(out.bytes());
}
