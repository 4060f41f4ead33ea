// The game as a player meets it: the menus walked by keys, matches started, paused and ended,
// the cheats, and the menu and HUD drawing. The real game window runs headless, one frame tick
// per 25 ms of the settable clock.
#include "GameFixture.h"
#include "game/FrameLoop.h"
#include "game/Hud.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

// Short names for the virtual keys that walk the menus.
constexpr uint16_t Up = vk::Up, Down = vk::Down, Enter = vk::Return, Escape = vk::Escape;
// The caption that begins every notice the game shows.
const std::string Caption = "Внимание: ";

// Seed 5 and a "flow" folder, apart from the other game tests.
class GameFlowTest : public GameFixture {
protected:
    GameFlowTest() : GameFixture(5, "flow") {}

    // Starts the game with these GAME.INI lines and shows its window.
    void start(const std::string& settings = "")
    {
        create(settings);
        form->Show();
        ASSERT_TRUE(form->Timer.Enabled());
    }
    // Presses and releases each key in turn.
    void press(std::initializer_list<uint16_t> keys)
    {
        for (uint16_t key : keys)
            GameFixture::press(key);
    }
    // Pixels of the back buffer in the burning colour of health numbers, within x0..x1, y0..y1.
    int burningPixels(int x0, int x1, int y0, int y1)
    {
        TDirectDrawSurface& surface = *form->Display.Surface();
        const uint16_t burning = surface.ColorMatch(form->DamagesHealthColor);
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += surface.Pixels().row(y)[x] == burning;
        return count;
    }
    // Replaces all three headless lock-key states at once.
    void setLocks(bool num, bool caps, bool scroll)
    {
        system.lockKeys().states = {{vk::NumLock, num}, {vk::Capital, caps}, {vk::Scroll, scroll}};
    }
    // From the main menu into a match (two players, or the computer at a level 1 to 3), through
    // the whole opening wipe.
    void startMatch(int difficulty = 0)
    {
        press({Enter});
        if (difficulty == 0) {
            press({Enter});
        } else {
            press({Down, Enter});
            for (int i = 1; i < difficulty; ++i)
                press({Down});
            press({Enter});
        }
        tick(49);
        ASSERT_EQ(form->InMatch, 1);
    }
    std::string settingsFile()
    {
        std::ifstream file(folder / "GAME.INI", std::ios::binary);
        std::ostringstream text;
        text << file.rdbuf();
        return text.str();
    }
};

TEST_F(GameFlowTest, MenuTreeByKeys)
{
    // Keys from the main menu and the expected screen, selection and item count; the last three
    // fields matter only when the keys start a match.
    struct Case {
        std::initializer_list<uint16_t> keys;
        int screen, selection, items;
        int newMatch = 0, vsComputer = 0, difficulty = 0;
    };
    const Case cases[] = {
        {{}, 1, 1, 4},
        {{Up}, 1, 4, 4},                  // up on the first item selects the last
        {{Up, Down}, 1, 1, 4},            // down on the last selects the first
        {{Enter}, 2, 1, 3},
        {{Enter, Up}, 2, 3, 3},
        {{Enter, Up, Enter}, 1, 1, 4},    // "Назад"
        {{Enter, Down, Enter}, 5, 1, 4},  // "С компьютером"
        {{Enter, Down, Enter, Up}, 5, 4, 4},
        {{Enter, Down, Enter, Up, Enter}, 2, 1, 3},
        {{Enter, Down, Enter, Down, Enter}, 5, 2, 4, 1, 1, 2},
        {{Enter, Down, Enter, Up, Up, Enter}, 5, 3, 4, 1, 1, 3},
        {{Enter, Enter}, 2, 1, 3, 1, 0, 0}, // "Вдвоём" once the two-player game is open
    };
    for (const Case& c : cases) {
        // Each case starts a fresh game at GameLevel 1, where two players are allowed.
        start("[Game]\r\nGameLevel=1\r\n");
        press(c.keys);
        SCOPED_TRACE(::testing::PrintToString(std::vector<uint16_t>(c.keys)));
        EXPECT_EQ(form->MenuScreen, c.screen);
        EXPECT_EQ(form->MenuSelection, c.selection);
        EXPECT_EQ(form->MenuItemCount, c.items);
        EXPECT_EQ(form->NewMatchRequest, c.newMatch);
        // A requested match takes the menu away.
        EXPECT_EQ(form->MenuActive, c.newMatch ? 0 : 1);
        if (c.newMatch) {
            EXPECT_EQ(form->VsComputer, c.vsComputer);
            EXPECT_EQ(form->Difficulty, c.difficulty);
            // The opening wipe starts with its edges at 1 and 768.
            EXPECT_EQ(form->WipeTopY, 1);
            EXPECT_EQ(form->WipeBottomY, 768);
        }
    }
    EXPECT_TRUE(system.messages.empty());
}

TEST_F(GameFlowTest, TwoPlayersNeedAWinAgainstTheComputerFirst)
{
    // With no GameLevel, choosing two players only shows the notice and stays on screen 2.
    start();
    press({Enter, Enter});
    ASSERT_EQ(system.messages.size(), 1u);
    EXPECT_EQ(system.messages[0],
              Caption + "Для игры вдвоём, вам необходимо выиграть у компьютера хотя бы на лёгком уровне сложности");
    EXPECT_EQ(form->MenuScreen, 2);
    EXPECT_EQ(form->NewMatchRequest, 0);
}

TEST_F(GameFlowTest, OptionsShowTheirGroupsByLevel)
{
    for (const int level : {2, 3}) {
        start("[Game]\r\nGameLevel=" + std::to_string(level) + "\r\nOptions=0\r\n");
        system.messages.clear();
        std::vector<std::pair<bool, bool>> shown;
        // Records each call instead of showing the options window.
        form->ShowOptions = [&](bool enabled, bool visible) { shown.emplace_back(enabled, visible); };
        // Down and Enter on the main menu pick the options.
        press({Down, Enter});
        ASSERT_EQ(shown.size(), 1u);
        // The settings are enabled only from level 3 on, and visible is false at both levels.
        EXPECT_EQ(shown[0], std::make_pair(level >= 3, false));
        EXPECT_EQ(system.messages.size(), level >= 3 ? 0u : 1u);
        if (level < 3) {
            EXPECT_EQ(system.messages[0], Caption + "Доступна только настройка управления!!!\r\n"
                                                    "Чтобы получить доступ к дополнительным настройкам,\r\n"
                                                    "необходимо выиграть у компьютера на высоком уровне сложности");
        }
    }
}

TEST_F(GameFlowTest, LeavingTheEndScreenAwardsProgress)
{
    const std::string third = "Теперь доступны дополнительные настройки игры!!!\r\n\r\n"
                              "Cheats: если включить NumLock, ScrollLock и CapsLock, то активируются читы:\r\n"
                              "Если нажать \"1\", то бессмертие для игрока 1. Если нажать \"2\", то бессмертие для игрока 2!!!";
    struct Case {
        int vsComputer, difficulty, levelBefore, levelAfter;
        std::string message;
    };
    // A win against the computer raises GameLevel to the difficulty, and only a raise shows a
    // notice; a lower difficulty or a two-player match leaves the level as it is.
    const Case cases[] = {
        {1, 1, 0, 1, "Теперь доступна игра вдвоём!!!"},
        {1, 2, 0, 2, "Теперь доступно меню \"скины\"!!!"},
        {1, 3, 1, 3, third},
        {1, 1, 2, 2, ""}, // never lowered
        {1, 3, 3, 3, ""},
        {0, 3, 1, 1, ""}, // two players open nothing
    };
    for (const Case& c : cases) {
        start("[Game]\r\nGameLevel=" + std::to_string(c.levelBefore) + "\r\n");
        system.messages.clear();
        // Screen 4 is the end screen, where Enter awards progress and goes back to the main menu.
        form->MenuScreen = 4;
        form->VsComputer = c.vsComputer;
        form->Difficulty = c.difficulty;
        press({Enter});
        SCOPED_TRACE(c.difficulty);
        EXPECT_EQ(form->GameLevel, c.levelAfter);
        EXPECT_EQ(system.messages, c.message.empty() ? std::vector<std::string>{} : std::vector{Caption + c.message});
        EXPECT_EQ(form->MenuScreen, 1);
        EXPECT_EQ(form->MenuItemCount, 4);
    }
}

TEST_F(GameFlowTest, AWholeMatchAgainstTheComputerOpensTheTwoPlayerGame)
{
    start("[Game]\r\nTime=1\r\n");
    startMatch(1);
    // Time=1 gives 1 × 40 + 40 = 80 frames of 25 ms.
    EXPECT_EQ(form->MatchFramesLeft, 80);
    EXPECT_EQ(form->MatchWinner, -1);
    tick(80);
    EXPECT_EQ(form->MenuScreen, 4);
    EXPECT_EQ(form->MenuActive, 1);
    // Nobody was downed, so the winner is 0; Enter still raises the level to 1.
    EXPECT_EQ(form->MatchWinner, 0);
    press({Enter});
    EXPECT_EQ(form->GameLevel, 1);
    EXPECT_EQ(form->MenuScreen, 1);
}

TEST_F(GameFlowTest, AMatchLastsItsTimeAndOneSecondMore)
{
    for (const int seconds : {0, 120}) {
        // Only the countdown sounds: the planes meet and burst and bonuses come out meanwhile.
        start("[Game]\r\nGameLevel=1\r\nTime=" + std::to_string(seconds) +
              "\r\n[Sounds]\r\nexplosion=0\r\nvoice=0\r\nBonus=0\r\n");
        startMatch();
        std::vector<int> endSounds; // frames left at each "end"
        int ticks = 0;
        // The 10000-tick cap stops a match that never ends from hanging the test.
        while (form->MenuScreen != 4 && ticks < 10000) {
            const int plays = system.silentAudio().plays;
            tick();
            ++ticks;
            if (system.silentAudio().plays != plays)
                endSounds.push_back(form->MatchFramesLeft);
        }
        // A match lasts Time × 40 + 40 ticks; for 120 s that is 4840.
        EXPECT_EQ(ticks, seconds * 40 + 40);
        // The countdown sounds every 40 frames from 400 frames left down to 40, the last ten
        // seconds. With Time=0 the clock starts at 40, and no countdown sound is heard.
        if (seconds == 120)
            EXPECT_EQ(endSounds, (std::vector<int>{400, 360, 320, 280, 240, 200, 160, 120, 80, 40}));
        else
            EXPECT_TRUE(endSounds.empty());
    }
}

TEST_F(GameFlowTest, TheWinnerIsTheOneDownedLessOften)
{
    struct Case {
        int player1Deaths, player2Deaths, winner, clips;
    };
    for (const Case& c : {Case{2, 1, 2, 1}, Case{1, 2, 1, 1}, Case{3, 3, 0, 0}}) {
        start("[Game]\r\nGameLevel=1\r\n[Sounds]\r\nGameEnd=0\r\n");
        startMatch();
        // Two frames left: the first tick leaves the winner open and the second ends the match.
        form->MatchFramesLeft = 2;
        form->Player1Deaths = c.player1Deaths;
        form->Player2Deaths = c.player2Deaths;
        tick();
        EXPECT_EQ(form->MatchWinner, -1);
        const int plays = system.silentAudio().plays;
        tick();
        EXPECT_EQ(form->MatchWinner, c.winner);
        EXPECT_EQ(form->MenuScreen, 4);
        EXPECT_EQ(form->InMatch, 0);
        // With GameEnd=0, a decided match still plays one clip and a tie plays none.
        EXPECT_EQ(system.silentAudio().plays - plays, c.clips);
    }
}

TEST_F(GameFlowTest, ClockText)
{
    char buffer[16];
    for (const auto& [seconds, text] : std::initializer_list<std::pair<int, std::string>>{
             {600, "10:00"}, {599, "09:59"}, {125, "02:05"}, {750, "12:30"}, {0, "00:00"}})
        EXPECT_EQ(ClockText(seconds, buffer), text);
}

TEST_F(GameFlowTest, EscapeDuringTheOpeningWipeDoesNothing)
{
    start("[Game]\r\nGameLevel=1\r\n");
    press({Enter, Enter});
    tick(10);
    press({Escape});
    EXPECT_EQ(form->PauseWipe, 0);
    EXPECT_EQ(form->Paused, 0);
    // 10 + 38 = 48 ticks are not enough; the 49th enters the match.
    tick(38);
    EXPECT_EQ(form->InMatch, 0) << "the wipe lasts 49 ticks";
    tick();
    EXPECT_EQ(form->InMatch, 1);
    EXPECT_EQ(form->MenuActive, 0);
}

TEST_F(GameFlowTest, PauseWipeRestartsOnASecondEscapeAndEndsInThePauseMenu)
{
    start("[Game]\r\nGameLevel=1\r\n");
    startMatch();
    tick(5);
    const int framesLeft = form->MatchFramesLeft;
    press({Escape});
    EXPECT_EQ(form->Paused, 1);
    tick(10);
    // After 10 ticks the bottom edge has moved 160 pixels, 16 per tick.
    EXPECT_EQ(form->WipeBottomY, 769 - 160);
    press({Escape});
    // The second Escape restarts the wipe from full height.
    EXPECT_EQ(form->WipeTopY, 0);
    EXPECT_EQ(form->WipeBottomY, 769);
    tick(48);
    EXPECT_EQ(form->MenuActive, 0);
    tick();
    EXPECT_EQ(form->MenuScreen, 3);
    EXPECT_EQ(form->MenuActive, 1);
    EXPECT_EQ(form->MenuItemCount, 4);
    EXPECT_EQ(form->MatchFramesLeft, framesLeft) << "the clock stands while paused";

    // Escape on the pause menu resumes at once, without a wipe.
    press({Escape}); // resumes
    EXPECT_EQ(form->Paused, 0);
    EXPECT_EQ(form->MenuActive, 0);
    tick();
    EXPECT_EQ(form->MatchFramesLeft, framesLeft - 1);
}

TEST_F(GameFlowTest, PauseMenuChoices)
{
    start("[Game]\r\nGameLevel=1\r\n");
    startMatch(2);
    press({Escape});
    tick(49);
    // The second pause item restarts with the same opponent and difficulty.
    press({Down, Enter}); // "Начать заново": the same kind of match again
    EXPECT_EQ(form->NewMatchRequest, 1);
    EXPECT_EQ(form->VsComputer, 1);
    EXPECT_EQ(form->Difficulty, 2);
    tick(49);
    press({Escape});
    tick(49);
    press({Down, Down, Enter}); // "Выход в главное меню"
    EXPECT_EQ(form->MenuScreen, 1);
    EXPECT_EQ(form->InMatch, 0);
    EXPECT_EQ(form->Paused, 0);
    EXPECT_EQ(form->MenuActive, 1);
}

TEST_F(GameFlowTest, KeysBoundTwiceSetBothFlagsAndRocketsNeedANewPress)
{
    // P2Fire=16 is the same key as player 1's fire, so one key press must set both players' flags.
    start("[Game]\r\nGameLevel=1\r\n[Controls]\r\nP2Fire=16\r\n");
    startMatch();
    const int plays = system.silentAudio().plays;
    uint16_t fire = 16;
    form->FormKeyDown(fire, 0);
    EXPECT_EQ(form->P1FireHeld, 1);
    EXPECT_EQ(form->P2FireHeld, 1);
    EXPECT_EQ(system.silentAudio().plays - plays, 2) << "each fire key plays the shot";
    form->FormKeyUp(fire, 0);
    EXPECT_EQ(form->P1FireHeld, 0);
    EXPECT_EQ(form->P2FireHeld, 0);

    uint16_t rocket = 192;
    form->FormKeyDown(rocket, 0);
    // Three rockets at first: launching leaves 2, with a 40-frame timer and the plane's direction.
    // X is the plane's 10 plus 32 minus half the rocket's width.
    EXPECT_EQ(form->Player1Rockets, 2);
    EXPECT_EQ(form->Player1RocketTimer, 40);
    EXPECT_EQ(form->Player1RocketDirection, 3);
    EXPECT_EQ(form->Player1RocketX, 10 + 64 / 2 - form->Rocket.Items.Items(1).Width() / 2);
    form->Player1RocketTimer = 0; // the rocket burnt out
    // The key is still held, so even with the timer at zero there is no second launch.
    form->FormKeyDown(rocket, 0); // still held: no second launch
    EXPECT_EQ(form->Player1Rockets, 2);
    form->FormKeyUp(rocket, 0);
    form->FormKeyDown(rocket, 0);
    EXPECT_EQ(form->Player1Rockets, 1);
    form->FormKeyUp(rocket, 0);
    // A new press does nothing while the last rocket's timer is running.
    form->FormKeyDown(rocket, 0); // the last one is still flying
    EXPECT_EQ(form->Player1Rockets, 1);
}

TEST_F(GameFlowTest, EachRocketStartsCentredOnItsOwnPlane)
{
    start("[Game]\r\nGameLevel=1\r\n");
    startMatch();
    form->Player1X = 10, form->Player1Y = 20, form->Player1Direction = 2;
    form->Player2X = 700, form->Player2Y = 500, form->Player2Direction = 6;
    const TPictureCollectionItem& rocket = form->Rocket.Items.Items(1);
    // Offsets that centre the rocket on the 64×64 plane.
    const int dx = 64 / 2 - rocket.Width() / 2, dy = 64 / 2 - rocket.Height() / 2;
    press({191}); // player 2's rocket key
    EXPECT_EQ(form->Player2RocketTimer, 40);
    EXPECT_EQ(form->Player2RocketDirection, 6);
    EXPECT_EQ(std::make_pair(form->Player2RocketX, form->Player2RocketY), std::make_pair(700 + dx, 500 + dy));
    EXPECT_EQ(form->Player1RocketTimer, 0) << "player 1's rocket stays";
    press({192});
    EXPECT_EQ(form->Player1RocketDirection, 2);
    EXPECT_EQ(std::make_pair(form->Player1RocketX, form->Player1RocketY), std::make_pair(10 + dx, 20 + dy));
}

TEST_F(GameFlowTest, AgainstTheComputerPlayerTwosKeysOnlySound)
{
    start();
    startMatch(1);
    const int plays = system.silentAudio().plays;
    // Player 2's arrows, 17 and 191 are pressed while the computer plays.
    for (uint16_t key : {37, 38, 39, 40, 17, 191}) {
        uint16_t down = key;
        form->FormKeyDown(down, 0);
    }
    EXPECT_EQ(form->P2LeftHeld + form->P2UpHeld + form->P2RightHeld + form->P2DownHeld + form->P2FireHeld, 0);
    EXPECT_EQ(form->Player2Rockets, 3);
    // Only the fire key's shot sound is played; no flag is set and no rocket is launched.
    EXPECT_EQ(system.silentAudio().plays - plays, 1) << "player 2's fire key still sounds";
}

TEST_F(GameFlowTest, LockKeyCheats)
{
    start();
    startMatch(1);
    setLocks(true, true, false);
    press({'1'});
    EXPECT_EQ(form->ShieldRequest, 0) << "all three lock keys are needed";
    setLocks(true, true, true);
    press({'2'});
    // With all three lock keys on, '2' requests the shield for player 2; the next frame grants it.
    EXPECT_EQ(form->ShieldRequest, 2);
    tick();
    EXPECT_EQ(form->ShieldOwner, 2);

    // On the way to the About screen Caps Lock and Scroll Lock go off; Num Lock stays.
    start();
    setLocks(true, true, true);
    // Down, Down, Enter is the About screen, screen 0.
    press({Down, Down, Enter});
    EXPECT_EQ(system.lockKeys().states[vk::NumLock], true);
    EXPECT_EQ(system.lockKeys().states[vk::Capital], false);
    EXPECT_EQ(system.lockKeys().states[vk::Scroll], false);
    tick(49);
    ASSERT_EQ(form->MenuScreen, 0);
    press({'3'});
    EXPECT_EQ(form->GameLevel, 0) << "the level cheat needs all lock keys";
    setLocks(true, true, true);
    system.messages.clear();
    press({'3', '0'});
    EXPECT_EQ(form->GameLevel, 0);
    // '3' sets level 3 and '0' sets it back to 0, each with its own notice.
    EXPECT_EQ(system.messages, (std::vector<std::string>{Caption + "GameLevel=3", Caption + "GameLevel=0"}));
    press({Enter});
    EXPECT_EQ(form->MenuScreen, 1);
}

TEST_F(GameFlowTest, TheSkyBackgroundTurnsCloudsOffAndThatIsSaved)
{
    start("[Game]\r\nGameLevel=1\r\nPaint=2\r\n[Clouds]\r\nEnabled=1\r\n");
    startMatch();
    EXPECT_EQ(form->CloudsEnabled, 1);
    // Paint=2 switches clouds off on the first match frame, and Close saves that.
    tick();
    EXPECT_EQ(form->CloudsEnabled, 0);
    form->Close();
    EXPECT_NE(settingsFile().find("[Clouds]\r\nEnabled=0\r\n"), std::string::npos) << settingsFile();
}

TEST_F(GameFlowTest, MineCountAbove100IsLoweredAtTheMatchStart)
{
    start("[Game]\r\nGameLevel=1\r\n[Mines]\r\nCount=250\r\n");
    EXPECT_EQ(form->MineCount, 250);
    startMatch();
    // The match start lowers 250 mines to 100, and Close saves the lowered count.
    EXPECT_EQ(form->MineCount, 100);
    form->Close();
    EXPECT_NE(settingsFile().find("Count=100\r\n"), std::string::npos);
}

TEST_F(GameFlowTest, HealthBurnsWhileDrawnAndSparesOnlyZero)
{
    start("[Damages]\r\nDelay=3\r\n");
    form->Player1Health = -3;
    form->Player2Health = 0;
    // With the countdown at 1, this drawing is a burn step. Player 1's −3 drops to −4, player 2's
    // 0 is spared, and the countdown reloads to Delay=3.
    form->DamageCountdown = 1;
    TDirectDrawSurface& surface = *form->Display.Surface();
    surface.Fill(0);
    DrawHealth(form->World(), -3, 20, 10);
    surface.Canvas().Release();
    EXPECT_EQ(form->Player1Health, -4);
    EXPECT_EQ(form->Player2Health, 0);
    EXPECT_EQ(form->DamageCountdown, 3);
    EXPECT_GT(burningPixels(20, 120, 10, 80), 20) << "drawn in the burning colour";

    DrawHealth(form->World(), -4, 20, 10);
    // The countdown was just reloaded to 3, so this drawing burns nothing.
    EXPECT_EQ(form->Player1Health, -4) << "one burn step every Delay drawings";
}

TEST_F(GameFlowTest, HealthBurnsFromHalfTheFullHealthDown)
{
    // 101 div 2 is 50: a health of 50 burns, 51 does not, for either player.
    start("[Game]\r\nHealth=101\r\n[Damages]\r\nDelay=1\r\n");
    for (const auto& [health1, health2] : {std::pair{50, 51}, {51, 50}}) {
        form->Player1Health = health1, form->Player2Health = health2;
        form->DamageCountdown = 1;
        DrawHealth(form->World(), 0, 20, 10);
        EXPECT_EQ(form->Player1Health, health1 == 50 ? 49 : 51);
        EXPECT_EQ(form->Player2Health, health2 == 50 ? 49 : 51);
    }
    TDirectDrawSurface& surface = *form->Display.Surface();
    for (const auto& [number, burns] : {std::pair{50, true}, {51, false}}) {
        surface.Fill(0);
        DrawHealth(form->World(), number, 20, 10);
        surface.Canvas().Release();
        // The number 50 is drawn in the burning colour and 51 is not.
        EXPECT_EQ(burningPixels(20, 120, 10, 80) > 20, burns) << number;
    }
}

TEST_F(GameFlowTest, AMatchFrameShowsPlayerOnesHealthOnTheLeft)
{
    start("[Game]\r\nGameLevel=1\r\n");
    startMatch();
    // Only the burning one of the two numbers is drawn in the burning colour; the health row
    // is at the bottom.
    for (const auto& [health1, health2] : {std::pair{7, 300}, {300, 7}}) {
        form->Player1Health = health1, form->Player2Health = health2;
        tick();
        // Health 7 burns and 300 does not, under the default full health of 100. The left block is
        // player 1 and the right block is player 2, both in rows 698 to 767.
        EXPECT_EQ(burningPixels(0, 200, 698, 768) > 20, health1 == 7) << health1 << " against " << health2;
        EXPECT_EQ(burningPixels(900, 1024, 698, 768) > 20, health2 == 7) << health1 << " against " << health2;
    }
}

TEST_F(GameFlowTest, MenuPlaneStartsJustOutsideTheEdgeItComesFrom)
{
    start();
    const int w = form->Plane.Items.Items(0).Width(), h = form->Plane.Items.Items(0).Height();
    // Start points indexed by direction 1 to 8, index 0 unused: direction 1 enters from (−w, 384),
    // the left edge's middle, and direction 6 from (1024, −h).
    const std::pair<int, int> starts[] = {{0, 0},        {-w, 384},  {-w, 768}, {512, 768}, {1024, 768},
                                          {1024, 384},   {1024, -h}, {512, -h}, {-w, -h}};
    std::set<int> seen;
    // Stops after all eight directions are seen, or after 200 draws.
    for (int i = 0; i < 200 && seen.size() < 8; ++i) {
        system.clock().advance(25);
        form->RandomNap();
        const int direction = form->MenuPlaneDirection;
        ASSERT_GE(direction, 1);
        ASSERT_LE(direction, 8);
        EXPECT_EQ(std::make_pair(form->MenuPlaneX, form->MenuPlaneY), starts[direction]) << direction;
        seen.insert(direction);
    }
    EXPECT_EQ(seen.size(), 8u);
}

TEST_F(GameFlowTest, MenuPlaneAtSpeedZeroIsRenewedEveryFrame)
{
    start("[MENU]\r\nPlaneSpeed=0\r\n");
    std::set<std::pair<int, int>> positions;
    for (int i = 0; i < 20; ++i) {
        tick();
        positions.emplace(form->MenuPlaneX, form->MenuPlaneY);
    }
    // At speed 0 the plane never crosses the screen, so a new edge position is drawn nearly every
    // frame.
    EXPECT_GT(positions.size(), 4u) << "a new edge position nearly every frame";
}

// The pulse starts at 10 and moves one step per frame, reaching −10 after 20 frames and 10 again
// after 40, a cycle of 40 frames.
TEST_F(GameFlowTest, LogoPulseSwingsBetweenMinusAndPlusTen)
{
    start();
    EXPECT_EQ(form->LogoPulse, 10);
    std::vector<int> pulses;
    for (int i = 0; i < 42; ++i) {
        tick();
        pulses.push_back(form->LogoPulse);
    }
    EXPECT_EQ(pulses[0], 9);
    EXPECT_EQ(pulses[18], -9);
    EXPECT_EQ(pulses[19], -10);
    EXPECT_EQ(pulses[20], -9);
    EXPECT_EQ(pulses[39], 10);
    EXPECT_EQ(pulses[40], 9);
}

TEST_F(GameFlowTest, ExitFromTheMainMenuClosesTheGameAndSaves)
{
    start();
    bool launcherClosed = false;
    form->CloseMainWindow = [&] { launcherClosed = true; };
    // Up on the first item selects the last, Exit.
    press({Up, Enter});
    EXPECT_TRUE(launcherClosed);
    EXPECT_FALSE(form->Window().visible());
    // The saved settings file begins with the [MENU] section.
    EXPECT_EQ(settingsFile().rfind("[MENU]\r\n", 0), 0u);
}

} // namespace

// The window shows only the tiles the drawing marked, so every pixel a frame changes must lie in
// a marked tile: through the menus, the About screen, a busy match with shots, rockets, mines,
// clouds and bonuses, the pause wipe and the end screen.
TEST_F(GameFlowTest, EveryChangedPixelIsInATileTheDrawingMarked)
{
    // A busy match: 6 seconds, bonuses every 40 frames, and 20 mines.
    start("[Game]\r\nTime=6\r\nGameLevel=3\r\nBonusDelay=40\r\n[Mines]\r\nCount=20\r\n");
    auto& window = static_cast<platform::HeadlessWindow&>(form->Window());
    // The headless window checks each frame's changed pixels against the tiles marked for drawing.
    window.checkTouched = true;
    tick(30);
    press({Down, Down, Enter}); // About
    tick(60);
    press({Enter});
    tick(30);
    ASSERT_EQ(form->MenuScreen, 1);
    startMatch(3);
    // Shift, Grave and 'A' are player 1's fire, rocket and left keys.
    uint16_t fire = vk::Shift, rocket = vk::Grave, left = 'A';
    form->FormKeyDown(fire, 0);
    // Twelve rounds of 20 ticks each, with fire held throughout, turning and rockets released and
    // pressed again.
    for (int i = 0; i < 12; ++i) {
        form->FormKeyDown(left, 0);
        form->FormKeyDown(rocket, 0);
        tick(10);
        form->FormKeyUp(rocket, 0);
        form->FormKeyUp(left, 0);
        tick(10);
    }
    press({Escape});
    tick(49);
    press({Escape}); // back to the match
    // The 280-frame match has 40 frames left after the 240 already played; 300 ticks run well past
    // its end.
    tick(300);
    EXPECT_EQ(form->MenuScreen, 4) << "the match ran to its end screen";
    tick(20);
    EXPECT_GT(window.presentCount(), 500);
    EXPECT_EQ(window.unmarkedChanges(), 0);
}
