#include "OpenAlAudio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>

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

class OpenAlBuffer : public SoundBuffer {
public:
    OpenAlBuffer(std::shared_ptr<Samples> samples, ALuint source) : samples_(std::move(samples)), source_(source)
    {
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(samples_->buffer));
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE); // pan is a position beside the listener
    }
    ~OpenAlBuffer() override
    {
        alSourceStop(source_);
        alDeleteSources(1, &source_);
    }

    static std::unique_ptr<SoundBuffer> make(std::shared_ptr<Samples> samples)
    {
        alGetError();
        ALuint source = 0;
        alGenSources(1, &source);
        if (alGetError() != AL_NO_ERROR)
            return nullptr;
        return std::make_unique<OpenAlBuffer>(std::move(samples), source);
    }

    std::unique_ptr<SoundBuffer> duplicate() override { return make(samples_); }
    void play(bool looped) override
    {
        alSourcei(source_, AL_LOOPING, looped ? AL_TRUE : AL_FALSE);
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
};

ALenum alFormat(const SoundFormat& format)
{
    if (format.channels == 1)
        return format.bitsPerSample == 8 ? AL_FORMAT_MONO8 : format.bitsPerSample == 16 ? AL_FORMAT_MONO16 : 0;
    if (format.channels == 2)
        return format.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : format.bitsPerSample == 16 ? AL_FORMAT_STEREO16 : 0;
    return 0;
}

} // namespace

bool OpenAlAudio::open()
{
    close();
    device_ = alcOpenDevice(nullptr);
    return device_ && makeContext(nullptr);
}

bool OpenAlAudio::makeContext(const int* attributes)
{
    context_ = alcCreateContext(device_, attributes);
    if (!context_ || !alcMakeContextCurrent(context_)) {
        close();
        return false;
    }
    return true;
}

bool OpenAlAudio::openLoopback(int sampleRate)
{
    close();
    const auto openDevice = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    if (!openDevice)
        return false;
    device_ = openDevice(nullptr);
    const int attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                              ALC_FREQUENCY, sampleRate, 0};
    return device_ && makeContext(attributes);
}

void OpenAlAudio::render(std::span<int16_t> samples)
{
    const auto renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device_, "alcRenderSamplesSOFT"));
    if (device_ && renderSamples)
        renderSamples(device_, samples.data(), static_cast<ALCsizei>(samples.size()));
}

void OpenAlAudio::close()
{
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
    return OpenAlBuffer::make(std::move(block));
}

} // namespace platform
