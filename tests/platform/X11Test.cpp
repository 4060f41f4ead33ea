// The desktop platform on a real X server (this binary runs under Xvfb, on Qt's xcb platform):
// the lock keys through the X keyboard extension, and the key events the server sends.
#include "platform/desktop/Desktop.h"
#include "platform/desktop/FrameScaler.h"
#include "platform/desktop/GameWindowWidget.h"
#include "platform/desktop/GlFrameView.h"
#include "tests/platform/RunEvents.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Last: the X11 headers define macros (None, Bool, Status, ...) that clash with other headers.
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using namespace platform;

// The X server answers more slowly than the offscreen platform.
constexpr int XServerTimeoutMs = 5000;

// The test's own connection to the X server, beside Qt's: it plays the user's keyboard.
class X11Test : public testing::Test {
protected:
    X11Test() : x(XOpenDisplay(nullptr)) {}
    ~X11Test() override
    {
        if (x)
            XCloseDisplay(x);
    }
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        ASSERT_NE(x, nullptr);
    }

    unsigned lockedModifiers()
    {
        XkbStateRec state{};
        XkbGetState(x, XkbUseCoreKbd, &state);
        return state.locked_mods;
    }
    bool indicatorOn(const char* name)
    {
        Bool on = False;
        XkbGetNamedIndicator(x, XInternAtom(x, name, False), nullptr, &on, nullptr, nullptr);
        return on;
    }
    void key(KeySym keysym, bool down)
    {
        XTestFakeKeyEvent(x, XKeysymToKeycode(x, keysym), down, CurrentTime);
        XSync(x, False);
    }

    Display* x;
};

TEST_F(X11Test, CapsAndNumLockAreTheLockedModifiers)
{
    const struct {
        uint16_t key;
        KeySym keysym;
    } locks[] = {{vk::Capital, XK_Caps_Lock}, {vk::NumLock, XK_Num_Lock}};
    DesktopLockKeys keys;
    for (const auto& lock : locks) {
        SCOPED_TRACE(lock.key);
        const unsigned mask = XkbKeysymToModifiers(x, lock.keysym);
        ASSERT_NE(mask, 0u);
        XkbLockModifiers(x, XkbUseCoreKbd, mask, mask);
        XSync(x, False);
        EXPECT_TRUE(keys.isOn(lock.key));
        keys.pressed(lock.key); // the keyboard switches these itself
        EXPECT_TRUE(keys.isOn(lock.key));

        keys.switchOff(lock.key);
        EXPECT_FALSE(keys.isOn(lock.key)); // a round trip: the server has done the switch
        EXPECT_EQ(lockedModifiers() & mask, 0u);
        keys.switchOff(lock.key);
        EXPECT_FALSE(keys.isOn(lock.key));
    }
}

// The usual X keymaps bind Scroll Lock to no modifier: the key's light is its state, switched by
// the game window when the key goes down.
TEST_F(X11Test, ScrollLockIsItsLight)
{
    ASSERT_EQ(XkbKeysymToModifiers(x, XK_Scroll_Lock), 0u) << "this keymap locks a modifier with Scroll Lock";
    DesktopLockKeys keys;
    keys.switchOff(vk::Scroll);
    EXPECT_FALSE(keys.isOn(vk::Scroll));
    keys.pressed(vk::Scroll);
    EXPECT_TRUE(keys.isOn(vk::Scroll));
    EXPECT_TRUE(indicatorOn("Scroll Lock"));
    keys.pressed(vk::Scroll);
    EXPECT_FALSE(keys.isOn(vk::Scroll));

    keys.pressed(vk::Scroll);
    keys.switchOff(vk::Scroll);
    EXPECT_FALSE(keys.isOn(vk::Scroll));
    EXPECT_FALSE(indicatorOn("Scroll Lock"));
}

class X11WindowTest : public X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        window->handlers.keyDown = [this](uint16_t key, ShiftState) { events.emplace_back('d', key); };
        window->handlers.keyUp = [this](uint16_t key, ShiftState) { events.emplace_back('u', key); };
        window->show();
        ASSERT_TRUE(runEventsUntil([this] { return widget().isActiveWindow(); }, XServerTimeoutMs));
    }
    GameWindowWidget& widget() { return static_cast<DesktopWindow&>(*window).widget(); }

    DesktopPlatform platform;
    std::unique_ptr<platform::Window> window = platform.createGameWindow();
    std::vector<std::pair<char, uint16_t>> events;
};

TEST_F(X11WindowTest, BothShiftKeysAre16AndBothCtrlKeys17)
{
    const std::pair<KeySym, uint16_t> keys[] = {
        {XK_Shift_L, vk::Shift}, {XK_Shift_R, vk::Shift}, {XK_Control_L, vk::Control}, {XK_Control_R, vk::Control}};
    for (const auto& [keysym, expected] : keys) {
        SCOPED_TRACE(XKeysymToString(keysym));
        events.clear();
        key(keysym, true);
        key(keysym, false);
        ASSERT_TRUE(runEventsUntil([this] { return events.size() == 2; }, XServerTimeoutMs));
        EXPECT_EQ(events, (std::vector<std::pair<char, uint16_t>>{{'d', expected}, {'u', expected}}));
    }
}

// A held key goes down again and again at the desktop's repeat rate, and up only once. The
// server repeats neither Shift nor Ctrl, both players' fire keys; the game repeats them too.
TEST_F(X11WindowTest, EveryHeldKeyRepeatsItsKeyDownAndIsReleasedOnce)
{
    XkbSetAutoRepeatRate(x, XkbUseCoreKbd, 50, 10);
    XAutoRepeatOn(x);
    XSync(x, False);
    const RepeatTiming timing = desktopRepeatTiming();
    EXPECT_TRUE(timing.enabled);
    EXPECT_EQ(timing.delayMs, 50);
    EXPECT_EQ(timing.intervalMs, 10);

    const std::pair<KeySym, uint16_t> keys[] = {{XK_a, 'A'}, {XK_Shift_L, vk::Shift}, {XK_Control_R, vk::Control}};
    for (const auto& [keysym, expected] : keys) {
        SCOPED_TRACE(XKeysymToString(keysym));
        events.clear();
        key(keysym, true);
        const bool repeated = runEventsUntil([this] { return events.size() >= 5; }, XServerTimeoutMs);
        key(keysym, false);
        ASSERT_TRUE(repeated) << "no repeat";
        ASSERT_TRUE(runEventsUntil([this] { return !events.empty() && events.back().first == 'u'; }, XServerTimeoutMs));
        for (size_t i = 0; i + 1 < events.size(); ++i)
            EXPECT_EQ(events[i], std::make_pair('d', expected)) << "event " << i;
        EXPECT_EQ(events.back(), std::make_pair('u', expected));
    }
}

TEST_F(X11Test, RepeatSwitchedOffOnTheDesktopIsOffInTheGame)
{
    XAutoRepeatOff(x);
    XSync(x, False);
    EXPECT_FALSE(desktopRepeatTiming().enabled);
    XAutoRepeatOn(x);
    XSync(x, False);
    EXPECT_TRUE(desktopRepeatTiming().enabled);
}

// This binary runs under the C locale: the legacy title (WM_NAME), which window lists and tools
// such as xdotool read, still holds the Cyrillic title, as _NET_WM_NAME does, on showing and on
// every change.
TEST_F(X11Test, TitlesReadRightUnderTheCLocale)
{
    DesktopPlatform platform;
    const auto legacyTitle = [this](unsigned long window) {
        XTextProperty property{};
        std::string title;
        char** list = nullptr;
        int count = 0;
        if (XGetWMName(x, window, &property) && Xutf8TextPropertyToTextList(x, &property, &list, &count) == Success && count > 0)
            title = list[0];
        if (list)
            XFreeStringList(list);
        if (property.value)
            XFree(property.value);
        return title;
    };
    QWidget window;
    window.setWindowTitle(QString::fromUtf8("Ферровинд"));
    window.show();
    const unsigned long id = window.winId();
    EXPECT_TRUE(runEventsUntil([&] { return legacyTitle(id) == "Ферровинд"; }, XServerTimeoutMs)) << legacyTitle(id);
    window.setWindowTitle(QString::fromUtf8("Настройки"));
    EXPECT_TRUE(runEventsUntil([&] { return legacyTitle(id) == "Настройки"; }, XServerTimeoutMs)) << legacyTitle(id);

    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(x, id, XInternAtom(x, "_NET_WM_NAME", False), 0, 1024, False, AnyPropertyType, &type, &format, &items,
                       &after, &data);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), items), "Настройки");
    XFree(data);
}

// Both ways of presenting show the same picture: the GPU's texture drawn into the window and the
// processor's one-pass scaling, at a whole-number scale (nearest) and at one and a half (smoothed).
TEST(PresentPaths, GpuAndRasterShowTheSamePicture)
{
    PixelBuffer frame(32, 24);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
            frame.row(y)[x] = static_cast<uint16_t>((x * 2) << 11 | (y * 2) << 5 | ((x + y) % 2 ? 31 : 0));
    for (const QSize size : {QSize(64, 48), QSize(48, 36)}) {
        GlFrameView view(nullptr);
        view.resize(size);
        view.present(frame);
        view.show();
        ASSERT_TRUE(runEventsUntil([&view] { return view.isValid(); }, XServerTimeoutMs));
        const QImage gpu = view.grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(gpu.size(), size);

        QImage raster(size, QImage::Format_RGB32);
        FrameScaler scaler;
        scaler.scale(frame, raster.bits(), raster.bytesPerLine(), {0, 0, size.width(), size.height()},
                     {0, 0, size.width(), size.height()});
        int worst = 0;
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = gpu.pixel(x, y), b = raster.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                  std::abs(qBlue(a) - qBlue(b))});
            }
        EXPECT_LE(worst, size.width() == 64 ? 1 : 4) << size.width() << "x" << size.height();
    }
}

} // namespace
