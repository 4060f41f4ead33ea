#pragma once
// Sound through OpenAL Soft: one AL buffer holds a wave's samples, and every sound buffer of the
// game (the main one and each duplicate) is an AL source playing it.
#include "platform/Platform.h"

#include <AL/alc.h>

namespace platform {

class OpenAlAudio : public AudioDevice {
public:
    OpenAlAudio() = default;
    ~OpenAlAudio() override { close(); }
    OpenAlAudio(const OpenAlAudio&) = delete;
    OpenAlAudio& operator=(const OpenAlAudio&) = delete;

    // False when no device opens (OpenAL Soft does not fall back by itself, so a machine without
    // a sound card has none unless ALSOFT_DRIVERS names another backend).
    bool open() override;
    void close() override;
    std::unique_ptr<SoundBuffer> createBuffer(const SoundFormat& format, std::span<const uint8_t> samples) override;

    // A device that mixes into memory instead of a sound card, mono 16-bit at `sampleRate`, so
    // the mixed samples can be looked at. False when OpenAL Soft offers no loopback.
    bool openLoopback(int sampleRate);
    // Mixes the next samples of a loopback device.
    void render(std::span<int16_t> samples);

private:
    bool makeContext(const int* attributes);

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
};

} // namespace platform
