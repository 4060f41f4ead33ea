// Virtual gamepads driving ferrowind-sim through the same code as real pads.
#include "SimRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// GAME.INI of the pad tests: two players allowed, no mines or bonus to down a plane by chance,
// the planes apart.
constexpr const char* QuietSky = "[Game]\r\nGameLevel=1\r\nBonus=0\r\nTime=60\r\n[Mines]\r\nCount=0\r\n"
                                 "[Player1]\r\nStartY=200\r\n[Player2]\r\nStartY=450\r\n";

// From the main menu into a match of two, pad 1 pressing A twice; the match runs from tick 70.
constexpr const char* IntoMatchOfTwo = "1 pad 1 add\n1 pad 2 add\n3 pad 1 button a down\n4 pad 1 button a up\n"
                                       "6 pad 1 button a down\n7 pad 1 button a up\n";
// Tick by which every script in this file must have a match running; each test schedules its match
// commands from here, so a menu sequence that takes longer would leave them landing in the menus.
constexpr int MatchTick = 70;

// The d-pad buttons that point a pad to each heading, 1 up clockwise to 8 up-left.
const std::vector<std::vector<const char*>> DpadFor = {
    {}, {"dpup"}, {"dpup", "dpright"}, {"dpright"}, {"dpdown", "dpright"},
    {"dpdown"}, {"dpdown", "dpleft"}, {"dpleft"}, {"dpup", "dpleft"}};
// A full stick deflection to each heading.
const int StickFor[9][2] = {{0, 0}, {0, -32768}, {32767, -32768}, {32767, 0}, {32767, 32767},
                            {0, 32767}, {-32768, 32767}, {-32768, 0}, {-32768, -32768}};

// Adds to SimRunTest the writing of GAME.INI, the collection of the printed state lines, and
// lookups of one number in them by tick and name.
class SimPadTest : public SimRunTest {
protected:
    // Runs `text` with these settings; every "state" line printed is kept, in order.
    void runScript(const std::string& settings, const std::string& text, int ticks)
    {
        // Binary mode keeps the "\r\n" line ends of the settings byte for byte; the file is
        // written before the run, so the sim reads it at its start.
        std::ofstream(folder / "GAME.INI", std::ios::binary) << settings;
        // ASSERT inside a void helper only returns from runScript, so the caller's later checks
        // still run and report against an empty states list.
        ASSERT_EQ(run({"--dir", QString::fromStdString(folder.string()), "--ticks", QString::number(ticks), "--script",
                       QString::fromStdString(script(text))}),
                  0)
            << errors << output;
        // Cleared so a second runScript in one test sees only its own run's lines.
        states.clear();
        // Each state is one line starting with {"tick":; on a last line without '\n', find returns
        // npos and substr takes the rest of the output.
        for (size_t at = output.find("{\"tick\":"); at != std::string::npos; at = output.find("{\"tick\":", at + 1))
            states.push_back(output.substr(at, output.find('\n', at) - at));
    }
    // A number of the state printed at `tick`.
    int64_t value(int tick, const std::string& name) const
    {
        // The first state whose tick matches wins; a script that prints two states at one tick
        // only ever has the first one read.
        for (const std::string& state : states) {
            // The comma after the number keeps tick 7 from matching a line of tick 70 or 75.
            if (state.rfind("{\"tick\":" + std::to_string(tick) + ",", 0) != 0)
                continue;
            const size_t at = state.find("\"" + name + "\":");
            EXPECT_NE(at, std::string::npos) << name;
            // The +3 skips the two quotes and the colon around the name; stoll stops at the comma
            // or bracket that ends the number. A missing name yields -1 after the recorded
            // failure.
            return at == std::string::npos ? -1 : std::stoll(state.substr(at + name.size() + 3));
        }
        // Reached when no state was printed at that tick, for example when a script's "state" line
        // lay past the --ticks limit.
        ADD_FAILURE() << "no state at tick " << tick;
        return -1;
    }
    // Reads back GAME.INI as bytes after the run, to check what the sim wrote into it on closing.
    std::string settingsFile() const
    {
        std::ifstream file(folder / "GAME.INI", std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }

    // The state lines of the latest run, in the order printed.
    std::vector<std::string> states;
};

// One script line: the tick, the command, a newline.
std::string at(int tick, const std::string& command) { return std::to_string(tick) + " " + command + "\n"; }
// Pad commands name the pad by number; only pads 1 and 2 are added by the scripts here.
std::string pad(int number, const std::string& command) { return "pad " + std::to_string(number) + " " + command; }

// Every command is sent to both pads so that both planes must turn alike; a state at tick+2 sits
// between the press at tick and the release at tick+3.
TEST_F(SimPadTest, EachPadSteersItsPlaneToEveryHeadingByDpadAndByStick)
{
    std::string text = IntoMatchOfTwo;
    int tick = MatchTick;
    struct Expected {
        int tick, heading;
    };
    std::vector<Expected> expected;
    // Eight d-pad steps of 4 ticks each, from tick 70 to 102; the diagonals press two buttons at
    // once.
    for (int heading = 1; heading <= 8; ++heading, tick += 4) {
        for (const int number : {1, 2})
            for (const char* button : DpadFor[heading]) {
                text += at(tick, pad(number, std::string("button ") + button + " down"));
                text += at(tick + 3, pad(number, std::string("button ") + button + " up"));
            }
        text += at(tick + 2, "state");
        expected.push_back({tick + 2, heading});
    }
    // Eight stick steps from 102 to 134, using the full deflections of StickFor; up is negative y.
    for (int heading = 1; heading <= 8; ++heading, tick += 4) {
        for (const int number : {1, 2}) {
            text += at(tick, pad(number, "axis leftx " + std::to_string(StickFor[heading][0])));
            text += at(tick, pad(number, "axis lefty " + std::to_string(StickFor[heading][1])));
            text += at(tick + 3, pad(number, "axis leftx 0"));
            text += at(tick + 3, pad(number, "axis lefty 0"));
        }
        text += at(tick + 2, "state");
        expected.push_back({tick + 2, heading});
    }
    // The edges of the dead zone and of a sector, each stick from a heading the d-pad set.
    struct Stick {
        const char* from;
        int x, y, heading;
    };
    // From 134 to 166, 8 ticks each: 8000 on x stays within the dead zone, so the heading the
    // d-pad set (1) holds; 8001 leaves it and turns right (3). At full x, y 13572 is still right
    // (3) and 13573 already down-right (4).
    for (const Stick& stick : {Stick{"dpup", 8000, 0, 1}, {"dpdown", 8001, 0, 3}, {"dpup", 32767, 13572, 3},
                               {"dpdown", 32767, 13573, 4}}) {
        for (const int number : {1, 2}) {
            // The d-pad is released at tick+2, before the stick moves at tick+3, so the state at
            // tick+5 shows what the stick alone did to the heading left behind.
            text += at(tick, pad(number, std::string("button ") + stick.from + " down"));
            text += at(tick + 2, pad(number, std::string("button ") + stick.from + " up"));
            text += at(tick + 3, pad(number, "axis leftx " + std::to_string(stick.x)));
            text += at(tick + 3, pad(number, "axis lefty " + std::to_string(stick.y)));
            text += at(tick + 6, pad(number, "axis leftx 0"));
            text += at(tick + 6, pad(number, "axis lefty 0"));
        }
        text += at(tick + 5, "state");
        expected.push_back({tick + 5, stick.heading});
        tick += 8;
    }
    // tick has reached 166 here, exactly the tick of the last zeroing commands.
    runScript(QuietSky, text, tick);
    for (const Expected& e : expected) {
        EXPECT_EQ(value(e.tick, "Player1Direction"), e.heading) << "tick " << e.tick;
        EXPECT_EQ(value(e.tick, "Player2Direction"), e.heading) << "tick " << e.tick;
    }
}

// Fire is read as a held state; rockets are counted per press, with three rockets at the start.
TEST_F(SimPadTest, FireIsHeldAndEachPressLaunchesOneRocket)
{
    const int t = MatchTick;
    const std::string text = std::string(IntoMatchOfTwo) + at(t - 1, "state") +
                             // Fire: A on pad 1, the right trigger on pad 2 (it rests at -32768).
                             at(t, pad(1, "button a down")) + at(t, pad(2, "axis righttrigger 32767")) + at(t + 5, "state") +
                             at(t + 6, pad(1, "button a up")) + at(t + 6, pad(2, "axis righttrigger -32768")) +
                             at(t + 7, "state") +
                             // Rockets: held far longer than a rocket flies, one each; pressed again, one more.
                             at(t + 10, pad(1, "button b down")) + at(t + 10, pad(2, "button rightshoulder down")) +
                             at(t + 40, "state") + at(t + 41, pad(1, "button b up")) +
                             at(t + 41, pad(2, "button rightshoulder up")) + at(t + 42, pad(1, "button b down")) +
                             at(t + 42, pad(2, "button rightshoulder down")) + at(t + 44, "state");
    // Rockets live 10 ticks here, so the 30-tick hold from t+10 to t+40 outlasts a rocket and
    // would show a second launch if holding repeated.
    runScript(std::string(QuietSky) + "[Rockets]\r\nTime=10\r\n", text, t + 44);
    for (const char* player : {"P1FireHeld", "P2FireHeld"}) {
        // At t-1 the match has not started and nothing is held.
        EXPECT_EQ(value(t - 1, player), 0) << player;
        EXPECT_EQ(value(t + 5, player), 1) << player;
        EXPECT_EQ(value(t + 7, player), 0) << player;
    }
    // The third state printed, at t+7, is checked for pad 1's fire having left a shot in
    // Player1Shots.
    EXPECT_NE(states.at(2).find("\"Player1Shots\":[[3,"), std::string::npos) << states.at(2).substr(0, 300);
    for (const char* player : {"Player1Rockets", "Player2Rockets"}) {
        // 3 at the start, 2 after the long hold, 1 after the second press.
        EXPECT_EQ(value(t - 1, player), 3) << player;
        EXPECT_EQ(value(t + 40, player), 2) << player;
        EXPECT_EQ(value(t + 44, player), 1) << player;
    }
}

// Menus read both pads: pad 2 moves and picks, and B on pad 1 leaves the pause pad 2 opened.
TEST_F(SimPadTest, StartPausesAndThePadsWorkTheMenus)
{
    const int t = MatchTick;
    const std::string text =
        // The main menu: the stick moves the selection down and back up.
        "1 pad 1 add\n1 pad 2 add\n2 pad 2 axis lefty 32767\n3 state\n4 pad 2 axis lefty -32768\n5 state\n"
        "6 pad 2 axis lefty 0\n" +
        // Into a match of two: A, then A again.
        at(8, pad(2, "button a down")) + at(9, pad(2, "button a up")) + at(10, "state") +
        at(11, pad(2, "button a down")) + at(12, pad(2, "button a up")) +
        // Start on pad 2 pauses; the d-pad moves the pause menu; B on pad 1 goes back to the match.
        at(t, pad(2, "button start down")) + at(t + 1, pad(2, "button start up")) + at(t + 60, "state") +
        at(t + 61, pad(2, "button dpdown down")) + at(t + 62, pad(2, "button dpdown up")) + at(t + 63, "state") +
        at(t + 64, pad(1, "button b down")) + at(t + 65, pad(1, "button b up")) + at(t + 66, "state");
    // MenuSelection goes 1 to 2 with the stick down at tick 2 and back to 1 with it up at tick 4;
    // the first A opens menu screen 2.
    runScript(QuietSky, text, t + 66);
    EXPECT_EQ(value(3, "MenuSelection"), 2);
    EXPECT_EQ(value(5, "MenuSelection"), 1);
    EXPECT_EQ(value(10, "MenuScreen"), 2);
    // At t+60 the pause shows as Paused 1 with MenuScreen 3; VsComputer 0 confirms the two-player
    // match.
    EXPECT_EQ(value(t + 60, "Paused"), 1);
    EXPECT_EQ(value(t + 60, "MenuScreen"), 3);
    EXPECT_EQ(value(t + 60, "VsComputer"), 0);
    EXPECT_EQ(value(t + 63, "MenuSelection"), 2);
    EXPECT_EQ(value(t + 66, "Paused"), 0);
    EXPECT_EQ(value(t + 66, "MenuActive"), 0);
}

// Removing a pad releases what it held; after it is added again, pad 1 still steers player 1 and
// pad 2 player 2.
TEST_F(SimPadTest, APadPulledOutLetsGoAndPluggedInAgainFliesTheSamePlane)
{
    const int t = MatchTick;
    const std::string text = std::string(IntoMatchOfTwo) + at(t, pad(1, "button a down")) + at(t + 2, "state") +
                             at(t + 3, pad(1, "remove")) + at(t + 5, "state") + at(t + 6, pad(1, "add")) +
                             at(t + 8, pad(1, "button dpup down")) + at(t + 8, pad(2, "button dpdown down")) +
                             at(t + 10, "state");
    runScript(QuietSky, text, t + 10);
    EXPECT_EQ(value(t + 2, "P1FireHeld"), 1);
    // Button A was never sent up; only the removal at t+3 lets go of fire.
    EXPECT_EQ(value(t + 5, "P1FireHeld"), 0);
    EXPECT_EQ(value(t + 10, "Player1Direction"), 1);
    // Heading 5 is down, from pad 2's dpdown, while pad 1's dpup gives player 1 heading 1.
    EXPECT_EQ(value(t + 10, "Player2Direction"), 5);
}

// Fire stays held while either the key or the pad holds it; releasing one source does not release
// the other.
TEST_F(SimPadTest, TheKeyboardAndAPadOnOneKeyDoNotLetGoOfEachOther)
{
    const int t = MatchTick;
    // Shift is player 1's fire key.
    const std::string text = std::string(IntoMatchOfTwo) + at(t, "down 16") + at(t, pad(1, "button a down")) +
                             at(t + 1, "up 16") + at(t + 2, "state") + at(t + 3, pad(1, "button a up")) +
                             at(t + 4, "state") + at(t + 5, pad(1, "button a down")) + at(t + 6, "down 16") +
                             at(t + 7, pad(1, "button a up")) + at(t + 8, "state") + at(t + 9, "up 16") +
                             at(t + 10, "state");
    runScript(QuietSky, text, t + 10);
    // The key went up at t+1 but the pad still holds A at t+2.
    EXPECT_EQ(value(t + 2, "P1FireHeld"), 1);
    EXPECT_EQ(value(t + 4, "P1FireHeld"), 0);
    // Here the order is reversed: the pad lets go at t+7 while the key, pressed at t+6, still
    // holds.
    EXPECT_EQ(value(t + 8, "P1FireHeld"), 1);
    EXPECT_EQ(value(t + 10, "P1FireHeld"), 0);
}

// With the computer as player 2, a command on pad 2 steers player 1.
TEST_F(SimPadTest, AgainstTheComputerEveryPadFliesPlayerOne)
{
    // Main menu, "against the computer", the easy level: all with pad 2.
    const std::string text = "1 pad 1 add\n1 pad 2 add\n3 pad 2 button a down\n4 pad 2 button a up\n"
                             "5 pad 2 button dpdown down\n6 pad 2 button dpdown up\n7 pad 2 button a down\n"
                             "8 pad 2 button a up\n9 pad 2 button a down\n10 pad 2 button a up\n" +
                             at(MatchTick, pad(2, "button dpup down")) + at(MatchTick + 2, "state");
    runScript(QuietSky, text, MatchTick + 2);
    EXPECT_EQ(value(MatchTick + 2, "VsComputer"), 1);
    EXPECT_EQ(value(MatchTick + 2, "Player1Direction"), 1);
}

// [Gamepads] names are read case-insensitively and written back in lower case; an unknown name is
// reported and replaced by the default.
TEST_F(SimPadTest, ButtonNamesComeFromGamepadsAndUnknownOnesAreReported)
{
    // The comment line is there to check that the rewrite keeps it.
    const std::string before = std::string(QuietSky) + "; my pads\r\n[Gamepads]\r\nFire=X\r\nRocket=jump\r\n";
    const int t = MatchTick;
    const std::string text = std::string(IntoMatchOfTwo) + at(t, pad(1, "button a down")) + at(t + 1, "state") +
                             at(t + 2, pad(1, "button x down")) + at(t + 3, "state") +
                             at(t + 4, pad(1, "button b down")) + at(t + 5, "state");
    runScript(before, text, t + 5);
    // The message names the section, the key and the rejected value.
    EXPECT_NE(output.find("[Gamepads] Rocket=jump — нет такой кнопки"), std::string::npos) << output;
    // With Fire set to X, A no longer fires and X does.
    EXPECT_EQ(value(t + 1, "P1FireHeld"), 0);
    EXPECT_EQ(value(t + 3, "P1FireHeld"), 1);
    EXPECT_EQ(value(t + 5, "Player1Rockets"), 2); // B, the default, for the unknown name
    const std::string after = settingsFile();
    // The keys already in the file keep their order and are rewritten in place, the corrected
    // Rocket among them; Fire2, absent from the file, follows them.
    const size_t section = after.find("[Gamepads]\r\nFire=x\r\nRocket=b\r\nFire2=righttrigger\r\n");
    EXPECT_NE(section, std::string::npos) << after;
    EXPECT_NE(after.find("; my pads\r\n"), std::string::npos);
}

// A second run over the first run's output must leave it unchanged, which also checks that the
// section added at the end is read back the same.
TEST_F(SimPadTest, AFileWithoutGamepadsKeepsEveryByteAndGainsTheSectionAtTheEnd)
{
    runScript(std::string(QuietSky) + "; my sky\r\n", "0 state\n", 1);
    const std::string once = settingsFile();
    runScript(once, "0 state\n", 1);
    EXPECT_EQ(settingsFile(), once); // read back as written
    // Defaults for every key, in this order, with "\r\n" line ends.
    const std::string section = "[Gamepads]\r\nFire=a\r\nFire2=righttrigger\r\nRocket=b\r\nRocket2=rightshoulder\r\n"
                                "Pause=start\r\nMenuSelect=a\r\nMenuBack=b\r\n";
    ASSERT_GE(once.size(), section.size());
    EXPECT_EQ(once.substr(once.size() - section.size()), section);
    EXPECT_NE(once.find("; my sky\r\n"), std::string::npos);
    // The first [Gamepads] in the file is the one at the end, so none was written earlier in it.
    EXPECT_EQ(once.find("[Gamepads]"), once.size() - section.size());
}

TEST_F(SimPadTest, ABrokenMappingLineIsSkippedWithOneErrorLine)
{
    std::ofstream(folder / "gamecontrollerdb.txt", std::ios::binary)
        << "# pads\n"
           "03000000aaaa0000bbbb000000000000,Test pad,a:b0,b:b1,platform:Linux,\n"
           "this is no mapping\n"
           "03000000cccc0000dddd000000000000,Other pad,a:b0,platform:Windows,\n";
    runScript(QuietSky, "1 pad 1 add\n3 state\n", 3);
    const size_t first = errors.find("gamecontrollerdb.txt");
    // The error gives the file name and the line number; the file is named only once in all of
    // stderr.
    EXPECT_NE(errors.find("gamecontrollerdb.txt, line 3: skipped"), std::string::npos) << errors;
    EXPECT_EQ(errors.find("gamecontrollerdb.txt", first + 1), std::string::npos) << errors;
    // The run goes on: at tick 3 the main menu is showing.
    EXPECT_EQ(value(3, "MenuScreen"), 1);
}

// No StartY is given, so both planes start at their default heights; a match of 3 seconds ends
// before tick t+200.
TEST_F(SimPadTest, TwoPadsPlayAWholeMatchFromTheMainMenuToTheEndScreen)
{
    // Head to head at one height: the planes meet, both are downed and both pads rumble.
    const std::string settings = "[Game]\r\nGameLevel=1\r\nBonus=0\r\nTime=3\r\n[Mines]\r\nCount=0\r\n";
    const int t = MatchTick;
    const std::string text = std::string(IntoMatchOfTwo) + at(t, pad(1, "button a down")) +
                             at(t, pad(2, "axis righttrigger 32767")) + at(t + 20, "state") +
                             at(t + 21, pad(1, "button a up")) + at(t + 21, pad(2, "axis righttrigger -32768")) +
                             at(t + 200, "state") + at(t + 201, pad(2, "button a down")) +
                             at(t + 202, pad(2, "button a up")) + at(t + 204, "state");
    runScript(settings, text, t + 204);
    // Both fire sources hold from t to t+21: A on pad 1 and the right trigger on pad 2.
    EXPECT_EQ(value(t + 20, "InMatch"), 1);
    EXPECT_EQ(value(t + 20, "P1FireHeld"), 1);
    EXPECT_EQ(value(t + 20, "P2FireHeld"), 1);
    EXPECT_EQ(value(t + 200, "MenuScreen"), 4); // the end screen
    EXPECT_EQ(value(t + 200, "InMatch"), 0);
    EXPECT_GE(value(t + 200, "Player1Deaths"), 1);
    EXPECT_GE(value(t + 200, "Player2Deaths"), 1);
    // Each downed player's pad prints one rumble line naming the pad.
    EXPECT_NE(output.find("rumble: pad 1\n"), std::string::npos) << output.substr(0, 500);
    EXPECT_NE(output.find("rumble: pad 2\n"), std::string::npos);
    EXPECT_EQ(value(t + 204, "MenuScreen"), 1); // Enter on the end screen: the main menu
}

} // namespace
