#pragma once
// The spoken clips, made from recordings kept beside the generator (16-bit mono PCM files).
#include "Synth.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>

namespace sound {

class VoiceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Recording {
    Signal samples;
    double rate = 0.0;
};

// Reads a 16-bit mono PCM wave file; throws VoiceError when it is anything else (and
// EWaveStreamError when it is no wave at all).
Recording readRecording(std::span<const uint8_t> file);
Recording loadRecording(const std::filesystem::path& path);

// The speech of a recording, trimmed of the silence around it, resampled to `rate`, levelled and
// placed a little after the start of exactly `sampleCount` samples. Throws VoiceError when the
// speech does not fit.
Signal fitSpeech(const Recording& recording, size_t sampleCount, double rate);

} // namespace sound
