#include "Headless.h"

#include <algorithm>
#include <cstdio>

namespace platform {

// Observers hear only real changes: setting the same state twice notifies once.
void HeadlessApplication::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    notifyActivation(active);
}

void HeadlessWindow::show()
{
    if (visible_)
        return;
    visible_ = true;
    if (handlers.shown)
        handlers.shown();
}

void HeadlessWindow::close()
{
    // A close-query handler that answers false vetoes the close and leaves the window visible.
    if (handlers.closeQuery && !handlers.closeQuery())
        return;
    visible_ = false;
}

Rect HeadlessWindow::pictureArea() const
{
    const Size area = placement_.fullScreen ? current().screenSize() : placement_.windowSize;
    // The 1024x768 picture is fitted into the whole screen or the window's own size.
    return fitPicture({1024, 768}, area);
}

void HeadlessWindow::present(const PixelBuffer& frame)
{
    ++presentCount_;
    // Pixels are compared only when the same buffer object comes back at the same size; a
    // different buffer or a resize starts afresh. Each changed pixel is looked up in its tile,
    // found by dividing its coordinates by the tile size.
    if (checkTouched && lastFrame_ == &frame && previous_.width() == frame.width() && previous_.height() == frame.height()) {
        const TouchedTiles& touched = frame.touched();
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (frame.row(y)[x] != previous_.row(y)[x] && !touched.touched(x / TouchedTiles::Width, y / TouchedTiles::Height))
                    ++unmarkedChanges_;
    }
    // The copy is kept only while checking, so frames are not copied otherwise.
    if (checkTouched)
        previous_ = frame;
    lastFrame_ = &frame;
}

HeadlessDisplay::HeadlessDisplay()
{
    // Three sizes at three depths give nine modes.
    for (const auto& [width, height] : {std::pair{640, 480}, {800, 600}, {1024, 768}})
        for (int bits : {8, 16, 32})
            offeredModes.push_back({width, height, bits});
}

bool HeadlessDisplay::setMode(const DisplayMode& mode)
{
    // Every attempt is counted, refused ones too.
    ++modeQueries;
    if (refuseEveryMode || std::find(offeredModes.begin(), offeredModes.end(), mode) == offeredModes.end())
        return false;
    currentMode = mode;
    return true;
}

namespace {
// A voice over shared samples: it sounds from its start until its samples run out.
class HeadlessBuffer : public SoundBuffer {
public:
    HeadlessBuffer(HeadlessAudio& device, Clock& clock, uint32_t lengthMs)
        : device_(device), clock_(clock), lengthMs_(lengthMs)
    {
    }

    std::unique_ptr<SoundBuffer> duplicate() override
    {
        // Copies draw on the same voice pool as new buffers; none is left gives nullptr.
        if (device_.voicesLeft <= 0)
            return nullptr;
        --device_.voicesLeft;
        return std::make_unique<HeadlessBuffer>(device_, clock_, lengthMs_);
    }
    void play(bool looped) override
    {
        ++device_.plays;
        looped_ = looped;
        // Backdating the start by the stored position resumes a stopped voice: stopped at 300 ms
        // and played again at clock 1000, startedAt_ is 700, so elapsed continues from 300.
        startedAt_ = clock_.milliseconds() - position_;
        // A buffer of zero length never counts as playing.
        playing_ = lengthMs_ > 0;
    }
    void stop() override
    {
        position_ = elapsed();
        playing_ = false;
    }
    void rewind() override
    {
        position_ = 0;
        startedAt_ = clock_.milliseconds();
    }
    bool playing() override
    {
        // The end is noticed only when asked: a looped voice never ends on its own, and any other
        // ends once elapsed reaches its length.
        if (playing_ && !looped_ && elapsed() >= lengthMs_)
            playing_ = false;
        return playing_;
    }
    bool lost() override { return false; }
    void setFrequency(int) override {}
    void setVolume(int) override {}
    void setPan(int) override {}

private:
    uint32_t elapsed() const { return playing_ ? clock_.milliseconds() - startedAt_ : position_; }

    HeadlessAudio& device_;
    Clock& clock_;
    uint32_t lengthMs_;
    uint32_t startedAt_ = 0;
    uint32_t position_ = 0;
    bool playing_ = false;
    bool looped_ = false;
};
} // namespace

std::unique_ptr<SoundBuffer> HeadlessAudio::createBuffer(const SoundFormat& format, std::span<const uint8_t> samples)
{
    if (voicesLeft <= 0 || format.sampleRate <= 0 || format.channels <= 0 || format.bitsPerSample <= 0)
        return nullptr;
    --voicesLeft;
    // Bytes per sample round up, so 12-bit samples take 2 bytes. For example, 11025 bytes of mono
    // 8-bit sound at 22050 Hz give 11025 frames, which is 500 ms.
    const uint64_t frames = samples.size() / (static_cast<uint64_t>(format.channels) * ((format.bitsPerSample + 7) / 8));
    return std::make_unique<HeadlessBuffer>(*this, clock_, static_cast<uint32_t>(frames * 1000 / format.sampleRate));
}

std::unique_ptr<Window> HeadlessPlatform::createGameWindow()
{
    return std::make_unique<HeadlessWindow>();
}

void HeadlessPlatform::showMessage(const std::string& caption, const std::string& text)
{
    messages.push_back(caption + ": " + text);
    if (printMessages) {
        std::printf("message: %s: %s\n", caption.c_str(), text.c_str());
        std::fflush(stdout);
    }
}

void HeadlessPlatform::printError(const std::string& text)
{
    errors.push_back(text);
    if (printMessages)
        Platform::printError(text);
}

uint32_t HeadlessPlatform::randomizeSeed()
{
    // Mixes the clock with the run's seed (a 32-bit integer hash finaliser), so
    // reseeding at different times differs and different seeds give different runs.
    uint32_t h = clock_.milliseconds() ^ (seed_ * 0x9E3779B9u);
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

HeadlessPlatform& installHeadless(uint32_t seed)
{
    auto platform = std::make_unique<HeadlessPlatform>(seed);
    // The reference is taken before ownership moves into install().
    HeadlessPlatform& result = *platform;
    install(std::move(platform));
    return result;
}

} // namespace platform
