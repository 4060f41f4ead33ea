/*
 * Drives the game window's frames and its screen. The timer hooks the application's idle loop:
 * each idle call either reports how long until the next tick or runs OnTimer with a lag count and
 * updates a once-a-second frame rate. The display mode picker sorts the device's modes and chooses
 * the closest one allowed by the Fixed* rules. TDXDraw opens the device, makes a primary surface
 * and a back buffer, and tells bound components about each phase in a fixed order. Finalize undoes
 * only the phases that were reached. Flip and Paint present the back buffer either directly or
 * through the primary surface.
 */
#include "Display.h"

#include "Errors.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
platform::Application& application() { return platform::current().application(); }
uint32_t clockNow() { return platform::current().clock().milliseconds(); }
} // namespace

// ---------------------------------------------------------------------------------------------
// Frame timer

TDXTimer::TDXTimer()
{
    // The listener is keyed on this so the destructor can remove it. When ActiveOnly is set,
    // activation changes install or remove the idle hook.
    application().addActivationListener(this, [this](bool active) { applicationActivated(active); });
}

TDXTimer::~TDXTimer()
{
    // The idle hook goes before the listener, so the application does not call idle() on a timer
    // that is being destroyed.
    stop();
    application().removeActivationListener(this);
}

void TDXTimer::SetActiveOnly(bool value)
{
    activeOnly_ = value;
    // This only removes the hook: a running timer in an inactive application stops ticking at
    // once.
    if (value && running_ && !application().active())
        application().removeIdleHook(this);
}

void TDXTimer::SetEnabled(bool value)
{
    // Setting the current value again does nothing, so re-enabling a timer that is already enabled
    // does not restart its timing.
    if (value == enabled_)
        return;
    enabled_ = value;
    if (loading_)
        return;
    if (value)
        start();
    else
        stop();
}

void TDXTimer::SetInterval(int32_t value)
{
    // A negative interval counts as 0, which makes every idle call a tick. The divisor is at least
    // 1, so the lag division in idle() never divides by zero. For example, SetInterval(0) gives a
    // divisor of 1, and the lag count becomes the milliseconds since the last tick.
    interval_ = std::max(value, 0);
    lagDivisor_ = static_cast<uint32_t>(std::max(value, 1));
}

void TDXTimer::Loaded()
{
    loading_ = false;
    if (enabled_)
        start();
}

void TDXTimer::start()
{
    // start() also serves as a restart: any hook and running state are cleared before the clock is
    // reset.
    stop();
    // The first tick comes a whole interval after the start.
    lastTick_ = windowStart_ = clockNow();
    framesInWindow_ = 0;
    // With ActiveOnly set in an inactive application, the timer counts as running but stays
    // unhooked until applicationActivated installs the hook.
    if (!activeOnly_ || application().active())
        installHook();
    running_ = true;
}

void TDXTimer::stop()
{
    application().removeIdleHook(this);
    running_ = false;
}

void TDXTimer::installHook() { application().installIdleHook(this); }

void TDXTimer::applicationActivated(bool active)
{
    if (active) {
        // The activation events fire whether or not the timer is running.
        if (OnActivate)
            OnActivate(*this);
        if (running_ && activeOnly_) {
            // No burst of catch-up ticks after a pause: time starts again now.
            lastTick_ = windowStart_ = clockNow();
            framesInWindow_ = 0;
            installHook();
        }
    } else {
        if (OnDeactivate)
            OnDeactivate(*this);
        if (running_ && activeOnly_)
            application().removeIdleHook(this);
    }
}

// Returns the milliseconds left before the next tick is due. Unsigned subtraction keeps now -
// lastTick_ correct even when the millisecond clock wraps.
uint32_t TDXTimer::idle()
{
    const uint32_t now = clockNow();
    const uint32_t sinceLast = now - lastTick_;
    const auto interval = static_cast<uint32_t>(interval_);
    if (sinceLast < interval)
        return interval - sinceLast;

    // Counts whole intervals since the last tick, and at least one. With an interval of 25, a gap
    // of 60 ms gives 2 and a gap of 25 ms gives 1.
    const int32_t lagCount = static_cast<int32_t>(std::max(sinceLast / lagDivisor_, 1u));
    lastTick_ = now;

    ++framesInWindow_;
    // Frames are counted over windows of at least 1000 ms. For example, 40 frames over 1004 ms
    // gives nearbyint(39.84) = 40. The minimum of 1 guards the division.
    const uint32_t elapsed = std::max(now - windowStart_, 1u);
    if (elapsed >= 1000) {
        frameRate_ = static_cast<int32_t>(std::nearbyint(framesInWindow_ * 1000.0 / elapsed));
        framesInWindow_ = 0;
        windowStart_ = now;
    }

    if (OnTimer) {
        // A throwing handler does not break the idle loop. One successful tick clears the flag, so
        // a later failure is shown again. Only std::exception is caught.
        try {
            OnTimer(*this, lagCount);
            failureShown_ = false;
        } catch (const std::exception& error) {
            if (!failureShown_)
                platform::current().showError(error);
            failureShown_ = true;
        }
    }
    // The tick's own time counts toward the next interval.
    const uint32_t spent = clockNow() - now;
    // With an interval of 25, a handler that took 10 ms leaves 15 ms; one that took 30 ms leaves
    // 0, so the next idle call ticks at once.
    return spent < interval ? interval - spent : 0;
}

// ---------------------------------------------------------------------------------------------
// Display modes

void TDXDrawDisplay::SetBitCount(int32_t value)
{
    // A rejected depth throws and leaves the previous value in place.
    if (value != 8 && value != 16 && value != 24 && value != 32)
        throw EDirectDrawError("It should be either of 8 or 16 or 24 or 32");
    bitCount_ = value;
}

const std::vector<platform::DisplayMode>& TDXDrawDisplay::Modes()
{
    // The list is fetched once and cached until ClearModes, which Finalize calls. It is sorted
    // ascending by width, then height, then bit count.
    if (modes_.empty()) {
        modes_ = device_.modes();
        std::sort(modes_.begin(), modes_.end(), [](const auto& a, const auto& b) {
            return std::tie(a.width, a.height, a.bitCount) < std::tie(b.width, b.height, b.bitCount);
        });
    }
    return modes_;
}

bool TDXDrawDisplay::SetDisplayMode() { return setMode(width_, height_, bitCount_); }

bool TDXDrawDisplay::setMode(int32_t width, int32_t height, int32_t bitCount)
{
    if (width <= 0 || height <= 0 || (bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32))
        return false;
    // The exact mode is tried first; the search below runs only if the device refuses it.
    if (device_.setMode({width, height, bitCount}))
        return true;

    // With FixedRatio, a mode with the same aspect ratio is sought first, and any ratio is the
    // fallback.
    const platform::DisplayMode* best = FixedRatio ? bestMode(width, height, bitCount, true) : nullptr;
    if (!best)
        best = bestMode(width, height, bitCount, false);
    if (!best)
        return false;
    platform::DisplayMode chosen = *best;
    // Prefer the asked-for colour depth when the best size offers it.
    for (const auto& mode : Modes())
        if (mode.width == chosen.width && mode.height == chosen.height && mode.bitCount == bitCount)
            chosen.bitCount = bitCount;
    return device_.setMode(chosen);
}

const platform::DisplayMode* TDXDrawDisplay::bestMode(int32_t width, int32_t height, int32_t bitCount, bool ratioRule)
{
    const platform::DisplayMode* best = nullptr;
    for (const auto& mode : Modes()) {
        // Because modes are sorted, the first fitting mode fixes the smallest width. Later modes
        // are skipped if they are wider or taller, so only same-size modes of other depths can
        // still replace it.
        if (best && (mode.width > best->width || mode.height > best->height))
            continue;
        // Same ratio, compared exactly: w1/h1 = w2/h2.
        if (ratioRule && int64_t{mode.width} * height != int64_t{width} * mode.height)
            continue;
        const bool sizeFits = FixedSize ? mode.width == width && mode.height == height
                                        : mode.width >= width && mode.height >= height;
        // Without FixedBitCount, a deeper mode fits, and so does any depth above 8 when the
        // request is above 8: a 16-bit mode fits a 24-bit request.
        const bool bitsFit = FixedBitCount ? mode.bitCount == bitCount
                                           : mode.bitCount >= bitCount || (mode.bitCount > 8 && bitCount > 8);
        if (sizeFits && bitsFit)
            best = &mode;
    }
    return best;
}

// ---------------------------------------------------------------------------------------------
// Display

TDXDraw::TDXDraw(platform::Window* form)
    : Display(platform::current().display()), device_(platform::current().display()), form_(form)
{
    // After applyEffectiveOptions, these defaults take effect as doWaitVBlank and doCenter only.
    // doAllowReboot needs full screen, and the other three need do3D.
    options_ = {doAllowReboot, doWaitVBlank, doCenter, doDirectX7Mode, doHardware, doSelectDriver};
    applyEffectiveOptions();
}

TDXDraw::~TDXDraw()
{
    // Destroying goes out first, while the surfaces still exist. Finalize then sends the
    // finalisation notices if initialisation had started.
    notify(DisplayNotification::Destroying);
    Finalize();
}

void TDXDraw::notify(DisplayNotification code) { handlers_.notify(code, *this); }

void TDXDraw::RegisterNotifyEvent(const void* owner, NotifyHandler handler)
{
    // Registering an owner again first unregisters it, so it hears the finalisation notices before
    // the replay.
    UnRegisterNotifyEvent(owner);
    // Replay what has happened so far to the newcomer alone.
    const NotifyHandler replay = handlers_.add(owner, std::move(handler));
    replay(DisplayNotification::SurfaceSizeSet, *this);
    if (initialized_) {
        replay(DisplayNotification::Initialized, *this);
        if (surfacePhaseDone_)
            replay(DisplayNotification::SurfaceInitialized, *this);
        // While Initialize is running its callbacks, Restored is not replayed; Initialize's
        // closing Restore sends it to everyone.
        if (restoreSuppression_ == 0)
            replay(DisplayNotification::Restored, *this);
    }
}

void TDXDraw::UnRegisterNotifyEvent(const void* owner)
{
    // remove returns an empty handler for an unknown owner, and then nothing is sent. A departing
    // owner is told the surfaces and device are finished so it can let go of them.
    const NotifyHandler handler = handlers_.remove(owner);
    if (!handler)
        return;
    if (surfacePhaseDone_)
        handler(DisplayNotification::SurfaceFinalized, *this);
    if (initialized_)
        handler(DisplayNotification::Finalized, *this);
}

void TDXDraw::SetOptions(TDXDrawOptions value)
{
    // Before initialisation, the whole set is replaced and filtered by applyEffectiveOptions.
    if (!initialized_) {
        options_ = value;
        applyEffectiveOptions();
        return;
    }
    // While initialised only the presentation options can change.
    for (TDXDrawOption option : {doWaitVBlank, doStretch, doCenter}) {
        if (value.has(option))
            nowOptions_.add(option);
        else
            nowOptions_.remove(option);
    }
    if (!nowOptions_.has(do3D))
        nowOptions_.remove({doRetainedMode, doHardware, doSelectDriver, doZBuffer});
}

void TDXDraw::applyEffectiveOptions()
{
    TDXDrawOptions effective = options_;
    if (!effective.has(doFullScreen))
        effective.remove({doNoWindowChange, doAllowReboot, doAllowPalette256, doFlip});
    if (!effective.has(do3D))
        effective.remove({doDirectX7Mode, doRetainedMode, doHardware, doSelectDriver, doZBuffer});
    if (effective.has(doSystemMemory))
        effective.remove(doFlip);
    if (effective.has(doDirectX7Mode))
        effective.remove(doRetainedMode);
    // doHardware is removed from the effective set on every path.
    effective.remove(doHardware);
    nowOptions_ = effective;
}

// While surface_ exists, its live size is reported; otherwise the stored size is.
int32_t TDXDraw::SurfaceWidth() const { return surface_ ? surface_->Width() : storedSurfaceWidth_; }

int32_t TDXDraw::SurfaceHeight() const { return surface_ ? surface_->Height() : storedSurfaceHeight_; }

void TDXDraw::setSurfaceSize(int32_t width, int32_t height)
{
    // While loading, the size is only recorded; Loaded sends SurfaceSizeSet.
    if (loading_) {
        storedSurfaceWidth_ = width;
        storedSurfaceHeight_ = height;
        return;
    }
    // An unchanged size, or a call made during Initialize, Finalize or Restore (busy_), is
    // ignored, and the stored size is not touched.
    if ((width == SurfaceWidth() && height == SurfaceHeight()) || busy_)
        return;
    storedSurfaceWidth_ = width;
    storedSurfaceHeight_ = height;
    if (initialized_) {
        // The back buffer is made again at the new size; the bound components let go of the
        // old one first and pick up the new one after.
        notify(DisplayNotification::SurfaceFinalized);
        // The new buffer is built on the side: surface_ is replaced only if Create succeeds. Sizes
        // below 1 become 1.
        auto resized = std::make_unique<TDirectDrawSurface>(device_);
        if (!resized->Create(std::max(width, 1), std::max(height, 1)))
            throw EDXDrawError(formatMessage("%s cannot be made", {"Surface"}));
        surface_ = std::move(resized);
        // After a resize the back buffer may start or stop covering the screen, so the primary
        // surface is fitted again.
        fitPrimary();
        notify(DisplayNotification::SurfaceInitialized);
    }
    notify(DisplayNotification::SurfaceSizeSet);
}

void TDXDraw::SetSize(int32_t width, int32_t height)
{
    width_ = width;
    height_ = height;
    if (AutoSize)
        setSurfaceSize(width, height);
}

void TDXDraw::Loaded()
{
    loading_ = false;
    notify(DisplayNotification::SurfaceSizeSet);
}

void TDXDraw::FormShown()
{
    // Any earlier Initialize call sets autoInitialized_, so showing the form initialises only if
    // nothing has done it yet.
    if (AutoInitialize && !autoInitialized_)
        Initialize();
}

void TDXDraw::Initialize()
{
    autoInitialized_ = true;
    // Finalize first, so a second Initialize tears down the previous device and surfaces.
    Finalize();
    if (!form_)
        throw EDXDrawError("Form not found");

    try {
        if (OnInitializing)
            OnInitializing(*this);
        // This is set only after OnInitializing returns, so a throw from OnInitializing leaves the
        // catch's Finalize with nothing to undo. Any later failure is torn down. busy_ keeps
        // setSurfaceSize and Restore out until the surfaces exist.
        initializeStarted_ = true;
        busy_ = true;
        notify(DisplayNotification::Initializing);

        createDevice();
        if (nowOptions_.has(doFullScreen) && !Display.SetDisplayMode())
            throw EDXDrawError(formatMessage("Display mode cannot be changed (%dx%d %dbit)",
                {std::to_string(Display.Width()), std::to_string(Display.Height()), std::to_string(Display.BitCount())}));
        // With AutoSize, the back buffer takes the control's size, replacing any stored surface
        // size.
        if (AutoSize) {
            storedSurfaceWidth_ = width_;
            storedSurfaceHeight_ = height_;
        }
        createSurfaces();

        busy_ = false;
        initialized_ = true;
        // This stays raised through the callbacks below, so components registering from them get
        // no Restored replay. It drops just before the closing Restore, which sends Restored.
        ++restoreSuppression_;
    } catch (...) {
        Finalize();
        throw;
    }

    notify(DisplayNotification::SurfaceSizeSet);
    notify(DisplayNotification::Initialized);
    // Each phase flag is set after its notice, so Finalize runs OnFinalize and OnFinalizeSurface
    // only for phases that were reached.
    initializePhaseDone_ = true;
    if (OnInitialize)
        OnInitialize(*this);
    notify(DisplayNotification::SurfaceInitialized);
    surfacePhaseDone_ = true;
    if (OnInitializeSurface)
        OnInitializeSurface(*this);
    --restoreSuppression_;

    Restore();
}

void TDXDraw::createDevice()
{
    switch (device_.open()) {
    case platform::DisplayDevice::OpenResult::Ok:
        deviceOpen_ = true;
        return;
    case platform::DisplayDevice::OpenResult::Refused:
        throw EDirectDrawError(formatMessage("%s cannot be initialized", {"DirectDraw"}));
    case platform::DisplayDevice::OpenResult::MissingInterface:
        // Which message is used depends on the doDirectX7Mode option as requested, not on the
        // effective set.
        throw EDirectDrawError(options_.has(doDirectX7Mode) ? "Necessary since DirectX 7" : "Necessary since DirectX 6");
    }
}

void TDXDraw::createSurfaces()
{
    // The primary surface is the screen: the display mode's size in full screen, else the control's.
    const bool fullScreen = nowOptions_.has(doFullScreen);
    screenWidth_ = fullScreen ? Display.Width() : width_;
    screenHeight_ = fullScreen ? Display.Height() : height_;
    primary_ = std::make_unique<TDirectDrawSurface>(device_);
    primary_->Create(0, 0); // no pixels until fitPrimary finds them needed
    surface_ = std::make_unique<TDirectDrawSurface>(device_);
    if (!surface_->Create(std::max(storedSurfaceWidth_, 1), std::max(storedSurfaceHeight_, 1)))
        throw EDXDrawError(formatMessage("%s cannot be made", {"Surface"}));
    fitPrimary();
}

bool TDXDraw::backBufferCoversScreen() const
{
    return surface_->Width() == screenWidth_ && surface_->Height() == screenHeight_;
}

void TDXDraw::fitPrimary()
{
    // A back buffer that covers the whole screen is presented as it is, so the screen's own
    // pixels are only needed for a back buffer of another size.
    const bool needed = !backBufferCoversScreen();
    const int width = needed ? screenWidth_ : 0, height = needed ? screenHeight_ : 0;
    // If the primary surface already has the size it needs, it is not recreated. For example, in a
    // window, a 640x480 back buffer in an 800x600 control gives an 800x600 primary; an 800x600
    // back buffer gives 0x0.
    if (primary_->Width() == width && primary_->Height() == height)
        return;
    if (!primary_->Create(width, height))
        throw EDXDrawError(formatMessage("%s cannot be made", {"Primary Surface"}));
}

void TDXDraw::releaseDevice()
{
    // Both surfaces are released before the device closes, and the device is closed only if it was
    // opened.
    surface_.reset();
    primary_.reset();
    if (deviceOpen_)
        device_.close();
    deviceOpen_ = false;
}

void TDXDraw::Finalize()
{
    // Repeated calls do nothing, for example from FormDestroyed and then the destructor.
    if (!initializeStarted_)
        return;
    initializeStarted_ = false;
    // The size is kept, so SurfaceWidth still reports it and a later Initialize recreates the same
    // size.
    storedSurfaceWidth_ = SurfaceWidth();
    storedSurfaceHeight_ = SurfaceHeight();
    // The cached modes are dropped, so the next Modes() call asks the device again.
    Display.ClearModes();
    busy_ = true;
    try {
        if (surfacePhaseDone_) {
            surfacePhaseDone_ = false;
            if (OnFinalizeSurface)
                OnFinalizeSurface(*this);
        }
        // The notices go out on every teardown, but the owner's callbacks run only for completed
        // phases.
        notify(DisplayNotification::SurfaceFinalized);
        if (initializePhaseDone_) {
            initializePhaseDone_ = false;
            if (OnFinalize)
                OnFinalize(*this);
        }
        notify(DisplayNotification::Finalized);
    } catch (...) {
        // A throwing handler still leaves the device released and the options re-derived before
        // the exception moves on.
        initialized_ = false;
        applyEffectiveOptions();
        releaseDevice();
        busy_ = false;
        throw;
    }
    initialized_ = false;
    applyEffectiveOptions();
    releaseDevice();
    busy_ = false;
}

void TDXDraw::Restore()
{
    // Skipped while not initialised or while busy, which also keeps handlers from re-entering it.
    if (!initialized_ || busy_)
        return;
    busy_ = true;
    // The back buffer is restored only if the primary surface was. Both are then filled with 0.
    const bool restored = primary_->Restore() && surface_->Restore();
    if (restored) {
        primary_->Fill(0);
        surface_->Fill(0);
        // Calls made while restoreSuppression_ is raised still run OnRestoreSurface but send no
        // Restored notice.
        if (restoreSuppression_ == 0)
            notify(DisplayNotification::Restored);
        if (OnRestoreSurface)
            OnRestoreSurface(*this);
    }
    busy_ = false;
}

bool TDXDraw::surfacesUsable()
{
    // Lost surfaces get one restore attempt; if either is still lost, nothing is presented this
    // time.
    if (!primary_->IsLost() && !surface_->IsLost())
        return true;
    Restore();
    return !primary_->IsLost() && !surface_->IsLost();
}

void TDXDraw::Flip() { present(nowOptions_.has(doWaitVBlank)); }

// A window repaint never waits for the vertical blank; Flip waits when doWaitVBlank is in effect.
void TDXDraw::Paint() { present(false); }

void TDXDraw::present(bool waitForVerticalBlank)
{
    if (!initialized_ || busy_ || !surfacesUsable())
        return;
    if (waitForVerticalBlank)
        device_.waitVerticalBlank();
    surface_->Canvas().Release();
    if (nowOptions_.has(doStretch)) {
        // Stretching is left to the window, which scales the whole screen anyway.
        presentBuffer(*surface_);
        return;
    }
    int x = 0, y = 0;
    if (nowOptions_.has(doCenter)) {
        // With an 800x600 control and a 640x480 back buffer, the offset is (80, 60). A larger back
        // buffer gives negative offsets.
        x = (width_ - surface_->Width()) / 2;
        y = (height_ - surface_->Height()) / 2;
    }
    // A back buffer that covers the whole screen goes out as it is: the copy into the primary
    // surface would show exactly the same pixels.
    if (x == 0 && y == 0 && backBufferCoversScreen()) {
        presentBuffer(*surface_);
        return;
    }
    // Any other size or offset goes through the primary surface, which is sized to the screen.
    primary_->CopyFrom(*surface_, x, y);
    presentBuffer(*primary_);
}

// The window has seen what was drawn: from here on only new drawing counts as a change.
void TDXDraw::presentBuffer(TDirectDrawSurface& buffer)
{
    form_->present(buffer.Pixels());
    buffer.Pixels().touched().clear();
}
