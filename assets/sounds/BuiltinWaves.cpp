/*
 * Builds each built-in wave from a fixed table, where every entry gives a sample rate, a sample
 * width, a data size in bytes and a maker that produces the signal. makeBuiltinWaves turns each
 * byte count into a sample count, calls the maker for that many samples, and pairs a PCM format
 * block with the quantised samples. Speech makers load their recording only when called, and
 * rethrow any failure as VoiceError prefixed with the recording's path.
 */
#include "BuiltinWaves.h"

#include "Effects.h"
#include "Music.h"
#include "Voices.h"

#include "engine/FormatsBytes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace sound {

namespace {

using Maker = std::function<Signal(size_t sampleCount, double rate)>;

struct Item {
    int rate;
    int bits;
    size_t dataBytes;
    Maker make;
};

// The standard 16-byte PCM format block for one channel.
std::vector<uint8_t> pcmFormat(int rate, int bits)
{
    // Bytes per sample frame, one channel: 1 for 8-bit, 2 for 16-bit, so the byte rate below is,
    // for example, 22050 * 1 = 22050 or 44100 * 2 = 88200.
    const auto blockAlign = static_cast<uint16_t>(bits / 8);
    ByteWriter format;
    format.u16(1); // PCM
    format.u16(1); // mono
    format.u32(static_cast<uint32_t>(rate));
    format.u32(static_cast<uint32_t>(rate) * blockAlign);
    format.u16(blockAlign);
    format.u16(static_cast<uint16_t>(bits));
    return std::move(format.bytes());
}

// 8-bit samples are unsigned with silence at 128; 16-bit ones signed little-endian.
std::vector<uint8_t> quantise(const Signal& signal, int bits)
{
    ByteWriter samples;
    for (double x : signal) {
        const double clamped = std::clamp(x, -1.0, 1.0);
        if (bits == 8) {
            // Maps -1 to 1, 0 to 128 and 1 to 255; clamping first keeps the sum inside a byte.
            samples.u8(static_cast<uint8_t>(128 + std::lround(clamped * 127.0)));
        } else {
            // Going through int16_t keeps negative samples as two's-complement bits, e.g. -1.0 ->
            // -32767 -> 0x8001.
            samples.u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767.0))));
        }
    }
    return std::move(samples.bytes());
}

Maker speech(const std::filesystem::path& recording)
{
    // The path is captured by value so the maker stays usable after `recording` is gone.
    return [recording](size_t sampleCount, double rate) {
        try {
            return fitSpeech(loadRecording(recording), sampleCount, rate);
        } catch (const std::exception& error) {
            throw VoiceError(recording.string() + ": " + error.what());
        }
    };
}

} // namespace

std::vector<WaveData> makeBuiltinWaves(const std::filesystem::path& voicesFolder)
{
    const std::array<Item, 15> items{{
        {22050, 8, 518744, makeMusic},
        {11025, 8, 13095, speech(voicesFolder / "taunt-1.wav")},
        {44100, 16, 123182, speech(voicesFolder / "taunt-2.wav")},
        {22050, 8, 13018, speech(voicesFolder / "taunt-3.wav")},
        {22050, 8, 17535, speech(voicesFolder / "taunt-4.wav")},
        {22050, 8, 1624, gunShot},
        {22050, 8, 28864, explosion},
        {11025, 8, 26681, speech(voicesFolder / "winner-1.wav")},
        {11025, 8, 12321, speech(voicesFolder / "winner-2.wav")},
        {22050, 8, 16272, healthChime},   // "Health"
        {22050, 8, 29493, laugh},         // "Laugh"
        {22050, 8, 470, menuClick},       // "menu"
        {22050, 8, 29493, laugh},         // "brona": the same samples as "Laugh"
        {22050, 8, 33088, countdownBeep}, // "end"
        {11025, 16, 17368, rocketLaunch}, // "Rocket"
    }};

    std::vector<WaveData> waves;
    for (const Item& item : items) {
        // Example: 123182 bytes at 16 bits gives 61591 samples.
        const size_t sampleCount = item.dataBytes / static_cast<size_t>(item.bits / 8);
        const Signal signal = item.make(sampleCount, item.rate);
        waves.push_back({pcmFormat(item.rate, item.bits), quantise(signal, item.bits)});
    }
    return waves;
}

} // namespace sound
