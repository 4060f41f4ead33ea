#include "platform/desktop/CloseSignals.h"
#include "platform/desktop/Desktop.h"
#include "platform/desktop/GameWindowWidget.h"
#include "tests/platform/RunEvents.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTime>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <tuple>
#include <vector>

namespace {

using namespace platform;

// ---------------------------------------------------------------------------------------------
// Pure helpers

TEST(FitFrame, ScalesToTheScreenKeepingProportionsCentred)
{
    const QSize frame(1024, 768);
    struct {
        QSize screen;
        QRect expected;
    } cases[] = {
        {{1024, 768}, {0, 0, 1024, 768}},
        {{1920, 1080}, {240, 0, 1440, 1080}},
        {{1366, 768}, {171, 0, 1024, 768}},
        {{1440, 900}, {120, 0, 1200, 900}},
        {{3440, 1440}, {760, 0, 1920, 1440}},
        {{1280, 1024}, {0, 32, 1280, 960}},
        {{800, 800}, {0, 100, 800, 600}},
        {{768, 1024}, {0, 224, 768, 576}},
        {{333, 333}, {0, 41, 333, 250}}, // 249.75 rounds to 250
        {{640, 480}, {0, 0, 640, 480}},
        {{0, 768}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitFrame(frame, c.screen), c.expected) << c.screen.width() << "x" << c.screen.height();
    EXPECT_TRUE(fitFrame({0, 0}, {1920, 1080}).isEmpty());
}

TEST(WindowSizeFor, AsAskedWhenItFitsElseTheLargestOfItsShape)
{
    struct {
        Size wanted, area, expected;
    } cases[] = {
        {{1024, 768}, {1920, 1050}, {1024, 768}},
        {{1024, 768}, {1024, 768}, {1024, 768}}, // just fits
        {{1024, 768}, {1024, 767}, {1023, 767}}, // a pixel short: the largest 4:3 that fits
        {{1024, 768}, {1366, 705}, {940, 705}},  // a wide laptop screen less its panel
        {{1024, 768}, {800, 570}, {760, 570}},
        {{1024, 768}, {700, 1000}, {700, 525}},  // a screen on its side
        {{1600, 900}, {1280, 1000}, {1280, 720}}, // a window the player made wide keeps its shape
        {{800, 400}, {1024, 768}, {800, 400}},
        {{100, 50}, {1920, 1080}, {320, 240}},   // never smaller than the smallest window
        {{320, 240}, {320, 240}, {320, 240}},
        {{1024, 768}, {200, 150}, {200, 150}},   // unless the area is
        {{3000, 240}, {1920, 1080}, {1920, 240}}, // shrunk below it, the smallest height stays
        {{1024, 768}, {0, 0}, {1024, 768}},      // no area known: as asked
    };
    for (const auto& c : cases) {
        const Size size = windowSizeFor(c.wanted, c.area);
        EXPECT_EQ(std::pair(size.width, size.height), std::pair(c.expected.width, c.expected.height))
            << c.wanted.width << "x" << c.wanted.height << " in " << c.area.width << "x" << c.area.height;
    }
}

// A frame scaled into a 32-bit picture the way the game window does it.
QImage scaled(FrameScaler& scaler, const PixelBuffer& frame, QSize size, QRect clip = {})
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    if (clip.isNull())
        clip = picture.rect();
    scaler.scale(frame, picture.bits(), picture.bytesPerLine(), {0, 0, size.width(), size.height()},
                 {clip.x(), clip.y(), clip.width(), clip.height()});
    return picture;
}

TEST(FrameScaler, WidensEveryChannelAtTheFrameSize)
{
    // Width 19, a padded row (pitch 20) that must not shift the next row.
    const uint16_t samples[2][3] = {{0xF800, 0x07E0, 0x001F}, {0xFFFF, 0x0000, 0x8410}};
    const QRgb expected[2][3] = {{qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255)},
                                 {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(132, 130, 132)}};
    PixelBuffer frame(19, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 19; ++x)
            frame.row(y)[x] = samples[y][x % 3];
    FrameScaler scaler;
    const QImage picture = scaled(scaler, frame, {19, 2});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 19; ++x)
            EXPECT_EQ(picture.pixel(x, y), expected[y][x % 3]) << x << "," << y;
    // Twice the size: whole blocks of the same pixel.
    const QImage doubled = scaled(scaler, frame, {38, 4});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 38; ++x)
            EXPECT_EQ(doubled.pixel(x, y), expected[y / 2][(x / 2) % 3]) << x << "," << y;
}

TEST(FrameScaler, BlendsNeighboursAtOtherSizesAndWritesOnlyTheClip)
{
    // Black and white columns scaled by one and a half: the pixels in between are grey, the
    // outermost keep their colour, and nothing outside the clip is touched.
    PixelBuffer frame(4, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            frame.row(y)[x] = x % 2 ? 0xFFFF : 0x0000;
    FrameScaler scaler;
    const QImage picture = scaled(scaler, frame, {6, 3});
    EXPECT_EQ(picture.pixel(0, 1), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(5, 1), qRgb(255, 255, 255));
    for (int x = 1; x < 5; ++x) {
        const int grey = qRed(picture.pixel(x, 1));
        EXPECT_GT(grey, 0) << x;
        EXPECT_LT(grey, 255) << x;
        EXPECT_EQ(qGreen(picture.pixel(x, 1)), grey);
    }
    // Exactly: picture columns 1 to 4 take their colour at 1/2, 7/6, 11/6 and 5/2 of the way
    // across the frame (pixel centres on pixel centres), the share of the right neighbour in
    // whole 256ths, the mix rounded to nearest. Half of white is 128.
    const int greys[6] = {0, 128, 213, 43, 128, 255};
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(picture.pixel(x, 1), qRgb(greys[x], greys[x], greys[x])) << x;
    const QImage clipped = scaled(scaler, frame, {6, 3}, QRect(2, 1, 2, 1));
    EXPECT_EQ(clipped.pixel(2, 1), picture.pixel(2, 1));
    EXPECT_EQ(clipped.pixel(3, 1), picture.pixel(3, 1));
    EXPECT_EQ(clipped.pixel(1, 1), QColor(Qt::magenta).rgb());
    EXPECT_EQ(clipped.pixel(2, 0), QColor(Qt::magenta).rgb());
}

TEST(FrameScaler, AnyClipGetsThePixelsOfTheWholePicture)
{
    // Odd frame widths (a padded row, and a last row with nothing after it) scaled up and down;
    // clips on the edges, where the last frame column and row have no right or lower neighbour.
    struct {
        QSize frame, picture;
        QRect clip;
    } cases[] = {
        {{7, 5}, {10, 7}, {9, 0, 1, 7}},   {{7, 5}, {10, 7}, {0, 6, 10, 1}}, {{7, 5}, {10, 7}, {3, 2, 5, 4}},
        {{33, 9}, {20, 6}, {15, 1, 5, 5}}, {{1, 1}, {3, 2}, {1, 1, 2, 1}},   {{64, 48}, {90, 67}, {60, 40, 30, 27}},
    };
    for (const auto& c : cases) {
        PixelBuffer frame(c.frame.width(), c.frame.height());
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                frame.row(y)[x] = static_cast<uint16_t>(x * 2654435761u + y * 40503u);
        FrameScaler scaler;
        const QImage whole = scaled(scaler, frame, c.picture);
        const QImage clipped = scaled(scaler, frame, c.picture, c.clip);
        for (int y = 0; y < c.picture.height(); ++y)
            for (int x = 0; x < c.picture.width(); ++x)
                ASSERT_EQ(clipped.pixel(x, y), c.clip.contains(x, y) ? whole.pixel(x, y) : QColor(Qt::magenta).rgb())
                    << c.frame.width() << "x" << c.frame.height() << " to " << c.picture.width() << "x"
                    << c.picture.height() << " at " << x << "," << y;
    }
}

TEST(DesktopModes, OfferTheGameModeTheScreenAndTheSmallerOnes)
{
    const std::vector<DisplayMode> wide = desktopModes({1920, 1080});
    const std::vector<DisplayMode> expected = {
        {640, 480, 16},  {640, 480, 32},  {800, 600, 16},   {800, 600, 32},
        {1024, 768, 16}, {1024, 768, 32}, {1920, 1080, 16}, {1920, 1080, 32},
    };
    EXPECT_EQ(wide, expected);
    EXPECT_EQ(desktopModes({1024, 768}).size(), 6u) << "the screen's own mode is not listed twice";
    EXPECT_EQ(desktopModes({0, 0}).size(), 6u) << "no screen: the standard modes only";
}

// ---------------------------------------------------------------------------------------------
// Platform services

TEST(DesktopPlatform, CursorIsHiddenWhileTheDisplayCountIsBelowZero)
{
    DesktopPlatform platform;
    auto blanked = [] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor && cursor->shape() == Qt::BlankCursor;
    };
    EXPECT_EQ(platform.showCursor(false), -1);
    EXPECT_TRUE(blanked());
    EXPECT_EQ(platform.showCursor(false), -2);
    EXPECT_EQ(platform.showCursor(true), -1);
    EXPECT_TRUE(blanked());
    EXPECT_EQ(platform.showCursor(true), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(platform.showCursor(true), 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(platform.showCursor(false), 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(DesktopPlatform, DisplayOffersTheGameModeAndTheScreen)
{
    DesktopPlatform platform;
    const Size screen = platform.screenSize();
    const QSize qtScreen = QGuiApplication::primaryScreen()->size();
    EXPECT_EQ(screen.width, qtScreen.width());
    EXPECT_EQ(screen.height, qtScreen.height());

    DesktopDisplay& display = platform.display();
    EXPECT_EQ(display.open(), DisplayDevice::OpenResult::Ok);
    const std::vector<DisplayMode> modes = display.modes();
    for (const DisplayMode& mode : {DisplayMode{1024, 768, 16}, {screen.width, screen.height, 16}})
        EXPECT_NE(std::find(modes.begin(), modes.end(), mode), modes.end()) << mode.width << "x" << mode.height;

    EXPECT_TRUE(display.setMode({1024, 768, 16}));
    EXPECT_EQ(display.currentMode(), (DisplayMode{1024, 768, 16}));
    EXPECT_FALSE(display.setMode({1024, 768, 8}));
    EXPECT_FALSE(display.setMode({1024, 768, 24}));
    EXPECT_EQ(display.currentMode(), (DisplayMode{1024, 768, 16}));
    EXPECT_EQ(display.surfaceLossCount(), 0u);
}

// Qt's own buttons and dialogs speak the game's language while the translation is installed; a
// language without one is no error.
TEST(DesktopPlatform, QtsOwnTextsInTheGamesLanguage)
{
    const auto cancel = [] {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text().remove('&');
    };
    {
        const std::unique_ptr<QTranslator> russian = installQtTranslations("ru");
        ASSERT_NE(russian, nullptr) << "qtbase_ru.qm is not installed";
        EXPECT_EQ(cancel(), QString::fromUtf8("Отмена"));
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QString::fromUtf8("Перейти к:"));
    }
    EXPECT_EQ(cancel(), "Cancel") << "gone with its translator";
    EXPECT_EQ(installQtTranslations("xx"), nullptr);
    EXPECT_EQ(cancel(), "Cancel");
}

TEST(DesktopPlatform, LockKeysReadOffWithoutX11)
{
    DesktopLockKeys keys;
    for (uint16_t key : {vk::NumLock, vk::Capital, vk::Scroll}) {
        keys.switchOff(key);
        EXPECT_FALSE(keys.isOn(key));
    }
}

// The monotonic clock that Qt's timers run on, so a timer armed for a wait never fires before
// this clock has moved that far.
TEST(DesktopPlatform, ClockIsTheMonotonicClockInMilliseconds)
{
    auto monotonic = [] {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
    };
    DesktopClock clock;
    const uint32_t before = monotonic();
    const uint32_t reading = clock.milliseconds();
    const uint32_t after = monotonic();
    EXPECT_LE(reading - before, after - before);
}

TEST(DesktopPlatform, RandomSeedIsTheTimeOfDayInMilliseconds)
{
    DesktopPlatform platform;
    const uint32_t before = static_cast<uint32_t>(QTime::currentTime().msecsSinceStartOfDay());
    platform.randomize();
    const uint32_t after = static_cast<uint32_t>(QTime::currentTime().msecsSinceStartOfDay());
    const uint32_t seed = platform.random().seed();
    if (before <= after)
        EXPECT_TRUE(before <= seed && seed <= after) << before << " " << seed << " " << after;
    else // midnight passed in between
        EXPECT_TRUE(before <= seed || seed <= after) << before << " " << seed << " " << after;
}

// ---------------------------------------------------------------------------------------------
// Close signals

TEST(CloseSignals, EachAsksToCloseOnceFromTheEventLoop)
{
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(number));
        int closes = 0;
        CloseSignals closeSignals([&closes] { ++closes; });
        raise(number);
        EXPECT_EQ(closes, 0) << "never inside the signal handler";
        EXPECT_TRUE(runEventsUntil([&closes] { return closes > 0; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(closes, 1);
    }
}

// Closing may hang (a settings file on a stalled disk, say); a second signal does not wait for it.
TEST(CloseSignalsDeathTest, ASecondSignalEndsTheProgramAtOnce)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CloseSignals closeSignals([] { std::exit(0); });
            raise(SIGTERM); // the close waits for the event loop, which never runs here
            raise(SIGINT);
            std::exit(0);
        },
        testing::KilledBySignal(SIGINT), "");
}

// ---------------------------------------------------------------------------------------------
// Application: idle processing and activation

struct RecordingHook : Application::IdleClient {
    explicit RecordingHook(Clock& clock) : clock(clock) {}
    uint32_t idle() override
    {
        runTimes.push_back(clock.milliseconds());
        return answer();
    }
    Clock& clock;
    std::function<uint32_t()> answer = [] { return 0u; };
    std::vector<uint32_t> runTimes;
};

TEST(DesktopApplication, IdleHookRunsNoSoonerThanTheWaitItAskedFor)
{
    DesktopPlatform platform;
    RecordingHook hook(platform.clock());
    hook.answer = [&hook] { return hook.runTimes.size() < 5 ? 30u : UINT32_MAX; };
    platform.application().installIdleHook(&hook);

    ASSERT_TRUE(runEventsUntil([&] { return hook.runTimes.size() == 5; }));
    for (size_t i = 1; i < hook.runTimes.size(); ++i)
        EXPECT_GE(hook.runTimes[i] - hook.runTimes[i - 1], 30u) << "run " << i;

    // UINT32_MAX: not run again until the hooks change.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(hook.runTimes.size(), 5u);
    platform.application().installIdleHook(&hook);
    EXPECT_TRUE(runEventsUntil([&] { return hook.runTimes.size() == 6; }));
    platform.application().removeIdleHook(&hook);
}

TEST(DesktopApplication, RemovedHookStopsRunning)
{
    DesktopPlatform platform;
    RecordingHook removed(platform.clock()), kept(platform.clock());
    platform.application().installIdleHook(&removed);
    ASSERT_TRUE(runEventsUntil([&] { return removed.runTimes.size() >= 3; }));
    platform.application().removeIdleHook(&removed);
    const size_t runs = removed.runTimes.size();
    platform.application().installIdleHook(&kept);
    ASSERT_TRUE(runEventsUntil([&] { return kept.runTimes.size() >= 3; }));
    EXPECT_EQ(removed.runTimes.size(), runs);
    platform.application().removeIdleHook(&kept);
}

TEST(DesktopApplication, MessageBoxShowsItsTextAndHoldsOffIdleProcessing)
{
    DesktopPlatform platform;
    RecordingHook hook(platform.clock()); // always wants to run again at once
    platform.application().installIdleHook(&hook);

    std::string caption, text;
    size_t runsAtOpen = 0, runsAtClose = 0;
    int passes = 0;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (passes++ == 0) {
            runsAtOpen = hook.runTimes.size();
            caption = box->windowTitle().toStdString();
            text = box->text().toStdString();
            EXPECT_EQ(box->buttons().size(), 1);
        }
        if (passes == 20) {
            runsAtClose = hook.runTimes.size();
            box->button(QMessageBox::Ok)->click();
        }
    });
    watcher.start(0);
    platform.showMessage("Внимание", "Теперь доступна игра вдвоём!!!");
    watcher.stop();

    EXPECT_EQ(caption, "Внимание");
    EXPECT_EQ(text, "Теперь доступна игра вдвоём!!!");
    EXPECT_EQ(passes, 20);
    EXPECT_EQ(runsAtClose, runsAtOpen);
    const size_t runsAfter = hook.runTimes.size();
    EXPECT_TRUE(runEventsUntil([&] { return hook.runTimes.size() > runsAfter; })) << "idle resumes after the box";
    platform.application().removeIdleHook(&hook);
}

TEST(DesktopApplication, ListenersHearRealActivationChangesOnly)
{
    DesktopPlatform platform;
    std::vector<bool> heard;
    const int owner = 0;
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    platform.application().addActivationListener(&owner, [&heard](bool active) { heard.push_back(active); });

    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationHidden); // still not active
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));
    platform.application().removeActivationListener(&owner);
}

// ---------------------------------------------------------------------------------------------
// The game window

class DesktopWindowTest : public testing::Test {
protected:
    DesktopPlatform platform;
    std::unique_ptr<Window> window = platform.createGameWindow();

    GameWindowWidget& widget() { return static_cast<DesktopWindow&>(*window).widget(); }

    void sendKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, quint32 scanCode,
                 bool autoRepeat = false)
    {
        QKeyEvent event(type, key, modifiers, scanCode, 0, 0, QString(), autoRepeat);
        QApplication::sendEvent(&widget(), &event);
    }

    static PixelBuffer filledFrame(uint16_t pixel)
    {
        PixelBuffer frame(1024, 768);
        std::fill(frame.data(), frame.data() + frame.pitch() * frame.height(), pixel);
        return frame;
    }
};

TEST_F(DesktopWindowTest, ShowingCoversTheScreenAndCallsTheShownHandler)
{
    int shown = 0;
    bool visibleWhenShown = false;
    window->handlers.shown = [&] {
        ++shown;
        visibleWhenShown = window->visible();
    };
    window->show();
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(visibleWhenShown);
    EXPECT_EQ(widget().geometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_EQ(widget().windowTitle(), QStringLiteral("Ferrowind"));
    EXPECT_TRUE(widget().windowFlags().testFlag(Qt::FramelessWindowHint));

    window->show(); // already visible
    EXPECT_EQ(shown, 1);
    window->hide();
    EXPECT_FALSE(window->visible());
    window->show();
    EXPECT_EQ(shown, 2);
}

TEST_F(DesktopWindowTest, OnlyAYesFromTheGameClosesTheWindow)
{
    bool allow = false;
    int queries = 0;
    window->handlers.closeQuery = [&] {
        ++queries;
        return allow;
    };
    window->show();
    window->close();
    EXPECT_EQ(queries, 1);
    EXPECT_TRUE(window->visible());

    // The window manager's close command (Alt+F4) takes the same way.
    widget().windowHandle()->close();
    EXPECT_EQ(queries, 2);
    EXPECT_TRUE(window->visible());

    allow = true;
    widget().windowHandle()->close();
    EXPECT_EQ(queries, 3);
    EXPECT_FALSE(window->visible());

    window->show();
    window->close();
    EXPECT_EQ(queries, 4);
    EXPECT_FALSE(window->visible());
}

TEST_F(DesktopWindowTest, KeysReachTheGameAsVirtualKeysAndTheServersRepeatsAreLeftOut)
{
    std::vector<std::tuple<char, uint16_t, ShiftState>> events;
    window->handlers.keyDown = [&](uint16_t key, ShiftState shift) { events.emplace_back('d', key, shift); };
    window->handlers.keyUp = [&](uint16_t key, ShiftState shift) { events.emplace_back('u', key, shift); };
    window->show();
    const auto shift = static_cast<ShiftState>(ShiftFlag::Shift);

    sendKey(QEvent::KeyPress, 0x0424 /* Ф */, Qt::ShiftModifier, 38);
    sendKey(QEvent::KeyRelease, 0x0424, Qt::ShiftModifier, 38);
    // A held key under X11: repeated release-press pairs marked as repeats, then the real release.
    // The game repeats keys itself, so the server's repeats are left out.
    sendKey(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, 111);
    sendKey(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, 111, true);
    sendKey(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, 111, true);
    sendKey(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier, 111);
    // With detectable repeat the server sends presses alone, not always marked as repeats.
    sendKey(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 50);
    sendKey(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier, 50);
    sendKey(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier, 50);
    // Tab is a game key, not a move of the focus.
    sendKey(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, 23);

    const std::vector<std::tuple<char, uint16_t, ShiftState>> expected = {
        {'d', 'A', shift},        {'u', 'A', shift}, {'d', vk::Up, 0}, {'u', vk::Up, 0},
        {'d', vk::Shift, shift}, {'u', vk::Shift, 0}, {'d', vk::Tab, 0},
    };
    EXPECT_EQ(events, expected);
}

// F11 and Alt+Enter switch between full screen and a window and are the window's alone: neither
// their presses, the server's repeats of them nor their releases reach the game, while every
// other key still does.
TEST_F(DesktopWindowTest, SwitchKeysChangeThePlacementAndNeverReachTheGame)
{
    std::vector<std::tuple<char, uint16_t>> events;
    window->handlers.keyDown = [&](uint16_t key, ShiftState) { events.emplace_back('d', key); };
    window->handlers.keyUp = [&](uint16_t key, ShiftState) { events.emplace_back('u', key); };
    window->show();
    ASSERT_TRUE(window->placement().fullScreen);
    const auto fullScreen = [&] {
        const bool placed = window->placement().fullScreen;
        EXPECT_EQ(widget().isFullScreen(), placed);
        EXPECT_EQ(widget().windowFlags().testFlag(Qt::FramelessWindowHint), placed) << "a window has a frame";
        return placed;
    };

    sendKey(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier, 95);
    EXPECT_FALSE(fullScreen());
    sendKey(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier, 95); // held: the server repeats it
    sendKey(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier, 95, true);
    EXPECT_FALSE(fullScreen()) << "a held F11 switches once";
    sendKey(QEvent::KeyRelease, Qt::Key_F11, Qt::NoModifier, 95);
    sendKey(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, 38);
    sendKey(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier, 38);

    // Alt+Enter, let go of Alt first: Enter's release is the switch's too.
    sendKey(QEvent::KeyPress, Qt::Key_Return, Qt::AltModifier, 36);
    EXPECT_TRUE(fullScreen());
    sendKey(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, 36);
    // The numeric pad's Enter with Alt.
    sendKey(QEvent::KeyPress, Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, 104);
    EXPECT_FALSE(fullScreen());
    sendKey(QEvent::KeyRelease, Qt::Key_Enter, Qt::AltModifier | Qt::KeypadModifier, 104);
    // Enter alone is the game's; held on while Alt goes down, it stays the game's.
    sendKey(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, 36);
    sendKey(QEvent::KeyPress, Qt::Key_Return, Qt::AltModifier, 36);
    sendKey(QEvent::KeyRelease, Qt::Key_Return, Qt::AltModifier, 36);
    EXPECT_FALSE(fullScreen());
    // F11 switches with any other key held.
    sendKey(QEvent::KeyPress, Qt::Key_F11, Qt::ShiftModifier, 95);
    EXPECT_TRUE(fullScreen());
    sendKey(QEvent::KeyRelease, Qt::Key_F11, Qt::ShiftModifier, 95);

    const std::vector<std::tuple<char, uint16_t>> expected = {
        {'d', 'A'}, {'u', 'A'}, {'d', vk::Return}, {'u', vk::Return}};
    EXPECT_EQ(events, expected);
}

// A window opens at its size in the middle of the screen's work area (all of the tests' 1280 x 720
// screen), shows the picture in its middle on black, and keeps the size the player gives it.
TEST_F(DesktopWindowTest, AWindowShowsThePictureInItsMiddleAndKeepsItsSize)
{
    window->setPlacement({false, {800, 600}});
    window->show();
    EXPECT_FALSE(widget().isFullScreen());
    EXPECT_EQ(widget().geometry(), QRect(240, 60, 800, 600));
    EXPECT_EQ(window->pictureArea(), (Rect{240, 60, 800, 600}));

    widget().resize(1000, 600); // as the player drags its edge
    ASSERT_TRUE(runEventsUntil([&] { return widget().size() == QSize(1000, 600); }));
    EXPECT_EQ(window->placement(), (WindowPlacement{false, {1000, 600}}));
    EXPECT_EQ(window->pictureArea(), (Rect{340, 60, 800, 600}));
    window->present(filledFrame(0xF800));
    const QImage shot = widget().grab().toImage();
    for (const int x : {0, 99, 900, 999})
        EXPECT_EQ(shot.pixel(x, 300), qRgb(0, 0, 0)) << x;
    for (const int x : {100, 500, 899})
        EXPECT_EQ(shot.pixel(x, 300), qRgb(255, 0, 0)) << x;

    // Larger than the screen: as large as fits, with the same shape.
    window->setPlacement({false, {1600, 1200}});
    EXPECT_EQ(widget().geometry(), QRect(160, 0, 960, 720));

    // Full screen and back: the window comes back at its size.
    window->setPlacement({false, {800, 600}});
    sendKey(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier, 95);
    sendKey(QEvent::KeyRelease, Qt::Key_F11, Qt::NoModifier, 95);
    EXPECT_EQ(window->placement(), (WindowPlacement{true, {800, 600}}));
    EXPECT_EQ(window->pictureArea(), (Rect{160, 0, 960, 720}));
    sendKey(QEvent::KeyPress, Qt::Key_F11, Qt::NoModifier, 95);
    EXPECT_EQ(widget().geometry(), QRect(240, 60, 800, 600));
}

TEST_F(DesktopWindowTest, DisabledWindowTakesNoKeys)
{
    int keys = 0;
    window->handlers.keyDown = [&](uint16_t, ShiftState) { ++keys; };
    window->handlers.keyUp = [&](uint16_t, ShiftState) { ++keys; };
    window->show();
    window->setEnabled(false);
    EXPECT_FALSE(window->enabled());
    sendKey(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 9);
    sendKey(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, 9);
    EXPECT_EQ(keys, 0);

    window->setEnabled(true);
    sendKey(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, 9);
    EXPECT_EQ(keys, 1);
}

TEST_F(DesktopWindowTest, PresentShowsTheFrameScaledAndCentredOnBlack)
{
    window->show();
    PixelBuffer frame = filledFrame(0x001F); // blue, with a red top-left quarter
    for (int y = 0; y < 384; ++y)
        std::fill(frame.row(y), frame.row(y) + 512, uint16_t{0xF800});
    window->present(frame);

    const QImage shot = widget().grab().toImage();
    const QRect target = fitFrame({1024, 768}, widget().size());
    ASSERT_FALSE(target.isEmpty());
    const QPoint topLeftQuarter = target.topLeft() + QPoint(target.width() / 4, target.height() / 4);
    const QPoint bottomRightQuarter = target.topLeft() + QPoint(target.width() * 3 / 4, target.height() * 3 / 4);
    EXPECT_EQ(shot.pixel(topLeftQuarter), qRgb(255, 0, 0));
    EXPECT_EQ(shot.pixel(bottomRightQuarter), qRgb(0, 0, 255));
    // The tests' screen is 1280x720: black bars of 160 pixels left and right.
    ASSERT_EQ(target, QRect(160, 0, 960, 720));
    EXPECT_EQ(shot.pixel(80, 360), qRgb(0, 0, 0));
    EXPECT_EQ(shot.pixel(1200, 360), qRgb(0, 0, 0));
}

// Records the parts of the widget that are painted.
class PaintRecorder : public QObject {
public:
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted += static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }
};

TEST_F(DesktopWindowTest, OnlyWhatChangedIsPaintedAgain)
{
    window->show();
    PixelBuffer frame = filledFrame(0x001F);
    window->present(frame);
    QCoreApplication::processEvents(); // the window system's own first paints
    PaintRecorder recorder;
    widget().installEventFilter(&recorder);

    window->present(frame);
    EXPECT_EQ(recorder.paints, 0) << "the same frame again sends nothing";

    frame.row(400)[600] = 0xFFFF; // one pixel changes
    window->present(frame);
    ASSERT_EQ(recorder.paints, 1);
    const QRect target = fitFrame({1024, 768}, widget().size());
    const QRect painted = recorder.painted.boundingRect();
    EXPECT_TRUE(target.contains(painted));
    EXPECT_LT(painted.width() * painted.height(), target.width() * target.height() / 100) << "one tile of the frame";
    const QPoint pixel(target.x() + 600 * target.width() / 1024, target.y() + 400 * target.height() / 768);
    EXPECT_TRUE(painted.contains(pixel));
    widget().removeEventFilter(&recorder);

    const QImage shot = widget().grab().toImage();
    EXPECT_GT(qBlue(shot.pixel(pixel)), 200);
    EXPECT_GT(qRed(shot.pixel(pixel)), 0) << "the white pixel shows, blended";
}

// The window compares only the tiles the drawing marked, to the last column and row.
TEST_F(DesktopWindowTest, MarkedTilesAreComparedToTheFramesEdges)
{
    window->show();
    PixelBuffer frame = filledFrame(0x001F);
    window->present(frame);
    frame.touched().clear(); // as the display does once a frame is shown
    QCoreApplication::processEvents();
    const QRect target = fitFrame({1024, 768}, widget().size());
    for (const QPoint at : {QPoint(0, 0), QPoint(1023, 767), QPoint(1023, 0), QPoint(0, 767), QPoint(640, 384)}) {
        SCOPED_TRACE(::testing::PrintToString(std::pair(at.x(), at.y())));
        PaintRecorder recorder;
        widget().installEventFilter(&recorder);
        frame.drawingRow(at.y())[at.x()] = 0xFFFF;
        frame.touch(at.x(), at.y(), at.x() + 1, at.y() + 1);
        window->present(frame);
        frame.touched().clear();
        widget().removeEventFilter(&recorder);
        ASSERT_EQ(recorder.paints, 1);
        const QPoint pixel(target.x() + at.x() * target.width() / 1024, target.y() + at.y() * target.height() / 768);
        EXPECT_TRUE(recorder.painted.boundingRect().contains(pixel));
    }
    // A change nothing marked is not looked for.
    PaintRecorder recorder;
    widget().installEventFilter(&recorder);
    frame.drawingRow(100)[100] = 0x0000;
    window->present(frame);
    widget().removeEventFilter(&recorder);
    EXPECT_EQ(recorder.paints, 0);
}

TEST_F(DesktopWindowTest, RepaintAsksTheGameForItsPictureAndPresentDoesNot)
{
    const PixelBuffer backBuffer = filledFrame(0x07E0); // green
    int paints = 0;
    window->handlers.paint = [&] {
        ++paints;
        window->present(backBuffer);
    };
    window->show();
    ASSERT_TRUE(runEventsUntil([&] { return paints > 0; })) << "the window system's first paint";
    const int paintsBefore = paints;

    window->present(filledFrame(0xF800));
    EXPECT_EQ(paints, paintsBefore);

    // A repaint from the window system shows what the paint handler presented.
    const QImage shot = widget().grab().toImage();
    EXPECT_EQ(paints, paintsBefore + 1);
    EXPECT_EQ(shot.pixel(shot.rect().center()), qRgb(0, 255, 0));
}

} // namespace
