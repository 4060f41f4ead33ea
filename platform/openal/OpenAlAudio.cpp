#include "OpenAlAudio.h"
#include "QuietLibraries.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {

// The AL buffer that holds one wave's samples; freed when the last source on it goes.
struct Samples {
    ALuint buffer = 0;
    int sampleRate = 0;
    ~Samples()
    {
        if (buffer)
            alDeleteBuffers(1, &buffer);
    }
};

// What every source of a device shares: its pause while idle (nullptr when it has none) and its
// resampler (-1 for the library's default).
struct SourceSetup {
    IdleDevicePause* idle = nullptr;
    int resampler = -1;
};

class OpenAlBuffer : public SoundBuffer {
public:
    OpenAlBuffer(std::shared_ptr<Samples> samples, ALuint source, SourceSetup setup)
        : samples_(std::move(samples)), source_(source), setup_(setup)
    {
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(samples_->buffer));
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE); // pan is a position beside the listener
        if (setup_.resampler >= 0)
            alSourcei(source_, AL_SOURCE_RESAMPLER_SOFT, setup_.resampler);
        if (setup_.idle)
            setup_.idle->add(source_);
    }
    ~OpenAlBuffer() override
    {
        if (setup_.idle)
            setup_.idle->remove(source_);
        alSourceStop(source_);
        alDeleteSources(1, &source_);
    }

    static std::unique_ptr<SoundBuffer> make(std::shared_ptr<Samples> samples, SourceSetup setup)
    {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR)
            return nullptr;
        return std::make_unique<OpenAlBuffer>(std::move(samples), source, setup);
    }

    std::unique_ptr<SoundBuffer> duplicate() override { return make(samples_, setup_); }
    void play(bool looped) override
    {
        alSourcei(source_, AL_LOOPING, looped ? AL_TRUE : AL_FALSE);
        if (setup_.idle)
            setup_.idle->play(source_);
        else
            alSourcePlay(source_);
    }
    // Pausing keeps the position, as stopping a sound buffer does.
    void stop() override { alSourcePause(source_); }
    void rewind() override { alSourceRewind(source_); }
    bool playing() override
    {
        ALint state = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }
    bool lost() override { return false; }
    void setFrequency(int hertz) override
    {
        const float pitch = hertz > 0 && samples_->sampleRate > 0 ? float(hertz) / float(samples_->sampleRate) : 1.0f;
        alSourcef(source_, AL_PITCH, std::clamp(pitch, 0.01f, 100.0f));
    }
    void setVolume(int hundredthsOfDecibel) override
    {
        alSourcef(source_, AL_GAIN, std::pow(10.0f, float(std::min(hundredthsOfDecibel, 0)) / 2000.0f));
    }
    void setPan(int pan) override
    {
        const float x = float(std::clamp(pan, -10000, 10000)) / 10000.0f;
        alSource3f(source_, AL_POSITION, x, 0.0f, -std::sqrt(1.0f - x * x));
    }

private:
    std::shared_ptr<Samples> samples_;
    ALuint source_;
    SourceSetup setup_;
};

ALenum alFormat(const SoundFormat& format)
{
    if (format.channels == 1)
        return format.bitsPerSample == 8 ? AL_FORMAT_MONO8 : format.bitsPerSample == 16 ? AL_FORMAT_MONO16 : 0;
    if (format.channels == 2)
        return format.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : format.bitsPerSample == 16 ? AL_FORMAT_STEREO16 : 0;
    return 0;
}

// OpenAL Soft's output limiter keeps a loud mix from clipping, at the price of a gain curve
// worked out for every mixed sample (most of the mixer's time). The game's sounds keep their own
// headroom, so it is switched off where the library lets it be.
void switchOffLimiter(ALCdevice* device, std::vector<int>& attributes)
{
    if (alcIsExtensionPresent(device, "ALC_SOFT_output_limiter")) {
        attributes.push_back(ALC_OUTPUT_LIMITER_SOFT);
        attributes.push_back(ALC_FALSE);
    }
}

// 20 ms of sound mixed at a time, where the library takes the hint (some versions keep their own
// period size). The mixer's cost hardly depends on it; a new sound waits at most one update, and
// then the device queue (about two updates) carries it to the speakers.
constexpr int MixerRefresh = 50;

// The current context's best sinc resampler, or -1 when the library offers no choice of them.
int findSincResampler()
{
    if (!alIsExtensionPresent("AL_SOFT_source_resampler"))
        return -1;
    const auto nameOf = reinterpret_cast<LPALGETSTRINGISOFT>(alGetProcAddress("alGetStringiSOFT"));
    if (!nameOf)
        return -1;
    std::vector<std::string> names;
    const ALint count = alGetInteger(AL_NUM_RESAMPLERS_SOFT);
    for (ALint i = 0; i < count; ++i) {
        const ALchar* name = nameOf(AL_RESAMPLER_NAME_SOFT, i);
        names.emplace_back(name ? name : "");
    }
    return bestSincResampler(names);
}

} // namespace

int bestSincResampler(const std::vector<std::string>& names)
{
    int best = -1;
    long bestOrder = 0;
    bool bestFast = true;
    for (size_t i = 0; i < names.size(); ++i) {
        std::string lower = names[i];
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower.find("sinc") == std::string::npos)
            continue;
        const long order = std::strtol(lower.c_str(), nullptr, 10); // "23rd order Sinc": 23
        const bool fast = lower.find("fast") != std::string::npos;
        if (best < 0 || order > bestOrder || (order == bestOrder && bestFast && !fast)) {
            best = static_cast<int>(i);
            bestOrder = order;
            bestFast = fast;
        }
    }
    return best;
}

IdleDevicePause::IdleDevicePause(ALCdevice* device, Clock::duration delay, bool watch)
    : device_(device), delay_(delay),
      pause_(reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"))),
      resume_(reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device, "alcDeviceResumeSOFT")))
{
    if (watch)
        watcher_ = std::thread([this] { this->watch(); });
}

IdleDevicePause::~IdleDevicePause()
{
    {
        std::lock_guard lock(mutex_);
        ending_ = true;
    }
    wake_.notify_all();
    if (watcher_.joinable())
        watcher_.join();
}

void IdleDevicePause::add(ALuint source)
{
    std::lock_guard lock(mutex_);
    sources_.push_back(source);
}

void IdleDevicePause::remove(ALuint source)
{
    std::lock_guard lock(mutex_);
    std::erase(sources_, source);
}

void IdleDevicePause::play(ALuint source)
{
    bool woken = false;
    {
        std::lock_guard lock(mutex_);
        if (paused_) {
            resume_(device_);
            paused_ = false;
            woken = true;
        }
        silentSince_.reset();
        alSourcePlay(source);
    }
    if (woken)
        wake_.notify_all(); // the watcher looks at the sources again
}

bool IdleDevicePause::check(Clock::time_point now)
{
    std::lock_guard lock(mutex_);
    return checkLocked(now);
}

bool IdleDevicePause::checkLocked(Clock::time_point now)
{
    if (paused_)
        return true;
    for (ALuint source : sources_) {
        ALint state = AL_STOPPED;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) {
            silentSince_.reset();
            return false;
        }
    }
    if (!silentSince_)
        silentSince_ = now;
    if (now - *silentSince_ < delay_)
        return false;
    pause_(device_);
    paused_ = true;
    return true;
}

void IdleDevicePause::watch()
{
    std::unique_lock lock(mutex_);
    while (!ending_) {
        // A paused device needs no looking at until a play wakes it.
        if (paused_)
            wake_.wait(lock);
        else
            wake_.wait_for(lock, delay_ / 2);
        if (!ending_)
            checkLocked(Clock::now());
    }
}

bool OpenAlAudio::open()
{
    close();
    keepSoundLibrariesQuiet();
    device_ = alcOpenDevice(nullptr);
    if (!device_)
        return false;
    std::vector<int> attributes;
    switchOffLimiter(device_, attributes);
    attributes.insert(attributes.end(), {ALC_REFRESH, MixerRefresh, 0});
    if (!makeContext(attributes))
        return false;
    if (alcIsExtensionPresent(device_, "ALC_SOFT_pause_device"))
        idle_ = std::make_unique<IdleDevicePause>(device_, IdleDelay, watchIdle_);
    return true;
}

bool OpenAlAudio::makeContext(const std::vector<int>& attributes)
{
    context_ = alcCreateContext(device_, attributes.data());
    if (!context_ || !alcMakeContextCurrent(context_)) {
        close();
        return false;
    }
    alListenerf(AL_GAIN, MixGain);
    resampler_ = findSincResampler();
    return true;
}

bool OpenAlAudio::openLoopback(int sampleRate)
{
    close();
    const auto openDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!openDevice)
        return false;
    device_ = openDevice(nullptr);
    if (!device_)
        return false;
    std::vector<int> attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                   ALC_FREQUENCY, sampleRate};
    switchOffLimiter(device_, attributes);
    attributes.push_back(0);
    return makeContext(attributes);
}

void OpenAlAudio::render(std::span<int16_t> samples)
{
    const auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
    if (device_ && renderSamples)
        renderSamples(device_, samples.data(), static_cast<ALCsizei>(samples.size()));
}

void OpenAlAudio::close()
{
    idle_.reset();
    if (context_) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        context_ = nullptr;
    }
    if (device_) {
        alcCloseDevice(device_);
        device_ = nullptr;
    }
}

std::unique_ptr<SoundBuffer> OpenAlAudio::createBuffer(const SoundFormat& format, std::span<const uint8_t> samples)
{
    const ALenum layout = alFormat(format);
    const size_t frameBytes = static_cast<size_t>(format.channels) * (format.bitsPerSample / 8);
    if (!context_ || layout == 0 || format.sampleRate <= 0 || samples.empty())
        return nullptr;
    auto block = std::make_shared<Samples>();
    block->sampleRate = format.sampleRate;
    alGetError();
    alGenBuffers(1, &block->buffer);
    if (alGetError() != AL_NO_ERROR) {
        block->buffer = 0;
        return nullptr;
    }
    // Whole frames only: AL refuses a block that ends in half a sample.
    const size_t usable = samples.size() / frameBytes * frameBytes;
    alBufferData(block->buffer, layout, samples.data(), static_cast<ALsizei>(usable), format.sampleRate);
    if (alGetError() != AL_NO_ERROR)
        return nullptr;
    return OpenAlBuffer::make(std::move(block), {idle_.get(), resampler_});
}

} // namespace platform
