/*
 * Holds the one installed Platform, fits pictures and windows into areas, and keeps Application's
 * idle hooks and activation listeners. runIdleHooks runs each hook once per call. A hook removed
 * during a run is set to nullptr and purged when the run ends, so the index loop stays valid.
 */
#include "Platform.h"

#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <stdexcept>

namespace platform {

namespace {
std::unique_ptr<Platform> installed;
} // namespace

Platform& current()
{
    // Throws std::logic_error when current() is called before install.
    if (!installed)
        throw std::logic_error("no platform installed");
    return *installed;
}

void install(std::unique_ptr<Platform> platform) { installed = std::move(platform); }

Rect fitPicture(Size picture, Size area)
{
    if (picture.width <= 0 || picture.height <= 0 || area.width <= 0 || area.height <= 0)
        return {};
    const int64_t pictureWidth = picture.width, pictureHeight = picture.height;
    const int64_t areaWidth = area.width, areaHeight = area.height;
    int64_t width = areaWidth, height = areaHeight;
    // Aspect ratios are compared by cross-multiplying in 64 bits and rounded to the nearest pixel.
    // A 1024x768 picture in 1920x1080 gives 1105920 + 384 over 768 = 1440 wide at x 240.
    if (areaWidth * pictureHeight <= areaHeight * pictureWidth) // the area is narrower: bars above and below
        height = (areaWidth * pictureHeight + pictureWidth / 2) / pictureWidth;
    else // bars left and right
        width = (areaHeight * pictureWidth + pictureHeight / 2) / pictureHeight;
    return {static_cast<int>((areaWidth - width) / 2), static_cast<int>((areaHeight - height) / 2), static_cast<int>(width),
            static_cast<int>(height)};
}

Size windowSizeFor(Size wanted, Size area)
{
    const Size smallest = WindowPlacement::Smallest;
    const Size size{std::max(wanted.width, smallest.width), std::max(wanted.height, smallest.height)};
    // With an unknown area, or when the size fits, the size is returned as asked but never below
    // Smallest.
    if (area.width <= 0 || area.height <= 0 || (size.width <= area.width && size.height <= area.height))
        return size;
    // 2000x1500 wanted in 1600x900 fits as 1200x900.
    const Rect fitted = fitPicture(size, area);
    // Shrunk below the smallest window, it keeps the smallest size the area allows instead.
    return {std::max(fitted.width, std::min(smallest.width, area.width)),
            std::max(fitted.height, std::min(smallest.height, area.height))};
}

void Application::installIdleHook(IdleClient* client)
{
    // A duplicate is not added, but idleHooksChanged is still called.
    if (!hasIdleHook(client))
        idleHooks_.push_back(client);
    idleHooksChanged();
}

void Application::removeIdleHook(IdleClient* client)
{
    auto it = std::find(idleHooks_.begin(), idleHooks_.end(), client);
    if (it == idleHooks_.end())
        return;
    // During a run, erasing would shift the indices of the loop that is running, so the slot is
    // nulled instead.
    if (runningIdleHooks_)
        *it = nullptr;
    else
        idleHooks_.erase(it);
    idleHooksChanged();
}

bool Application::hasIdleHook(const IdleClient* client) const
{
    return std::find(idleHooks_.begin(), idleHooks_.end(), client) != idleHooks_.end();
}

void Application::addActivationListener(const void* owner, ActivationListener listener)
{
    // There is one listener per owner; adding again replaces the old one.
    removeActivationListener(owner);
    activationListeners_.emplace_back(owner, std::move(listener));
}

void Application::removeActivationListener(const void* owner)
{
    std::erase_if(activationListeners_, [owner](const auto& entry) { return entry.first == owner; });
}

uint32_t Application::runIdleHooks()
{
    uint32_t wait = UINT32_MAX;
    if (runningIdleHooks_)
        return wait; // a modal box inside a hook runs the event loop again: no nested ticks
    runningIdleHooks_ = true;
    // Index loop: a client may install another one while it runs.
    for (size_t i = 0; i < idleHooks_.size(); ++i)
        if (IdleClient* client = idleHooks_[i])
            wait = std::min(wait, client->idle());
    runningIdleHooks_ = false;
    // Purges the hooks removed during this run.
    std::erase(idleHooks_, nullptr);
    return wait;
}

void Application::notifyActivation(bool active)
{
    // Works on a copy, so a listener may add or remove listeners while it is called.
    auto listeners = activationListeners_;
    for (auto& entry : listeners)
        entry.second(active);
}

void Platform::openLink(const std::string& url)
{
    // The error box text includes the address that failed.
    if (!openUrl(url))
        showError(std::runtime_error("Не удалось открыть адрес " + url +
                                     ": не нашлось программы, которая открывает такие адреса."));
}

void Platform::printError(const std::string& text)
{
    std::fprintf(stderr, "ferrowind: %s\n", text.c_str());
}

} // namespace platform
