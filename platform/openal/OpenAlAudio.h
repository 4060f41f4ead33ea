#pragma once
// Sound through OpenAL Soft: one AL buffer holds a wave's samples, and every sound buffer of the
// game (the main one and each duplicate) is an AL source playing it.
#include "platform/Platform.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace platform {

// The best of OpenAL Soft's resamplers that filter with a windowed sinc, given their names in the
// library's order: the highest order, a full one before a "fast" one of the same order. Such a
// resampler removes the images a 22 kHz wave leaves above 11 kHz when played at 44.1 kHz, which
// the linear default lets through as whistles and hiss. -1 when none is a sinc one.
int bestSincResampler(const std::vector<std::string>& names);

// Pauses a playback device once none of its sources has played for a while, so that a game
// with nothing to play costs no mixing, and wakes it before the next play. Sounds are never cut:
// the device pauses only when every source has been silent for the whole delay, long after the
// last sample queued to the sound card was heard.
class IdleDevicePause {
public:
    using Clock = std::chrono::steady_clock;

    // `watch` starts a thread that looks every half `delay`; without it only check() pauses.
    IdleDevicePause(ALCdevice* device, Clock::duration delay, bool watch);
    ~IdleDevicePause();
    IdleDevicePause(const IdleDevicePause&) = delete;
    IdleDevicePause& operator=(const IdleDevicePause&) = delete;

    void add(ALuint source);
    void remove(ALuint source);
    // Starts a source, waking the device first if it sleeps.
    void play(ALuint source);
    // One look at the sources at `now`: pauses the device once they have been silent for the
    // delay. True while the device is paused.
    bool check(Clock::time_point now);

private:
    bool checkLocked(Clock::time_point now);
    void watch();

    ALCdevice* device_;
    const Clock::duration delay_;
    const LPALCDEVICEPAUSESOFT pause_;
    const LPALCDEVICERESUMESOFT resume_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<ALuint> sources_;
    std::optional<Clock::time_point> silentSince_; // the first look that found every source silent
    bool paused_ = false;
    bool ending_ = false;
    std::thread watcher_;
};

class OpenAlAudio : public AudioDevice {
public:
    // How long every source must have been silent before the device pauses.
    static constexpr std::chrono::milliseconds IdleDelay{1000};
    // The gain of the whole mix. The output limiter is off, so the mix keeps its own headroom:
    // music, both guns, an explosion and a voice at once stay below full scale.
    static constexpr float MixGain = 0.5f;

    // `watchIdle` off leaves pausing to checkIdle(), for tests that set the time themselves.
    explicit OpenAlAudio(bool watchIdle = true) : watchIdle_(watchIdle) {}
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

    // One look for idleness at `now` (see IdleDevicePause); true while the device is paused.
    // Always false for a device that cannot pause (a loopback one, or no pause support).
    bool checkIdle(IdleDevicePause::Clock::time_point now) { return idle_ && idle_->check(now); }

private:
    bool makeContext(const std::vector<int>& attributes);

    const bool watchIdle_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::unique_ptr<IdleDevicePause> idle_;
    int resampler_ = -1; // the one every source uses, or -1 for the library's default
};

} // namespace platform
