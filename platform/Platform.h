#pragma once
// The thin layer between the game and the operating system. The game and the engine reach the
// window system, the video and sound devices, the clock and the random generator only through
// these interfaces; there is a desktop implementation (Qt, OpenAL) and a headless one (tests,
// ferrowind-sim, benchmarks).
#include "Gamepad.h"
#include "PixelBuffer.h"
#include "Random.h"
#include "VirtualKeys.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Where a picture goes in an area: as large as fits with the picture's proportions, centred.
// Empty when either is empty.
Rect fitPicture(Size picture, Size area);

// How the game window stands on the desktop: over the whole screen, or a window of its own
// whose picture area (the client area) has `windowSize`.
struct WindowPlacement {
    static constexpr Size Smallest{320, 240};
    bool fullScreen = true;
    Size windowSize{1024, 768};
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// The size a window of `wanted` size opens at in `area`: as asked when that fits, else the largest
// of the same proportions that does; never below WindowPlacement::Smallest unless the area is.
Size windowSizeFor(Size wanted, Size area);

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitCount = 0;
    friend bool operator==(const DisplayMode&, const DisplayMode&) = default;
};

// The application as a whole: whether it is the active one, and its idle processing.
class Application {
public:
    // Something that runs when the event loop has nothing else to do.
    class IdleClient {
    public:
        // Returns how many milliseconds the loop may sleep before the client wants to run
        // again (0: as soon as possible).
        virtual uint32_t idle() = 0;

    protected:
        ~IdleClient() = default;
    };
    using ActivationListener = std::function<void(bool active)>;

    virtual ~Application() = default;
    virtual bool active() const = 0;

    void installIdleHook(IdleClient* client);
    void removeIdleHook(IdleClient* client);
    bool hasIdleHook(const IdleClient* client) const;

    void addActivationListener(const void* owner, ActivationListener listener);
    void removeActivationListener(const void* owner);

protected:
    // Runs every installed hook once; returns the shortest wait they asked for, or UINT32_MAX
    // when no hook is installed.
    uint32_t runIdleHooks();
    void notifyActivation(bool active);
    virtual void idleHooksChanged() {}

private:
    std::vector<IdleClient*> idleHooks_; // a removed hook leaves nullptr until the run ends
    bool runningIdleHooks_ = false;
    std::vector<std::pair<const void*, ActivationListener>> activationListeners_;
};

// The platform's millisecond clock (it wraps around after 2^32 ms; compare with unsigned
// arithmetic) and the blocking sleep.
class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t milliseconds() = 0;
    virtual void sleep(uint32_t ms) = 0;
};

// The game window as the window system sees it. The form that owns it sets the handlers.
class Window {
public:
    struct Handlers {
        std::function<void(uint16_t key, ShiftState shift)> keyDown;
        std::function<void(uint16_t key, ShiftState shift)> keyUp;
        std::function<void()> shown;       // after the window became visible
        std::function<bool()> closeQuery;  // the window is asked to close; false refuses
        std::function<void()> paint;       // the window system wants the picture again
    };
    Handlers handlers;

    virtual ~Window() = default;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual bool visible() const = 0;
    // Asks to close (the closeQuery handler decides), then hides the window.
    virtual void close() = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool enabled() const = 0;
    // The window's client size in game pixels.
    virtual void setSize(int width, int height) = 0;
    virtual Size size() const = 0;
    // Full screen or a window: set before the window is shown, changed by the player (F11,
    // Alt+Enter, resizing the window) while it is; `placement` tells what it is now.
    virtual void setPlacement(const WindowPlacement& placement) = 0;
    virtual WindowPlacement placement() const = 0;
    // Where the window shows the game's 1024 x 768 picture, in desktop pixels: what lies over the
    // picture (the options dialog) is placed by it.
    virtual Rect pictureArea() const = 0;
    // Shows a whole frame; the window scales it to the screen keeping 4:3, centred on black.
    virtual void present(const PixelBuffer& frame) = 0;
};

// Stands in for the video driver: display modes, the vertical blank and surface loss.
class DisplayDevice {
public:
    enum class OpenResult { Ok, Refused, MissingInterface };

    virtual ~DisplayDevice() = default;
    virtual OpenResult open() = 0;
    virtual void close() = 0;
    virtual std::vector<DisplayMode> modes() = 0;
    virtual bool setMode(const DisplayMode& mode) = 0;
    virtual void waitVerticalBlank() = 0;
    // Counts the times every surface of the device was lost (a mode switch by another program,
    // say). A surface that saw an older count is lost until it is restored.
    virtual uint32_t surfaceLossCount() const = 0;
};

struct SoundFormat {
    int channels = 1;
    int sampleRate = 22050;
    int bitsPerSample = 8; // 8: unsigned samples, 16: signed
};

// One playing voice over a block of samples. Several buffers may share one block.
class SoundBuffer {
public:
    virtual ~SoundBuffer() = default;
    // Another buffer on the same samples, or nullptr when the device has no voice left.
    virtual std::unique_ptr<SoundBuffer> duplicate() = 0;
    // Plays from the current position, once or over and over.
    virtual void play(bool looped) = 0;
    // Stops where it is.
    virtual void stop() = 0;
    virtual void rewind() = 0;
    virtual bool playing() = 0;
    // The buffer's samples were taken away by the device (it then must be made again).
    virtual bool lost() = 0;
    // 0 means the samples' own rate, no attenuation (hundredths of a decibel, 0 or less), centre
    // (-10000 all left .. 10000 all right).
    virtual void setFrequency(int hertz) = 0;
    virtual void setVolume(int hundredthsOfDecibel) = 0;
    virtual void setPan(int pan) = 0;
};

// The sound device.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // False when there is no device to open: the game then runs silently.
    virtual bool open() = 0;
    virtual void close() = 0;
    // A buffer holding a copy of `samples`, or nullptr when the device cannot make one.
    virtual std::unique_ptr<SoundBuffer> createBuffer(const SoundFormat& format, std::span<const uint8_t> samples) = 0;
};

// Num Lock, Caps Lock and Scroll Lock, read and switched off by the menu cheats.
class LockKeys {
public:
    virtual ~LockKeys() = default;
    virtual bool isOn(uint16_t key) = 0; // vk::NumLock, vk::Capital or vk::Scroll
    virtual void switchOff(uint16_t key) = 0;
};

class Platform {
public:
    virtual ~Platform() = default;

    virtual Application& application() = 0;
    virtual Clock& clock() = 0;
    virtual DisplayDevice& display() = 0;
    virtual LockKeys& lockKeys() = 0;
    virtual AudioDevice& audio() = 0;
    virtual Gamepads& gamepads() = 0;
    virtual std::unique_ptr<Window> createGameWindow() = 0;

    // A modal message box with one OK button.
    virtual void showMessage(const std::string& caption, const std::string& text) = 0;
    // The standard error box: an event handler failed, the program goes on.
    void showError(const std::exception& error) { showMessage("Ferrowind", error.what()); }
    // A line on the error output, for what goes wrong without needing an answer (start the game
    // from a terminal to see it).
    virtual void printError(const std::string& text);
    // The system cursor display count: the cursor shows while it is 0 or more. Returns the new count.
    virtual int showCursor(bool show) = 0;
    virtual Size screenSize() = 0;
    // Hands a web or mail link to the desktop's default program for it; false when no program
    // could be started for it.
    virtual bool openUrl(const std::string& url) = 0;
    // Opens a link; when that fails, says so with the address in the standard error box.
    void openLink(const std::string& url);

    // The game's one uniform random generator; `randomizeSeed` is what "seed from the clock" uses.
    Random& random() { return random_; }
    void randomize() { random_.setSeed(randomizeSeed()); }

protected:
    virtual uint32_t randomizeSeed() = 0;

private:
    Random random_;
};

// The platform the program runs on, installed once at start (tests install a headless one).
Platform& current();
void install(std::unique_ptr<Platform> platform);

// Runs an event handler: a failure ends the handler and is shown in the standard error box,
// and the program goes on.
template <typename Handler>
void guarded(Handler&& handler)
{
    try {
        handler();
    } catch (const std::exception& error) {
        current().showError(error);
    }
}

} // namespace platform
