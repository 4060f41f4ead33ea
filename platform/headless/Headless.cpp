#include "Headless.h"

#include <algorithm>
#include <cstdio>

namespace platform {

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
    if (handlers.closeQuery && !handlers.closeQuery())
        return;
    visible_ = false;
}

void HeadlessWindow::present(const PixelBuffer& frame)
{
    ++presentCount_;
    lastFrame_ = &frame;
}

HeadlessDisplay::HeadlessDisplay()
{
    for (const auto& [width, height] : {std::pair{640, 480}, {800, 600}, {1024, 768}})
        for (int bits : {8, 16, 32})
            offeredModes.push_back({width, height, bits});
}

bool HeadlessDisplay::setMode(const DisplayMode& mode)
{
    ++modeQueries;
    if (refuseEveryMode || std::find(offeredModes.begin(), offeredModes.end(), mode) == offeredModes.end())
        return false;
    currentMode = mode;
    return true;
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
    HeadlessPlatform& result = *platform;
    install(std::move(platform));
    return result;
}

} // namespace platform
