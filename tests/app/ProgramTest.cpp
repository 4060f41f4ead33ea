/*
 * Checks that the launcher's start entry hides it and shows the game, that closing the game window
 * or the launcher's exit entry ends the Qt event loop, and that a screen width other than 1024
 * brings a warning before the game starts. Each test builds a Program on the headless platform
 * with a per-process temporary folder, and the fixture deletes that folder afterwards.
 */
#include "app/Program.h"
#include "platform/headless/Headless.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class ProgramTest : public testing::Test {
protected:
    // The headless platform returned here is what the tests inspect: cursor count, messages and
    // screen size.
    ProgramTest() : system(platform::installHeadless()), folder(fs::temp_directory_path() / ("program-" + std::to_string(::getpid())))
    {
        system.printMessages = false;
        fs::create_directories(folder);
        // With this off, closing the last window does not end the loop by itself, so the tests see
        // only the program's own exit.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    ~ProgramTest() override { fs::remove_all(folder); }

    platform::HeadlessPlatform& system;
    fs::path folder;
};

TEST_F(ProgramTest, StartingTheGameHidesTheLauncherForGood)
{
    Program program((folder / "ferrowind").string(), "");
    program.launcher.show();
    EXPECT_EQ(system.cursorCount, 0) << "lowered by the game window, raised by the launcher";
    program.launcher.Label1Click();
    EXPECT_FALSE(program.launcher.isVisible());
    EXPECT_TRUE(program.game.Window().visible());
    EXPECT_TRUE(program.game.Display.Initialized());
    EXPECT_EQ(system.cursorCount, -1);
    EXPECT_TRUE(system.messages.empty()) << "a 1024 pixels wide screen gets no warning";
}

TEST_F(ProgramTest, ClosingTheGameWindowEndsTheEventLoop)
{
    Program program((folder / "ferrowind").string(), "");
    program.launcher.show();
    program.launcher.Label1Click();
    // A zero-delay timer runs the close only once exec below has started the loop.
    QTimer::singleShot(0, [&] { program.game.Close(); });
    QTimer watchdog;
    bool timedOut = false;
    // If the loop has not ended within 10 seconds, the watchdog leaves it with code 1, so the test
    // fails instead of hanging.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        timedOut = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(10000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(program.launcher.isVisible());
    EXPECT_FALSE(program.game.Window().visible());
}

TEST_F(ProgramTest, LauncherExitEndsTheEventLoop)
{
    Program program((folder / "ferrowind").string(), "");
    program.launcher.show();
    QTimer::singleShot(0, [&] { program.launcher.Label5Click(); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(program.game.Window().visible()) << "the game window never appeared";
}

TEST_F(ProgramTest, ScreenWidthOtherThan1024IsWarnedAbout)
{
    struct Case {
        int width, height;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases = {
        {1280, 1024, {"Рекомендуемое расширение: 1024x768: При запуске игры c расширением экрана 1280x1024 могут "
                      "возникнуть проблемы с прорисовкой спрайтов!"}},
        {1024, 600, {}},
    };
    for (const Case& c : cases) {
        // Cleared so each case sees only its own warnings.
        system.messages.clear();
        // Set before the Program is built, so its start entry sees this size.
        system.screen = {c.width, c.height};
        Program program((folder / "ferrowind").string(), "");
        program.launcher.Label1Click();
        EXPECT_EQ(system.messages, c.messages) << c.width;
        EXPECT_TRUE(program.game.Window().visible()) << "the game starts after the warning";
    }
}

} // namespace
