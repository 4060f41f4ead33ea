/*
 * Tests the script parser in-process and the ferrowind-sim program through SimRunTest's run(),
 * with output, errors and exit code examined per run. Parser tests check ordering, pad commands
 * and error text; run tests check the printed state, seed repeatability, PNG output, settings kept
 * across runs, lock keys and exit code 2 for bad input. Runs that depend on Game.ini either remove
 * it first or rely on its contents from the previous run in the same folder.
 */
#include "SimRun.h"

#include "tools/SimScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// Comments, blank lines and a trailing '\r' are dropped; commands are sorted by tick, and within
// one tick they keep the order of their lines, so "2 down 38" stays before "2 up 38" and "5 state"
// before "5 png".
TEST(SimScriptTest, CommandsRunByTickThenByLine)
{
    const auto commands = parseSimScript("# a comment\n\n5 state\n2 down 38\r\n5 png a.png\n2 up 38\n0 state\n");
    ASSERT_EQ(commands.size(), 5u);
    EXPECT_EQ(commands[0].tick, 0);
    EXPECT_EQ(commands[1].kind, SimCommand::Kind::KeyDown);
    EXPECT_EQ(commands[1].key, 38);
    EXPECT_EQ(commands[2].kind, SimCommand::Kind::KeyUp);
    EXPECT_EQ(commands[3].kind, SimCommand::Kind::State);
    EXPECT_EQ(commands[4].file, "a.png");
}

// Button names are matched regardless of case (DPUP), pad numbers run up to 4, and an axis takes a
// signed 16-bit value.
TEST(SimScriptTest, PadCommandsTakeSdlNames)
{
    const auto commands =
        parseSimScript("1 pad 1 add\n2 pad 4 button DPUP down\n3 pad 2 axis righttrigger -32768\n4 pad 2 remove\n");
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(commands[0].kind, SimCommand::Kind::PadAdd);
    EXPECT_EQ(commands[0].pad, 1);
    EXPECT_EQ(commands[1].kind, SimCommand::Kind::PadButton);
    EXPECT_EQ(commands[1].pad, 4);
    EXPECT_EQ(commands[1].button, platform::PadButton::DpadUp);
    EXPECT_TRUE(commands[1].down);
    EXPECT_EQ(commands[2].kind, SimCommand::Kind::PadAxis);
    EXPECT_EQ(commands[2].axis, platform::PadAxis::RightTrigger);
    EXPECT_EQ(commands[2].value, -32768);
    EXPECT_EQ(commands[3].kind, SimCommand::Kind::PadRemove);
}

TEST(SimScriptTest, MalformedLinesAreNamed)
{
    for (const char* script : {"x state", "-1 state", "3 jump", "3 down", "3 down 70000", "3 down A", "3 png",
                               "3 state extra", "3", "3 locks 1 0", "3 locks 1 0 2", "3 pad", "3 pad 0 add",
                               "3 pad 5 add", "3 pad 1 plug", "3 pad 1 add now", "3 pad 1 button jump down",
                               "3 pad 1 button a pressed", "3 pad 1 axis leftx 32768", "3 pad 1 axis leftx -32769",
                               "3 pad 1 axis stick 0", "3 pad 1 axis leftx"}) {
        const std::string text = std::string("1 state\n") + script + "\n";
        try {
            parseSimScript(text);
            ADD_FAILURE() << script;
        } catch (const SimScriptError& error) {
            EXPECT_EQ(std::string(error.what()).rfind("line 2: ", 0), 0u) << error.what();
        }
    }
}

// The state at tick 5 is the first thing printed, showing the main menu; the run also creates
// Game.ini in the folder.
TEST_F(SimRunTest, PrintsTheStateAtTheAskedTick)
{
    const QStringList arguments{"--dir", QString::fromStdString(folder.string()), "--ticks", "10", "--script",
                                QString::fromStdString(script("5 state\n"))};
    ASSERT_EQ(run(arguments), 0) << errors;
    EXPECT_EQ(output.rfind("{\"tick\":5,", 0), 0u) << output;
    EXPECT_NE(output.find("\"MenuActive\":1"), std::string::npos);
    EXPECT_NE(output.find("\"MenuScreen\":1"), std::string::npos);
    EXPECT_NE(output.find("\"ScreenRect\":[0,0,1024,768]"), std::string::npos);
    EXPECT_TRUE(fs::exists(folder / "Game.ini"));
}

// Equal seeds must give equal output; different seeds need not all differ, so only one of seeds 2
// to 5 has to differ from seed 1.
TEST_F(SimRunTest, SeedMakesRunsRepeatable)
{
    const std::string stateScript = script("0 state\n");
    const auto stateFor = [&](const char* seed) {
        EXPECT_EQ(run({"--dir", QString::fromStdString(folder.string()), "--seed", seed, "--script",
                       QString::fromStdString(stateScript)}), 0);
        return output;
    };
    EXPECT_EQ(stateFor("3"), stateFor("3"));
    const std::string first = stateFor("1");
    bool anyDiffers = false;
    for (const char* seed : {"2", "3", "4", "5"})
        anyDiffers |= stateFor(seed) != first;
    EXPECT_TRUE(anyDiffers);
}

// The key presses on ticks 1 to 6 lead through the menus into a match against the computer at the
// hardest level, then the state is printed every 50 ticks up to tick 1000.
TEST_F(SimRunTest, AMatchAgainstTheComputerIsRepeatableTickForTick)
{
    // Into a match at the hard level, then the whole state every 50 ticks.
    std::string text = "1 down 13\n2 down 40\n3 down 13\n4 down 40\n5 down 40\n6 down 13\n60 down 16\n";
    for (int tick = 100; tick <= 1000; tick += 50)
        text += std::to_string(tick) + " state\n";
    const std::string stateScript = script(text);
    const auto run1000 = [&](const char* seed) {
        // Removed before each run so that settings saved by the previous run cannot change how the
        // next one starts.
        fs::remove(folder / "Game.ini");
        EXPECT_EQ(run({"--dir", QString::fromStdString(folder.string()), "--seed", seed, "--ticks", "1000", "--script",
                       QString::fromStdString(stateScript)}), 0) << errors;
        return output;
    };
    const std::string first = run1000("4");
    // The state must show the computer opponent and difficulty 3, or the menu keys missed.
    EXPECT_NE(first.find("\"VsComputer\":1,\"Difficulty\":3"), std::string::npos) << first.substr(0, 400);
    EXPECT_EQ(run1000("4"), first);
    EXPECT_NE(run1000("5"), first);
}

// The PNG signature's first byte is not ASCII, so only bytes 1 to 3 are compared with "PNG".
TEST_F(SimRunTest, WritesTheBackBufferAsPng)
{
    const std::string png = (folder / "frame.png").string();
    ASSERT_EQ(run({"--dir", QString::fromStdString(folder.string()), "--ticks", "2", "--script",
                   QString::fromStdString(script("2 png " + png + "\n"))}), 0) << errors;
    std::ifstream file(png, std::ios::binary);
    char signature[4] = {};
    file.read(signature, 4);
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
}

TEST_F(SimRunTest, SettingsAreWrittenAtTheCloseAndEditsKept)
{
    const QString dir = QString::fromStdString(folder.string());
    // A run without a script still writes the settings file, starting with the [MENU] section.
    ASSERT_EQ(run({"--dir", dir, "--ticks", "1"}), 0) << errors;
    // "Game.ini" is made at the start; without a subfolder GAME.INI names the same file.
    const fs::path ini = folder / "Game.ini";
    std::ifstream written(ini, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
    ASSERT_EQ(text.rfind("[MENU]\r\nTitleColor=16777215\r\n", 0), 0u) << text;
    const size_t time = text.find("Time=120\r\n");
    ASSERT_NE(time, std::string::npos);
    // The 8 characters "Time=120" become "Time=77", leaving the "\r\n" in place.
    text.replace(time, 8, "Time=77");
    text += "; my note\r\n";
    std::ofstream(ini, std::ios::binary) << text;

    // The second run must read the edited value and, on closing, keep both the edit and the
    // appended note.
    ASSERT_EQ(run({"--dir", dir, "--script", QString::fromStdString(script("0 state\n"))}), 0) << errors;
    EXPECT_NE(output.find("\"GameTime\":77"), std::string::npos) << output;
    EXPECT_NE(output.find("\"TitleText\":\"Ферровинд\""), std::string::npos);
    std::ifstream again(ini, std::ios::binary);
    const std::string kept((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>());
    EXPECT_NE(kept.find("Time=77\r\n"), std::string::npos);
    EXPECT_NE(kept.find("; my note\r\n"), std::string::npos);
}

// The locks command at tick 1 comes after the state at tick 0, so the first state shows all three
// off and the second shows the values in the order NumLock, CapsLock, ScrollLock.
TEST_F(SimRunTest, LockKeysAreSetByTheScriptAndPrinted)
{
    const QString dir = QString::fromStdString(folder.string());
    ASSERT_EQ(run({"--dir", dir, "--ticks", "2", "--script", QString::fromStdString(script("0 state\n1 locks 1 0 1\n1 state\n"))}),
              0) << errors;
    const size_t second = output.find("{\"tick\":1,");
    ASSERT_NE(second, std::string::npos) << output;
    EXPECT_NE(output.substr(0, second).find("\"NumLock\":0,\"CapsLock\":0,\"ScrollLock\":0"), std::string::npos) << output;
    EXPECT_NE(output.substr(second).find("\"NumLock\":1,\"CapsLock\":0,\"ScrollLock\":1"), std::string::npos) << output;
}

// Exit code 2 covers a bad script line, which is named by its number, a --ticks value that is not
// a number, and an unknown option.
TEST_F(SimRunTest, BadScriptOrOptionExitsWithTwo)
{
    EXPECT_EQ(run({"--script", QString::fromStdString(script("1 state\n2 fly\n"))}), 2);
    EXPECT_NE(errors.find("line 2"), std::string::npos) << errors;
    EXPECT_EQ(run({"--ticks", "many"}), 2);
    EXPECT_EQ(run({"--colour", "red"}), 2);
}

} // namespace
