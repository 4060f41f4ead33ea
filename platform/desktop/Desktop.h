#pragma once
// The desktop platform: Qt for the application, its windows, keys and message boxes; the
// monotonic clock; the X11 keyboard for the lock keys. Create it after the QApplication.
#include "GameWindowWidget.h"

#include "platform/Platform.h"
#include "platform/gamepad/SdlGamepads.h"
#include "platform/openal/OpenAlAudio.h"

#include <QPointer>
#include <QTimer>
#include <QTranslator>

#include <memory>
#include <optional>
#include <vector>

namespace platform {

class DesktopApplication : public Application {
public:
    DesktopApplication();
    bool active() const override;

    // While one exists, idle processing waits: a message box stops the frame loop until it is
    // closed, although its own event loop runs.
    class ModalScope {
    public:
        explicit ModalScope(DesktopApplication& application);
        ~ModalScope();
        ModalScope(const ModalScope&) = delete;
        ModalScope& operator=(const ModalScope&) = delete;

    private:
        DesktopApplication& application_;
    };

protected:
    void idleHooksChanged() override;

private:
    void runIdle();
    void arm(uint32_t wait);
    void stateChanged(Qt::ApplicationState state);

    // Single-shot and precise: fires when the hooks want to run again, never earlier, so the
    // loop sleeps in between instead of spinning.
    QTimer idleTimer_;
    bool active_ = false;
    bool runningIdle_ = false;
    int modalDepth_ = 0;
};

class DesktopClock : public Clock {
public:
    uint32_t milliseconds() override;
    void sleep(uint32_t ms) override;
};

// The modes a desktop offers: 640x480, 800x600 and 1024x768 and the screen's own size, at 16 and
// 32 bits, sorted by width, height and bits.
std::vector<DisplayMode> desktopModes(Size screen);

// The window scales every frame to the screen, so setting a mode never switches the screen.
class DesktopDisplay : public DisplayDevice {
public:
    OpenResult open() override { return OpenResult::Ok; }
    void close() override {}
    std::vector<DisplayMode> modes() override;
    bool setMode(const DisplayMode& mode) override;
    void waitVerticalBlank() override {} // a window has no such wait; the frame timer paces
    uint32_t surfaceLossCount() const override { return 0; }
    DisplayMode currentMode() const { return mode_; }

private:
    DisplayMode mode_;
};

// The lock keys through the X11 keyboard extension; without X11 (Wayland, offscreen) every lock
// key reads as off and switching does nothing.
class DesktopLockKeys : public LockKeys {
public:
    bool isOn(uint16_t key) override;
    void switchOff(uint16_t key) override;
    // The game window saw a lock key go down. Most X11 keymaps bind Scroll Lock to nothing, so
    // the key would never come on; then the key's light is switched here, as the key does on
    // other systems.
    void pressed(uint16_t key);
};

// On X11, has the server send a held key's repeats as key presses alone. By default it sends
// release-press pairs, and Qt takes a release for real when the press behind it has not arrived
// yet: the game would see a held key let go.
void useDetectableAutoRepeat();

// On X11, writes every top-level window's legacy title (WM_NAME) so that it reads right whatever
// the locale (Qt's own depends on it), while the returned object lives.
std::unique_ptr<QObject> keepLegacyTitlesReadable();

// Installs Qt's own texts (standard buttons, file dialogs) in `language` ("ru"); nothing when that
// translation is not installed. They stay until the returned translator goes.
std::unique_ptr<QTranslator> installQtTranslations(const QString& language);

class DesktopPlatform : public Platform {
public:
    DesktopPlatform();
    ~DesktopPlatform() override;

    DesktopApplication& application() override { return application_; }
    DesktopClock& clock() override { return clock_; }
    DesktopDisplay& display() override { return display_; }
    DesktopLockKeys& lockKeys() override { return lockKeys_; }
    OpenAlAudio& audio() override { return audio_; }
    SdlGamepads& gamepads() override { return gamepads_; }
    std::unique_ptr<Window> createGameWindow() override;

    void showMessage(const std::string& caption, const std::string& text) override;
    int showCursor(bool show) override;
    Size screenSize() override;
    bool openUrl(const std::string& url) override;

protected:
    uint32_t randomizeSeed() override;

private:
    DesktopApplication application_;
    DesktopClock clock_;
    DesktopDisplay display_;
    DesktopLockKeys lockKeys_;
    OpenAlAudio audio_;
    SdlGamepads gamepads_{SdlGamepads::Devices::Real, [this](const std::string& text) { printError(text); }};
    int cursorCount_ = 0;
    bool cursorBlanked_ = false;
    std::optional<PresentPath> presentPath_; // chosen with the first game window
    std::unique_ptr<QObject> legacyTitles_;
    QPointer<QWidget> gameWidget_; // the game window last made, while it exists
};

} // namespace platform
