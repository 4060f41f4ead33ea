// The computer pilot at its three levels, rule by rule, on the real game window run headless.
#include "GameFixture.h"
#include "game/Opponent.h"
#include "game/Weapons.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

class OpponentTest : public GameFixture {
protected:
    OpponentTest() : GameFixture(11, "opponent") {}

    // A match against the computer at `level`, just set up.
    void start(int level, const std::string& settings = "")
    {
        create(settings);
        form->Show();
        press(vk::Return);
        press(vk::Down);
        press(vk::Return);
        // Level 1 needs no Down press and level 3 needs two; the Difficulty assertion below
        // confirms the menu landed on the wanted level.
        for (int i = 1; i < level; ++i)
            press(vk::Down);
        press(vk::Return);
        // The 49 ticks let the match get under way before the three assertions; a failed ASSERT
        // here ends only start, not the calling test.
        tick(49);
        ASSERT_EQ(form->InMatch, 1);
        ASSERT_EQ(form->VsComputer, 1);
        ASSERT_EQ(form->Difficulty, level);
    }
    // The scene for one decision: both planes up, no bonus out, no shield, a fresh decision due.
    void scene(int x1, int y1, int x2, int y2)
    {
        // Sets every field a rule could react to, so nothing left by an earlier case or match
        // leaks into the next decision; callers override single fields after calling it.
        form->Player1X = x1, form->Player1Y = y1, form->Player2X = x2, form->Player2Y = y2;
        form->Player1DeathTimer = form->Player2DeathTimer = 0;
        form->ShieldOwner = 0;
        form->BonusWait = 1000, form->BonusTimer = 0;
        // A hold of 0 forces a fresh decision, while a positive hold keeps the current heading and
        // only counts down, as RandomCoursesFavourClimbingAndKeepForAWhile shows with 4 becoming
        // 3.
        form->ComputerHold = 0;
        form->Player1Health = form->Player2Health = 100;
        form->Player1Deaths = form->Player2Deaths = 0;
    }
    // Steers once, one clock step later so each decision draws afresh.
    void steer()
    {
        system.clock().advance(25);
        SteerComputer(form->World());
    }
    GameWorld& w() { return form->World(); }
};

TEST_F(OpponentTest, EdgesTurnTheComputerBack)
{
    struct Case {
        int clip, x2, y2;
        std::set<int> headings;
    };
    start(2);
    // The sets show the heading numbers 1 to 8: at the top 8, 1 and 2 never occur, at the bottom
    // 4, 5 and 6, on the left 6, 7 and 8, and on the right 2, 3 and 4, so each edge removes the
    // three headings that point past it. The right-side x is 1024 - 64 - 15 = 945.
    const Case cases[] = {
        {0, 500, 5, {3, 4, 5, 6, 7}},             // speed 8 would take it above the top
        {0, 500, 690, {1, 2, 3, 7, 8}},           // 768 - 64 < 690 + 16
        {1, 5, 300, {1, 2, 3, 4, 5}},             // the left side, with Clip on
        {1, 1024 - 64 - 15, 300, {5, 6, 7, 8, 1}} // the right side
    };
    for (const Case& c : cases) {
        form->Clip = c.clip;
        std::set<int> seen;
        // A hundred draws per edge give every allowed heading a chance to appear, which matters
        // because the check is set equality, not inclusion.
        for (int i = 0; i < 100; ++i) {
            scene(200, 400, c.x2, c.y2);
            form->Player2Speed = 8;
            steer();
            seen.insert(form->Player2Direction);
        }
        EXPECT_EQ(seen, c.headings) << c.x2 << "," << c.y2;
    }
    form->Clip = 0;
    scene(200, 400, 5, 300);
    // A hold of 5 means no fresh decision is due, so heading 7 at x = 5 stays unless an edge turns
    // the plane back.
    form->ComputerHold = 5;
    form->Player2Direction = 7;
    steer();
    EXPECT_EQ(form->Player2Direction, 7) << "without Clip the sides are no edge";
}

TEST_F(OpponentTest, DecisionRulesInTheirOrder)
{
    struct Case {
        const char* rule;
        int level, x1, y1, x2, y2;
        int shield, player1Down, player1Deaths, player2Health;
        int heading, fire;
    };
    // Each row gives the rule, level, player 1 position, computer position, shield owner, player 1
    // down timer, player 1 deaths, computer health, expected heading and expected fire. Rows
    // follow the rules in order, each meeting one rule while no earlier rule holds. In "20 below
    // is not level", player 1 at y 320 against 300 is exactly 20 off, so the level rule fails and
    // the close rule picks 6.
    const Case cases[] = {
        {"leading, hard: toward", 3, 400, 300, 500, 400, 0, 0, 2, 100, 8, 1},
        {"computer shielded, human 800 right: climb left", 2, 900, 300, 100, 300, 2, 0, 0, 100, 8, 1},
        {"computer shielded, human 800 left: climb right", 2, 100, 300, 900, 300, 2, 0, 0, 100, 2, 1},
        {"computer shielded: toward", 2, 300, 200, 500, 400, 2, 0, 0, 100, 8, 1},
        {"human shielded, far, computer at the top", 2, 900, 300, 100, 40, 1, 0, 0, 100, 4, 1},
        {"human shielded, far", 2, 900, 300, 100, 300, 1, 0, 0, 100, 2, 1},
        {"human shielded, computer near the top", 2, 600, 300, 400, 80, 1, 0, 0, 100, 6, 1},
        {"human shielded, computer near the bottom", 2, 300, 300, 400, 650, 1, 0, 0, 100, 2, 1},
        {"human shielded: away", 2, 300, 200, 400, 300, 1, 0, 0, 100, 4, 1},
        {"human down: away, holding fire", 2, 300, 200, 400, 300, 0, 1, 0, 100, 4, 0},
        {"level, human left", 2, 300, 300, 500, 310, 0, 0, 0, 100, 7, 1},
        {"level, human far left: round the edge", 2, 50, 300, 800, 310, 0, 0, 0, 100, 3, 1},
        {"one column, human above", 1, 500, 100, 505, 400, 0, 0, 0, 100, 1, 1},
        {"human far below", 1, 300, 500, 500, 300, 0, 0, 0, 100, 6, 1},
        {"weak: toward", 2, 300, 200, 500, 400, 0, 0, 0, 40, 8, 1},
        {"close: toward", 2, 450, 250, 500, 300, 0, 0, 0, 100, 8, 1},
        // The ranges are strict: exactly at the limit the next rule decides.
        {"20 below is not level: close", 2, 450, 320, 500, 300, 0, 0, 0, 100, 6, 1},
        {"20 above is not level: close", 2, 450, 280, 500, 300, 0, 0, 0, 100, 8, 1},
        {"20 right is not one column: close", 2, 520, 250, 500, 300, 0, 0, 0, 100, 2, 1},
        {"20 left is not one column: close", 2, 480, 250, 500, 300, 0, 0, 0, 100, 8, 1},
        {"leading, 250 right is not near: level", 3, 750, 300, 500, 310, 0, 0, 2, 100, 3, 1},
        {"leading, 250 left is not near: level", 3, 250, 300, 500, 310, 0, 0, 2, 100, 7, 1},
        {"leading, 250 below is not near: one column", 3, 510, 550, 500, 300, 0, 0, 2, 100, 5, 1},
    };
    for (const Case& c : cases) {
        // A new match per case, so each decision runs at the case's own level from a fresh start.
        start(c.level);
        scene(c.x1, c.y1, c.x2, c.y2);
        form->ShieldOwner = c.shield;
        form->Player1DeathTimer = c.player1Down;
        form->Player1Deaths = c.player1Deaths;
        form->Player2Health = c.player2Health;
        steer();
        EXPECT_EQ(form->Player2Direction, c.heading) << c.rule;
        if (c.level != 3) { // the hard level's aimed fire has the last word
            EXPECT_EQ(form->P2FireHeld, c.fire) << c.rule;
        }
        // Whichever rule chose the heading, a fresh decision sets a hold from 1 to 20 steps.
        EXPECT_GE(form->ComputerHold, 1) << c.rule;
        EXPECT_LE(form->ComputerHold, 20) << c.rule;
    }
}

TEST_F(OpponentTest, RandomCoursesFavourClimbingAndKeepForAWhile)
{
    start(1);
    std::map<int, int> headings;
    for (int i = 0; i < 3400; ++i) {
        scene(100, 100, 600, 300); // no rule applies at the easy level
        steer();
        ++headings[form->Player2Direction];
    }
    // Headings 1, 2 and 8 together get 12 of 17 parts and each other heading 1 part, so 12 + 5 × 1
    // = 17; the tolerances allow for 3400 samples.
    const int climbing = headings[1] + headings[2] + headings[8];
    EXPECT_NEAR(climbing / 3400.0, 12.0 / 17.0, 0.04);
    for (const int heading : {3, 4, 5, 6, 7})
        EXPECT_NEAR(headings[heading] / 3400.0, 1.0 / 17.0, 0.02) << heading;

    // A kept course: only the hold counts down.
    scene(100, 100, 600, 300);
    form->ComputerHold = 4;
    form->Player2Direction = 6;
    steer();
    EXPECT_EQ(form->Player2Direction, 6);
    EXPECT_EQ(form->ComputerHold, 3);
}

TEST_F(OpponentTest, RandomFiringByLevel)
{
    // Level 1 fires in about one decision in 5 and level 2 in about one in 3; level 3 is left out
    // because its fire is aimed.
    for (const auto& [level, share] : {std::pair{1, 1.0 / 5}, std::pair{2, 1.0 / 3}}) {
        start(level);
        int firing = 0;
        for (int i = 0; i < 3000; ++i) {
            scene(100, 100, 600, 300);
            // The hold keeps the heading fixed, so only the fire draw varies between steps.
            form->ComputerHold = 10; // a kept course
            steer();
            firing += form->P2FireHeld;
        }
        EXPECT_NEAR(firing / 3000.0, share, 0.03) << level;
    }
}

TEST_F(OpponentTest, AimedFireAtTheHardLevel)
{
    start(3, "[Shoots]\r\nDistance=20\r\nSpeed=3\r\n");
    form->Player1Speed = 8; // range 20 x 8 x 3 = 480
    struct Case {
        int x1, x2, fire;
    };
    // The cases sit on both sides of the 480 range: a horizontal gap of 479 (620 − 141 or 600 −
    // 121) fires and 480 does not, so the range is strict. The vertical gap of 200 is the same in
    // every case.
    for (const Case& c : {Case{620, 141, 1}, {621, 141, 0}, {121, 600, 1}, {120, 600, 0}}) {
        scene(c.x1, 300, c.x2, 500);
        form->ComputerHold = 5;
        steer();
        EXPECT_EQ(form->P2FireHeld, c.fire) << c.x1 << " against " << c.x2;
    }
}

TEST_F(OpponentTest, TheBonusIsApproachedStraightDownThenStraightRight)
{
    start(2);
    scene(100, 100, 300, 200);
    form->BonusKind = 1;
    // Unlike the 1000 and 0 that scene sets for no bonus out, these values leave a bonus out to
    // fetch.
    form->BonusWait = 5, form->BonusTimer = 6;
    form->BonusX = 600, form->BonusY = 500;
    form->ComputerHold = 10;
    steer();
    EXPECT_EQ(form->Player2Direction, 5) << "right and below: down first";
    // y 485 is 15 above the bonus at 500, inside the 20-pixel band, so the downward leg is done
    // and heading 3 follows.
    form->Player2Y = 485;
    steer();
    EXPECT_EQ(form->Player2Direction, 3) << "within 20 pixels vertically: right";
    // x 590 is 10 from the bonus at 600, within 20 across, while y 300 is still 200 above, so the
    // plane goes straight down.
    form->Player2X = 590;
    form->Player2Y = 300;
    steer();
    EXPECT_EQ(form->Player2Direction, 5) << "within 20 pixels across: straight down";
    form->Player2X = 600, form->Player2Y = 500;
    form->Player2Direction = 2;
    steer();
    // The hold of 10 set before the first step reads 9 after the fourth, at the corner where no
    // bonus move is made.
    EXPECT_EQ(form->ComputerHold, 9) << "at the corner nothing is decided: the kept course goes on";
}

TEST_F(OpponentTest, TheEasyLevelNeverLaunchesNorFetches)
{
    start(1, "[Game]\r\nBonusDelay=20\r\nTime=300\r\n");
    int launched = 0;
    // Six thousand full game ticks, with rockets refilled and the rocket timer cleared before
    // each, so any launch shows as a nonzero timer after that tick.
    for (int i = 0; i < 6000; ++i) {
        // Keep the planes close, where the harder levels launch, and a bonus out below.
        form->Player2Rockets = 3;
        form->Player2RocketTimer = 0;
        tick();
        launched += form->Player2RocketTimer != 0;
    }
    EXPECT_EQ(launched, 0);

    scene(100, 100, 300, 200);
    form->BonusKind = 2;
    form->BonusWait = 5, form->BonusTimer = 6;
    form->BonusX = 600, form->BonusY = 500;
    form->ComputerHold = 10;
    form->Player2Direction = 1;
    steer();
    // Kind 2 and the same layout that drew heading 5 at level 2; the kept heading 1 shows level 1
    // does not go for it.
    EXPECT_EQ(form->Player2Direction, 1) << "the bonus below is not fetched: the kept course goes on";
}

TEST_F(OpponentTest, RocketsOneInTwentyWhileClose)
{
    start(2);
    int launches = 0;
    for (int i = 0; i < 2000; ++i) {
        // Player 1 is 100 across and 50 up from the computer; count, timer and latch are reset
        // each pass so every step is an independent chance to launch.
        scene(400, 300, 500, 350);
        form->Player2Rockets = 5;
        form->Player2RocketTimer = 0;
        form->Player2RocketLatch = 0;
        steer();
        if (form->Player2RocketTimer != 0) {
            ++launches;
            EXPECT_EQ(form->Player2RocketLatch, 0) << "the latch is cleared after the launch";
        }
    }
    // One in 20 of 2000 steps is about 100 launches, with a tolerance of 0.015.
    EXPECT_NEAR(launches / 2000.0, 1.0 / 20, 0.015);

    // Not close: 300 apart, and exactly 250 apart either way on either axis.
    for (const auto& [x2, y2] : {std::pair{700, 350}, {650, 350}, {150, 350}, {500, 550}, {500, 50}}) {
        // Against player 1 at (400, 300) these are 300 across, exactly 250 across either way, or
        // exactly 250 down or up; 200 steps with the count still 5 show no launch at the 250
        // limit.
        scene(400, 300, x2, y2);
        form->Player2Rockets = 5;
        for (int i = 0; i < 200; ++i)
            steer();
        EXPECT_EQ(form->Player2Rockets, 5) << x2 << "," << y2;
    }
}

TEST_F(OpponentTest, ExactlyOneHundredApartIsNeitherCloseNorFarBelow)
{
    start(2);
    // Player 1 exactly 100 below, or exactly 100 to the side and 50 above: no rule applies, so
    // the courses are random, not always the one a range rule would pick (6, or toward: 8).
    for (const auto& [x1, y1] : {std::pair{450, 400}, {400, 250}}) {
        // With the computer at (500, 300), (450, 400) is exactly 100 below and (400, 250) exactly
        // 100 to the left; more than three distinct headings in 100 draws rules out a single
        // rule-chosen heading.
        std::set<int> seen;
        for (int i = 0; i < 100; ++i) {
            scene(x1, y1, 500, 300);
            steer();
            seen.insert(form->Player2Direction);
        }
        EXPECT_GT(seen.size(), 3u) << x1 << "," << y1;
    }
}

TEST_F(OpponentTest, TheComputerFliesAndFiresWhileDown)
{
    start(3, "[Game]\r\nExplosionAnim=0\r\n");
    scene(400, 300, 500, 500);
    // A death timer of 5 puts the computer down, and heading 0 lies outside 1 to 8, so any heading
    // afterwards proves a decision was made while down.
    form->Player2DeathTimer = 5;
    form->Player2Direction = 0;
    // With every shot slot cleared, a direction in slot 0 after FlyShots can only come from this
    // step's held fire.
    form->Player2Shots.fill({});
    steer();
    EXPECT_NE(form->Player2Direction, 0);
    EXPECT_EQ(form->P2FireHeld, 1);
    FlyShots(w());
    EXPECT_NE(form->Player2Shots[0].Direction, 0) << "a shot from the wreck";
}

TEST_F(OpponentTest, KeysDoNotFlyTheComputersPlane)
{
    start(2);
    for (uint16_t key : {37, 38, 39, 40, 17}) {
        uint16_t down = key;
        form->FormKeyDown(down, 0);
    }
    // None of the keys may set any of player 2's four held flags while the computer flies that
    // plane.
    EXPECT_EQ(form->P2LeftHeld + form->P2UpHeld + form->P2RightHeld + form->P2DownHeld, 0);
}

} // namespace
