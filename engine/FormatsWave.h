#pragma once
// Waves as stored: a RIFF WAVE file holding a format block and the samples.
#include <cstdint>
#include <span>
#include <vector>

struct WaveData {
    std::vector<uint8_t> Format;  // the "fmt " chunk's body, kept as it is
    std::vector<uint8_t> Samples; // the "data" chunk's body
    friend bool operator==(const WaveData&, const WaveData&) = default;
};

// Reads "RIFF", a size (not checked), "WAVE", then chunks until one whose tag is zero or the end
// of the data. Chunks other than "fmt " and "data" are skipped; bodies are not padded to even
// length. Throws EWaveStreamError "Wave is invalid" for a wrong start or a chunk that runs past
// the end of the data.
WaveData readWave(std::span<const uint8_t> data);

// Writes "RIFF", "WAVE", the "fmt " and "data" chunks without padding; nothing at all when the
// format block or the samples are empty.
std::vector<uint8_t> writeWave(const WaveData& wave);
