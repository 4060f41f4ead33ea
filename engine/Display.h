#pragma once
// The two components that drive the game window: the frame timer, which calls the frame handler
// from the idle loop no sooner than its interval after the last call, and the display, which
// owns the full-screen back buffer the game draws on and presents it once per frame.
#include "Notifications.h"
#include "Surface.h"

#include "platform/Platform.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Frame timer

class TDXTimer : private platform::Application::IdleClient {
public:
    using TDXTimerEvent = std::function<void(TDXTimer& Sender, int32_t LagCount)>;
    using TNotifyEvent = std::function<void(TDXTimer& Sender)>;

    TDXTimer();
    ~TDXTimer();
    TDXTimer(const TDXTimer&) = delete;
    TDXTimer& operator=(const TDXTimer&) = delete;

    bool ActiveOnly() const { return activeOnly_; }
    void SetActiveOnly(bool value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);
    int32_t Interval() const { return interval_; }
    void SetInterval(int32_t value);
    int32_t FrameRate() const { return frameRate_; }

    // The form sets properties while loading; when it ends, an enabled timer starts.
    void BeginLoading() { loading_ = true; }
    void Loaded();

    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TDXTimerEvent OnTimer;

private:
    void start();
    void stop();
    void installHook();
    void applicationActivated(bool active);
    uint32_t idle() override;

    bool loading_ = false;
    bool activeOnly_ = true;
    bool enabled_ = true;
    int32_t frameRate_ = 0;
    bool running_ = false;
    int32_t interval_ = 1000;
    uint32_t lagDivisor_ = 1000;
    int32_t framesInWindow_ = 0;
    uint32_t lastTick_ = 0;
    uint32_t windowStart_ = 0;
    bool failureShown_ = false; // a tick that keeps failing is reported once, not every tick
};

// ---------------------------------------------------------------------------------------------
// Display

enum TDXDrawOption : uint8_t {
    doFullScreen, doNoWindowChange, doAllowReboot, doWaitVBlank, doAllowPalette256, doSystemMemory,
    doStretch, doCenter, doFlip, do3D, doDirectX7Mode, doRetainedMode, doHardware, doSelectDriver,
    doZBuffer
};

// A set of display options, stored as a 16-bit word with bit n for option n.
class TDXDrawOptions {
public:
    constexpr TDXDrawOptions() = default;
    constexpr TDXDrawOptions(std::initializer_list<TDXDrawOption> options)
    {
        for (TDXDrawOption option : options)
            bits_ |= bit(option);
    }
    constexpr bool has(TDXDrawOption option) const { return bits_ & bit(option); }
    constexpr void add(TDXDrawOption option) { bits_ |= bit(option); }
    constexpr void remove(TDXDrawOption option) { bits_ &= ~bit(option); }
    constexpr void remove(std::initializer_list<TDXDrawOption> options)
    {
        for (TDXDrawOption option : options)
            remove(option);
    }
    constexpr uint16_t bits() const { return bits_; }
    friend constexpr bool operator==(TDXDrawOptions, TDXDrawOptions) = default;

private:
    static constexpr uint16_t bit(TDXDrawOption option) { return static_cast<uint16_t>(1u << option); }
    uint16_t bits_ = 0;
};

// What the display tells the components bound to it.
enum class DisplayNotification : uint8_t {
    Destroying = 0,
    Initializing = 1,
    Initialized = 2,
    SurfaceInitialized = 3,
    Finalized = 4,
    SurfaceFinalized = 5,
    Restored = 6,
    SurfaceSizeSet = 7,
};

// The display mode the display asks for, and the modes the device offers.
class TDXDrawDisplay {
public:
    explicit TDXDrawDisplay(platform::DisplayDevice& device) : device_(device) {}

    int32_t BitCount() const { return bitCount_; }
    void SetBitCount(int32_t value); // 8, 16, 24 or 32
    int32_t Width() const { return width_; }
    void SetWidth(int32_t value) { width_ = value > 0 ? value : 0; }
    int32_t Height() const { return height_; }
    void SetHeight(int32_t value) { height_ = value > 0 ? value : 0; }
    bool FixedBitCount = true;
    bool FixedRatio = true;
    bool FixedSize = false;

    // Switches to the mode closest to Width x Height x BitCount under the Fixed* rules.
    bool SetDisplayMode();
    const std::vector<platform::DisplayMode>& Modes();
    void ClearModes() { modes_.clear(); }

private:
    bool setMode(int32_t width, int32_t height, int32_t bitCount);
    const platform::DisplayMode* bestMode(int32_t width, int32_t height, int32_t bitCount, bool ratioRule);

    platform::DisplayDevice& device_;
    int32_t width_ = 640;
    int32_t height_ = 480;
    int32_t bitCount_ = 8;
    std::vector<platform::DisplayMode> modes_;
};

class TDXDraw {
public:
    using TNotifyEvent = std::function<void(TDXDraw& Sender)>;
    using NotifyHandler = NotifyHandlers<DisplayNotification, TDXDraw>::Handler;

    // `form` is the window of the form the control sits on; nullptr when it sits on none.
    explicit TDXDraw(platform::Window* form);
    ~TDXDraw();
    TDXDraw(const TDXDraw&) = delete;
    TDXDraw& operator=(const TDXDraw&) = delete;

    bool AutoInitialize = true;
    bool AutoSize = true;
    uint32_t Color = 0x000000;
    TDXDrawDisplay Display;

    TDXDrawOptions Options() const { return options_; }
    void SetOptions(TDXDrawOptions value);
    // The options in effect: what was asked for, less what cannot apply.
    TDXDrawOptions NowOptions() const { return nowOptions_; }

    int32_t SurfaceWidth() const;
    void SetSurfaceWidth(int32_t value) { setSurfaceSize(value, SurfaceHeight()); }
    int32_t SurfaceHeight() const;
    void SetSurfaceHeight(int32_t value) { setSurfaceSize(SurfaceWidth(), value); }

    // The control's own size (it fills its form's client area).
    void SetSize(int32_t width, int32_t height);
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }

    bool Initialized() const { return initialized_; }
    // The back buffer everybody draws on; nullptr while not initialised.
    TDirectDrawSurface* Surface() { return surface_.get(); }

    void Initialize();
    void Finalize();
    void Restore();
    // Presents the back buffer.
    void Flip();

    // Bound components: the newest registration hears first.
    void RegisterNotifyEvent(const void* owner, NotifyHandler handler);
    void UnRegisterNotifyEvent(const void* owner);

    // Sent by the form: its loading began and ended, its window was shown, repainted, destroyed.
    void BeginLoading() { loading_ = true; }
    void Loaded();
    void FormShown();
    void Paint();
    void FormDestroyed() { Finalize(); }

    TNotifyEvent OnInitialize;
    TNotifyEvent OnFinalize;
    TNotifyEvent OnInitializeSurface;
    TNotifyEvent OnFinalizeSurface;
    TNotifyEvent OnInitializing;
    TNotifyEvent OnRestoreSurface;

private:
    void notify(DisplayNotification code);
    void applyEffectiveOptions();
    void setSurfaceSize(int32_t width, int32_t height);
    void createDevice();
    void createSurfaces();
    bool backBufferCoversScreen() const;
    // Gives the primary surface its pixels when the back buffer needs it, and takes them back when not.
    void fitPrimary();
    void releaseDevice();
    bool surfacesUsable();
    void present(bool waitForVerticalBlank);
    void presentBuffer(TDirectDrawSurface& buffer);

    platform::DisplayDevice& device_;
    platform::Window* form_;
    TDXDrawOptions options_;
    TDXDrawOptions nowOptions_;
    bool loading_ = false;
    bool initialized_ = false;
    bool busy_ = false;
    bool initializeStarted_ = false;
    bool initializePhaseDone_ = false;
    bool surfacePhaseDone_ = false;
    bool autoInitialized_ = false;
    int restoreSuppression_ = 0;
    bool deviceOpen_ = false;
    int32_t width_ = 100;
    int32_t height_ = 100;
    int32_t storedSurfaceWidth_ = 0;
    int32_t storedSurfaceHeight_ = 0;
    int32_t screenWidth_ = 0; // the primary surface's size, whether or not it holds pixels
    int32_t screenHeight_ = 0;
    std::unique_ptr<TDirectDrawSurface> primary_;
    std::unique_ptr<TDirectDrawSurface> surface_;
    NotifyHandlers<DisplayNotification, TDXDraw> handlers_;
};
