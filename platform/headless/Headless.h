#pragma once
// The headless platform: no window system, no devices. Windows and surfaces live in memory,
// message boxes are printed, sleeps take no real time (they move the clock on), the clock only moves when told to and the
// random generator is seeded from that clock and a fixed seed, so every run is repeatable.
#include "platform/Platform.h"
#include "platform/gamepad/SdlGamepads.h"

#include <map>
#include <string>
#include <vector>

namespace platform {

class HeadlessApplication : public Application {
public:
    bool active() const override { return active_; }
    void setActive(bool active);
    // One pass of the idle processing; returns the wait the hooks asked for.
    uint32_t runIdle() { return runIdleHooks(); }

private:
    bool active_ = true;
};

class HeadlessClock : public Clock {
public:
    uint32_t milliseconds() override { return now_; }
    // Nothing waits: the clock just moves on by the time asked for.
    void sleep(uint32_t ms) override { now_ += ms; }
    void set(uint32_t now) { now_ = now; }
    void advance(uint32_t ms) { now_ += ms; }

private:
    uint32_t now_ = 0;
};

class HeadlessWindow : public Window {
public:
    void show() override;
    void hide() override { visible_ = false; }
    bool visible() const override { return visible_; }
    void close() override;
    void setEnabled(bool enabled) override { enabled_ = enabled; }
    bool enabled() const override { return enabled_; }
    void setSize(int width, int height) override { size_ = {width, height}; }
    Size size() const override { return size_; }
    void setPlacement(const WindowPlacement& placement) override { placement_ = placement; }
    WindowPlacement placement() const override { return placement_; }
    // Full screen on the platform's screen, or a window at the desktop's top-left corner.
    Rect pictureArea() const override;
    void present(const PixelBuffer& frame) override;

    int presentCount() const { return presentCount_; }
    const PixelBuffer* lastFrame() const { return lastFrame_; }

    // For tests: each frame is compared with the one before, and every pixel that changed
    // outside the tiles the drawing marked is counted. The desktop window shows only marked
    // tiles, so each such pixel would stay stale on screen.
    bool checkTouched = false;
    int64_t unmarkedChanges() const { return unmarkedChanges_; }

private:
    bool visible_ = false;
    bool enabled_ = true;
    Size size_;
    WindowPlacement placement_;
    int presentCount_ = 0;
    const PixelBuffer* lastFrame_ = nullptr;
    PixelBuffer previous_;
    int64_t unmarkedChanges_ = 0;
};

class HeadlessDisplay : public DisplayDevice {
public:
    HeadlessDisplay();
    OpenResult open() override { return openResult; }
    void close() override {}
    std::vector<DisplayMode> modes() override { return offeredModes; }
    bool setMode(const DisplayMode& mode) override;
    void waitVerticalBlank() override {}
    uint32_t surfaceLossCount() const override { return lossCount_; }

    // Test switches.
    void loseSurfaces() { ++lossCount_; }
    OpenResult openResult = OpenResult::Ok;
    std::vector<DisplayMode> offeredModes; // 640x480 to 1024x768 at 8, 16 and 32 bits by default
    bool refuseEveryMode = false;
    DisplayMode currentMode;
    int modeQueries = 0;

private:
    uint32_t lossCount_ = 0;
};

// Silent sound whose buffers play for as long as their samples last on the headless clock.
class HeadlessAudio : public AudioDevice {
public:
    explicit HeadlessAudio(Clock& clock) : clock_(clock) {}
    bool open() override { return available; }
    void close() override {}
    std::unique_ptr<SoundBuffer> createBuffer(const SoundFormat& format, std::span<const uint8_t> samples) override;

    bool available = true;      // false: no sound device
    int voicesLeft = 1 << 20;   // buffers the device can still make
    int plays = 0;              // play calls so far, on every buffer

private:
    Clock& clock_;
};

class HeadlessLockKeys : public LockKeys {
public:
    bool isOn(uint16_t key) override { return states[key]; }
    void switchOff(uint16_t key) override { states[key] = false; }
    std::map<uint16_t, bool> states;
};

class HeadlessPlatform : public Platform {
public:
    explicit HeadlessPlatform(uint32_t seed = 1) : seed_(seed) { random().setSeed(seed); }

    HeadlessApplication& application() override { return application_; }
    HeadlessClock& clock() override { return clock_; }
    HeadlessDisplay& display() override { return display_; }
    HeadlessLockKeys& lockKeys() override { return lockKeys_; }
    AudioDevice& audio() override { return external_ ? *external_ : audio_; }
    HeadlessAudio& silentAudio() { return audio_; }
    // Plays through a real device instead of the silent one (ferrowind-sim --sound).
    void useAudio(std::unique_ptr<AudioDevice> device) { external_ = std::move(device); }
    // Only virtual pads: a pad on the machine never changes a run.
    SdlGamepads& gamepads() override { return gamepads_; }
    std::unique_ptr<Window> createGameWindow() override;

    void showMessage(const std::string& caption, const std::string& text) override;
    void printError(const std::string& text) override;
    int showCursor(bool show) override { return cursorCount += show ? 1 : -1; }
    Size screenSize() override { return screen; }
    // Nothing is opened: the link is only recorded, and fails when told to.
    bool openUrl(const std::string& url) override
    {
        openedUrls.push_back(url);
        return !failOpeningUrls;
    }

    // Every message shown so far, as "CAPTION: TEXT", and every line of error output.
    std::vector<std::string> messages;
    std::vector<std::string> errors;
    std::vector<std::string> openedUrls;
    bool failOpeningUrls = false; // as on a desktop without a browser or mail program
    bool printMessages = true;
    int cursorCount = 0;
    Size screen{1024, 768};

protected:
    uint32_t randomizeSeed() override;

private:
    uint32_t seed_;
    HeadlessApplication application_;
    HeadlessClock clock_;
    HeadlessDisplay display_;
    HeadlessLockKeys lockKeys_;
    HeadlessAudio audio_{clock_};
    std::unique_ptr<AudioDevice> external_;
    SdlGamepads gamepads_{SdlGamepads::Devices::VirtualOnly, [this](const std::string& text) { printError(text); }};
};

// Installs a fresh headless platform and returns it.
HeadlessPlatform& installHeadless(uint32_t seed = 1);

} // namespace platform
