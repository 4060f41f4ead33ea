// The rules of a match, step by step: the planes, guns and rockets, bonuses, mines, clouds and
// the game sprites, on the real game window run headless.
#include "GameFixture.h"
#include "game/GameSprites.h"
#include "game/Planes.h"
#include "game/Scenery.h"
#include "game/Weapons.h"

#include <gtest/gtest.h>

namespace {

// Runs the real game window headless. Each test gets a freshly started two-player match, plus
// helpers to place planes and to step single sprites without running a whole tick.
class MatchRulesTest : public GameFixture {
protected:
    MatchRulesTest() : GameFixture(9, "rules") {}

    // A two-player match just set up, with these GAME.INI lines.
    void start(const std::string& settings = "")
    {
        create(settings);
        form->GameLevel = 1; // the two-player game is open
        form->Show();
        // Two Return key-downs lead the menus into a two-player match. The 49 ticks let it start
        // before InMatch is checked.
        for (uint16_t key : {vk::Return, vk::Return}) {
            uint16_t down = key;
            form->FormKeyDown(down, 0);
        }
        tick(49);
        ASSERT_EQ(form->InMatch, 1);
    }
    // Puts player 1 at (x1, y1) and player 2 at (x2, y2), both up.
    void place(int x1, int y1, int x2, int y2)
    {
        form->Player1X = x1, form->Player1Y = y1, form->Player2X = x2, form->Player2Y = y2;
        // Clearing both death timers makes both planes count as flying, whatever state they were
        // in before.
        form->Player1DeathTimer = form->Player2DeathTimer = 0;
    }
    GameWorld& w() { return form->World(); }
    // The indexes used below are 0 for player 1's plane, then 2, 3 and 4 for the health, rocket
    // and armour boxes.
    TGameSprite* sprite(TDXSpriteEngine& engine, int index) { return static_cast<TGameSprite*>(engine.Engine()->Items(index)); }
    // Move(1) runs one step of this sprite's own logic only.
    void moveSprite(TSprite* s) { s->Move(1); }
};

// dx and dy start at 99 so that heading 0 must be seen to clear them. Only the downward moves are
// scaled by Acceleration: straight down 8 × 150 / 100 gives 12. The down diagonals give 8, and the
// up diagonals give 6.
TEST(PlaneStepTest, HeadingsWithDivesScaledByAcceleration)
{
    struct Case {
        int direction, dx, dy;
    };
    // Speed 8, Acceleration 150.
    for (const Case& c : {Case{1, 0, -8}, {2, 6, -6}, {3, 8, 0}, {4, 8, 8}, {5, 0, 12}, {6, -8, 8}, {7, -8, 0}, {8, -6, -6}, {0, 0, 0}}) {
        int32_t dx = 99, dy = 99;
        PlaneStep(c.direction, 8, 150, dx, dy);
        EXPECT_EQ(std::make_pair(dx, dy), std::make_pair(c.dx, c.dy)) << c.direction;
    }
}

// With a step of 24, straight down doubles to 48, the down diagonals give 31 and the up diagonals
// give 17. These results do not depend on any Acceleration value.
TEST(PlaneStepTest, ShotsAndRocketsUseFixedDiveFactors)
{
    struct Case {
        int direction, dx, dy;
    };
    // Step 24: speed 8 times ShootSpeed 3.
    for (const Case& c : {Case{1, 0, -24}, {2, 17, -17}, {3, 24, 0}, {4, 31, 31}, {5, 0, 48}, {6, -31, 31}, {7, -24, 0}, {8, -17, -17}, {0, 0, 0}}) {
        int32_t dx = 99, dy = 99;
        FlightStep(c.direction, 24, dx, dy);
        EXPECT_EQ(std::make_pair(dx, dy), std::make_pair(c.dx, c.dy)) << c.direction;
    }
}

// Each call turns one step, the shorter way round the eight headings; 8 toward 2 goes through 1,
// and 1 toward 8 goes straight to 8. On a tie the heading goes down: 4 toward 8 is four steps
// either way and gives 3. Heading 0 turns as 8 would: toward 4 it gives 7.
TEST(PlaneStepTest, RocketsTurnTheShorterWayRound)
{
    struct Case {
        int direction, goal, turned;
    };
    for (const Case& c : {Case{3, 8, 2}, {2, 8, 1}, {1, 8, 8}, {8, 2, 1}, {4, 8, 3}, {7, 2, 8}, {6, 2, 5}, {0, 8, 8}, {0, 2, 1}, {0, 4, 7}}) {
        EXPECT_EQ(TurnToward(c.direction, c.goal), c.turned) << c.direction << " toward " << c.goal;
    }
}

// The result counts how many of four corner comparisons hold, and every comparison includes its
// bound, so boxes edge to edge still count. A positive gap widens the reach; a negative gap
// demands that much overlap, so a 10-pixel overlap counts and 9 does not.
TEST(ReachTest, CasesCountedByTheirOwnComparisons)
{
    struct Case {
        Box a, b;
        int gap, cases;
    };
    const Case cases[] = {
        {{0, 0, 64, 64}, {64, 0, 64, 64}, 0, 2},     // edge to edge, level: right-and-below and right-and-above
        {{0, 0, 64, 64}, {0, 0, 64, 64}, 0, 4},      // the same place: all four
        {{0, 0, 64, 64}, {30, 30, 64, 64}, 0, 1},    // overlapping, level on neither axis
        {{0, 0, 64, 64}, {65, 0, 64, 64}, 0, 0},     // one pixel apart
        {{0, 0, 64, 64}, {54, 54, 64, 64}, -10, 1},  // exactly ten pixels of overlap
        {{0, 0, 64, 64}, {55, 54, 64, 64}, -10, 0},
        {{0, 0, 64, 64}, {104, 0, 64, 64}, 40, 2},   // forty pixels apart still taunts
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReachCases(c.a, c.b, c.gap), c.cases) << c.b.X << "," << c.b.Y << " gap " << c.gap;
}

// The cases fit speed = GameSpeed × (1 − percent/100 × (100 − health)/100), rounded half to even.
// With GameSpeed 10 and 10 percent, health 50 gives 9.5 and health 150 gives 10.5, and both round
// to 10. With GameSpeed 8 and 20 percent, health 0 gives 6.4, which rounds to 6. When MaxHealth is
// 0, a plane at health 0 ends up one below GameSpeed.
TEST_F(MatchRulesTest, DamageSlowsAPlaneRoundingHalvesToEven)
{
    struct Case {
        int gameSpeed, percent, health, speed;
    };
    start();
    for (const Case& c : {Case{8, 20, 100, 8}, {8, 20, 50, 7}, {8, 20, 0, 6}, {8, 20, 300, 11},
                          {10, 10, 50, 10}, {10, 10, 150, 10}, {10, 10, 25, 9}}) {
        form->GameSpeed = c.gameSpeed;
        form->DamagesSpeedPercent = c.percent;
        form->Player1Health = form->Player2Health = c.health;
        SlowDamagedPlanes(w());
        EXPECT_EQ(form->Player1Speed, c.speed) << c.health;
        EXPECT_EQ(form->Player2Speed, c.speed) << c.health;
    }
    form->MaxHealth = 0; // no division by nothing
    form->Player1Health = 0;
    SlowDamagedPlanes(w());
    EXPECT_EQ(form->Player1Speed, 10 - 1);
}

// Opposite keys held together, three keys, or none at all leave the heading at the 5 it was set to
// before.
TEST_F(MatchRulesTest, SteeringFromTheHeldKeys)
{
    struct Case {
        int left, up, right, down, direction;
    };
    start();
    for (const Case& c : {Case{0, 1, 0, 0, 1}, {0, 1, 1, 0, 2}, {0, 0, 1, 0, 3}, {0, 0, 1, 1, 4}, {0, 0, 0, 1, 5},
                          {1, 0, 0, 1, 6}, {1, 0, 0, 0, 7}, {1, 1, 0, 0, 8}, {1, 0, 1, 0, 5}, {0, 1, 0, 1, 5},
                          {1, 1, 1, 0, 5}, {0, 0, 0, 0, 5}}) {
        form->Player1Direction = 5;
        form->P1LeftHeld = c.left, form->P1UpHeld = c.up, form->P1RightHeld = c.right, form->P1DownHeld = c.down;
        SteerPlanes(w());
        EXPECT_EQ(form->Player1Direction, c.direction) << c.left << c.up << c.right << c.down;
    }
}

// With Clip 0 a plane wraps: beyond −64 it reappears at 1024, and beyond 1024 at −64. With Clip 1
// a plane is downed past 960 or left of 0. With either clip, y below 0 or beyond 704 downs it. The
// shield is cleared so it cannot save the plane.
TEST_F(MatchRulesTest, ScreenEdgesWrapClipAndDown)
{
    struct Case {
        int clip, x, y, expectedX;
        bool downed;
    };
    start();
    const Case cases[] = {
        {0, -64, 300, -64, false}, {0, -65, 300, 1024, false}, {0, 1025, 300, -64, false}, {0, 1024, 300, 1024, false},
        {1, 961, 300, 961, true},  {1, 960, 300, 960, false},  {1, -1, 300, -1, true},    {1, 0, 300, 0, false},
        {0, 500, 705, 500, true},  {0, 500, 704, 500, false},  {0, 500, -1, 500, true},   {0, 500, 0, 500, false},
    };
    for (const Case& c : cases) {
        for (const int player : {1, 2}) {
            form->Clip = c.clip;
            form->ShieldOwner = 0;
            place(300, 300, 300, 300);
            (player == 1 ? form->Player1X : form->Player2X) = c.x;
            (player == 1 ? form->Player1Y : form->Player2Y) = c.y;
            TestScreenEdges(w());
            const int x = player == 1 ? form->Player1X : form->Player2X;
            const int timer = player == 1 ? form->Player1DeathTimer : form->Player2DeathTimer;
            EXPECT_EQ(x, c.expectedX) << "player " << player << " clip " << c.clip << " at " << c.x << "," << c.y;
            EXPECT_EQ(timer != 0, c.downed) << "player " << player << " clip " << c.clip << " at " << c.x << "," << c.y;
        }
    }
}

// The loss is FireDamage times the number of reach cases: 2 × 2 edge to edge, 2 × 4 in the same
// place, 2 × 1 when overlapping. A shield owned by the flying plane stops the damage, but
// ShieldOwner 3 does not.
TEST_F(MatchRulesTest, FireDamageCountsEveryCaseOfTheReach)
{
    struct Case {
        int dx, dy, shield, loss;
    };
    start("[Game]\r\nFireDamage=2\r\n");
    // Each player in turn flies near the other's wreck, offset by (dx, dy) from it.
    for (const int player : {1, 2}) {
        PlayerView plane = Player(w(), player), wreck = Player(w(), 3 - player);
        const Case cases[] = {{64, 0, 0, 4}, {0, 0, 0, 8}, {30, 30, 0, 2}, {65, 0, 0, 0},
                              {0, 0, player, 0}, // the shield keeps the fire off
                              {0, 0, 3, 8}};     // but not the shield of both
        for (const Case& c : cases) {
            wreck.X = wreck.Y = 100;
            plane.X = 100 + c.dx, plane.Y = 100 + c.dy;
            plane.DeathTimer = 0, wreck.DeathTimer = 1;
            plane.Health = 50;
            form->ShieldOwner = c.shield;
            BurnWrecks(w());
            EXPECT_EQ(50 - plane.Health, c.loss) << "player " << player << " at " << c.dx << "," << c.dy << " shield " << c.shield;
        }
    }
}

// The planes stand 64 apart, so they touch edge to edge. Without a shield both go down. The shield
// owner rams the other plane and survives, and the shield is used up unless KamikadzeProtect is
// set. At 65 apart they miss.
TEST_F(MatchRulesTest, PlanesTouchingEdgeToEdgeCollideAndShieldsRam)
{
    struct Case {
        int shield, kamikadzeProtect;
        bool player1Down, player2Down;
        int shieldAfter;
    };
    start();
    for (const Case& c : {Case{0, 0, true, true, 0}, {1, 0, false, true, 0}, {1, 1, false, true, 1}, {2, 0, true, false, 0}}) {
        place(100, 300, 164, 300);
        form->ShieldOwner = c.shield;
        form->KamikadzeProtect = c.kamikadzeProtect;
        EXPECT_TRUE(CollidePlanes(w()));
        EXPECT_EQ(form->Player1DeathTimer != 0, c.player1Down);
        EXPECT_EQ(form->Player2DeathTimer != 0, c.player2Down);
        EXPECT_EQ(form->ShieldOwner, c.shieldAfter);
    }
    place(100, 300, 165, 300);
    EXPECT_FALSE(CollidePlanes(w()));
}

// Only the downing that reaches SuperBonus sets BonusWait to 2 and restarts BonusTimer at 1; the
// next downing leaves them alone. ShieldOwner 3 keeps player 1 from being downed or counted.
TEST_F(MatchRulesTest, DowningCountsAndSwitchesToSuperBonusExactlyOnce)
{
    start("[Game]\r\nSuperBonus=30\r\n");
    form->Player2Deaths = 29;
    form->BonusWait = 500;
    form->BonusTimer = 100;
    P2Death(w());
    EXPECT_EQ(form->Player2Deaths, 30);
    EXPECT_EQ(form->Player2DeathTimer, 1);
    EXPECT_EQ(form->VoicePending, 1);
    EXPECT_EQ(form->BonusWait, 2);
    EXPECT_EQ(form->BonusTimer, 1);
    form->BonusTimer = 2;
    form->Player2DeathTimer = 0;
    P2Death(w());
    EXPECT_EQ(form->Player2Deaths, 31);
    EXPECT_EQ(form->BonusTimer, 2) << "the thirty-first downing changes nothing more";

    form->ShieldOwner = 3;
    form->Player1DeathTimer = 0;
    P1Death(w());
    EXPECT_EQ(form->Player1DeathTimer, 0) << "protected";
    EXPECT_EQ(form->Player1Deaths, 0);
}

// With speed 0 the shot stays where it is put. It hits only strictly inside the 64-pixel box:
// offsets 1 and 63 take Power 5 off, while 0 and 64 miss.
TEST_F(MatchRulesTest, ShotsHitOnlyStrictlyInside)
{
    start("[Shoots]\r\nPower=5\r\n");
    struct Case {
        int dx, dy, health;
    };
    for (const Case& c : {Case{0, 30, 50}, {1, 30, 45}, {63, 30, 45}, {64, 30, 50}, {30, 0, 50}, {30, 63, 45}}) {
        place(100, 100, 500, 300);
        form->Player2Health = 50;
        form->Player1Speed = 0; // the shot stands where it is put
        form->ShieldOwner = 0;
        form->Player1Shots.fill({});
        form->Player1Shots[0] = {3, 500 + c.dx, 300 + c.dy, 0};
        form->P1FireHeld = form->P2FireHeld = 0;
        FlyShots(w());
        EXPECT_EQ(form->Player2Health, c.health) << c.dx << "," << c.dy;
        EXPECT_EQ(form->Player1Shots[0].Direction == 0, c.health == 45) << "a hit uses the shot up";
    }
}

// Health 3 minus Power 5 stops at 0 and downs the plane. A shield on the target leaves both its
// health and the shot untouched.
TEST_F(MatchRulesTest, AShotDownsAPlaneWhoseHealthRunsOutAndShieldsLetShotsThrough)
{
    start("[Shoots]\r\nPower=5\r\n");
    place(100, 100, 500, 300);
    form->Player1Speed = 0;
    form->P1FireHeld = form->P2FireHeld = 0;
    form->Player2Health = 3;
    form->Player1Shots[0] = {3, 530, 330, 0};
    FlyShots(w());
    EXPECT_EQ(form->Player2Health, 0);
    EXPECT_EQ(form->Player2DeathTimer, 1);

    place(100, 100, 500, 300);
    form->Player2Health = 50;
    form->ShieldOwner = 2;
    form->Player1Shots[0] = {3, 530, 330, 0};
    FlyShots(w());
    EXPECT_EQ(form->Player2Health, 50);
    EXPECT_EQ(form->Player1Shots[0].Direction, 3) << "it flies through";
}

// Each call with fire held adds a shot, and a shot lives for Distance calls. That leaves 19 shots
// in flight at a time. With a Distance too large for the shot table, the table fills at 99 shots.
TEST_F(MatchRulesTest, HeldFireKeepsShootDistanceShotsInFlight)
{
    start("[Shoots]\r\nDistance=20\r\n");
    place(100, 300, 900, 100);
    form->P1FireHeld = 1;
    const auto flying = [this] {
        int count = 0;
        for (const Shot& shot : form->Player1Shots)
            count += shot.Direction != 0;
        return count;
    };
    for (int i = 0; i < 25; ++i) {
        form->Player1X = 100, form->Player1Y = 300;
        FlyShots(w());
    }
    EXPECT_EQ(flying(), 19) << "drawn for 20 ticks, freed in the twentieth";
    form->P1FireHeld = 0;
    for (int i = 0; i < 20; ++i)
        FlyShots(w());
    EXPECT_EQ(flying(), 0);

    // A shot distance beyond the table: it fills, and further shots are refused.
    form->ShootDistance = 500;
    form->P1FireHeld = 1;
    for (int i = 0; i < 120; ++i)
        FlyShots(w());
    EXPECT_EQ(flying(), 99);
}

// Key 192 is player 1's rocket binding. Setting RocketTick to 0 fixes when the first correction
// comes. The rocket then turns one step every third call, from 3 round to 8, toward a target up
// and to the left.
TEST_F(MatchRulesTest, RocketsTurnEveryDelayTowardTheTargetAndAreSpentOnAShield)
{
    start("[Rockets]\r\nDelay=3\r\nTime=40\r\n");
    place(100, 600, 900, 600);
    form->Player1Direction = 3;
    uint16_t key = 192;
    form->FormKeyDown(key, 0);
    ASSERT_EQ(form->Player1RocketTimer, 40);
    form->Player1RocketTick = 0;
    form->Player2X = -2000, form->Player2Y = -2000; // far up and to the left
    std::vector<int> headings;
    for (int i = 0; i < 9; ++i) {
        FlyRockets(w());
        headings.push_back(form->Player1RocketDirection);
    }
    EXPECT_EQ(headings, (std::vector<int>{3, 3, 2, 2, 2, 1, 1, 1, 8}));

    // Against a shielded plane the rocket is spent and the plane lives. The rocket flies up and
    // to the left into the plane before it is tested.
    form->Player2X = form->Player1RocketX - 30, form->Player2Y = form->Player1RocketY - 30;
    form->Player2DeathTimer = 0;
    form->ShieldOwner = 2;
    FlyRockets(w());
    EXPECT_EQ(form->Player1RocketTimer, 0);
    EXPECT_EQ(form->Player2DeathTimer, 0);
}

// A rocket launched at heading 0 neither moves nor turns for the first two calls. At the third
// call it takes its first heading, 8, toward the target up and to the left.
TEST_F(MatchRulesTest, ARocketLaunchedByADownedPlaneWaitsForItsFirstCorrection)
{
    start("[Rockets]\r\nDelay=3\r\n");
    place(500, 400, 100, 100);
    form->Player1Direction = 0;
    form->Player1DeathTimer = 1;
    uint16_t key = 192;
    form->FormKeyDown(key, 0);
    form->Player1RocketTick = 0;
    const int x = form->Player1RocketX, y = form->Player1RocketY;
    FlyRockets(w());
    FlyRockets(w());
    EXPECT_EQ(form->Player1RocketDirection, 0);
    EXPECT_EQ(std::make_pair(form->Player1RocketX, form->Player1RocketY), std::make_pair(x, y)) << "it stays";
    FlyRockets(w());
    EXPECT_EQ(form->Player1RocketDirection, 8);
}

// After 500 ticks, MatchFramesLeft is 4840 − 500, so each tick counts one frame. The 501st tick
// brings the box out inside the checked bounds.
TEST_F(MatchRulesTest, TheFirstBonusComesOutInThe501stTick)
{
    // Planes that stand still and no mines: nothing ends a tick early.
    start("[Game]\r\nBonusDelay=500\r\nSpeed=0\r\n[Mines]\r\nCount=0\r\n");
    for (int i = 0; i < 500; ++i)
        tick();
    EXPECT_EQ(form->MatchFramesLeft, 4840 - 500);
    EXPECT_EQ(form->BonusTimer, 500);
    tick();
    EXPECT_EQ(form->BonusTimer, 501);
    EXPECT_LT(form->BonusX, 924);
    EXPECT_LT(form->BonusY, 668);
}

// Kind 1 adds health, kind 2 gives player 1 the shield for 200, and kind 3 adds a rocket. A taken
// box is moved to x 1024 and its timer is reset. When both planes touch the box, player 1 is
// tested first.
TEST_F(MatchRulesTest, BonusTakingOrderEffectsAndHealthCap)
{
    start("[Game]\r\nHealth=100\r\n");
    struct Case {
        int kind, health1, x2;
        int taker, health1After, health2After, shield, rockets1, rockets2;
    };
    const Case cases[] = {
        {1, 250, 500, 1, 300, 100, 0, 3, 3}, // 250 + 100 is capped at 300
        {1, 280, 500, 1, 300, 100, 0, 3, 3},
        {2, 100, 500, 1, 100, 100, 1, 3, 3},
        {3, 100, 500, 1, 100, 100, 0, 4, 3},
        {3, 100, 505, 1, 100, 100, 0, 4, 3}, // both touch the box: player 1 takes it
    };
    for (const Case& c : cases) {
        place(500, 300, c.x2, 300);
        form->Player1Health = c.health1;
        form->Player2Health = 100;
        form->Player1Rockets = form->Player2Rockets = 3;
        form->ShieldOwner = 0;
        form->BonusKind = c.kind;
        form->BonusWait = 10;
        form->BonusTimer = 11;
        form->BonusX = 510, form->BonusY = 310;
        // The boxes are made health, rocket, armour: only the box of the kind works.
        moveSprite(sprite(form->Sprite, c.kind == 1 ? 2 : c.kind == 3 ? 3 : 4));
        EXPECT_EQ(form->BonusTimer, 0) << "taken";
        EXPECT_EQ(form->BonusX, 1024);
        EXPECT_EQ(form->Player1Health, c.health1After);
        EXPECT_EQ(form->Player2Health, c.health2After);
        EXPECT_EQ(form->ShieldOwner, c.shield);
        if (c.shield) {
            EXPECT_EQ(form->ShieldTimeLeft, 200);
        }
        EXPECT_EQ(form->Player1Rockets, c.rockets1);
        EXPECT_EQ(form->Player2Rockets, c.rockets2);
    }
}

// Unlike shots, bonus pickup includes the far edges: a box corner 64 from the plane's corner is
// taken, while 65 is not.
TEST_F(MatchRulesTest, ABonusAtThePlanesFarEdgesIsTakenOnePixelBeyondIsNot)
{
    start();
    struct Case {
        int dx, dy; // the box's corner from the plane's corner
        bool taken;
    };
    const Case cases[] = {{64, 64, true}, {65, 64, false}, {64, 65, false}, {64, 0, true}, {0, 64, true}};
    for (const int player : {1, 2}) {
        PlayerView taker = Player(w(), player), other = Player(w(), 3 - player);
        for (const Case& c : cases) {
            taker.X = 500, taker.Y = 300;
            other.X = 100, other.Y = 600; // far from the box
            taker.Rockets = other.Rockets = 3;
            form->BonusKind = 3;
            form->BonusWait = 10;
            form->BonusTimer = 11;
            form->BonusX = 500 + c.dx, form->BonusY = 300 + c.dy;
            moveSprite(sprite(form->Sprite, 3));
            EXPECT_EQ(taker.Rockets, c.taken ? 4 : 3) << "player " << player << " at " << c.dx << "," << c.dy;
            EXPECT_EQ(other.Rockets, 3);
        }
    }
}

// BonusTimer equals BonusWait, so this step brings the box out. Because the plane covers the whole
// screen, the same step also takes the box.
TEST_F(MatchRulesTest, ABonusThatComesOutUnderAPlaneIsTakenAtOnce)
{
    start();
    // Player 1 with a plane as large as the screen: wherever the box comes out, it is on it.
    for (int32_t i = 0; i < form->P1Images.Items.Count(); ++i) {
        form->P1Images.Items.Items(i).PatternWidth = 1100;
        form->P1Images.Items.Items(i).PatternHeight = 800;
    }
    place(0, 0, 2000, 2000);
    form->BonusKind = 3;
    form->BonusWait = 5;
    form->BonusTimer = 5;
    form->Player1Rockets = 3;
    moveSprite(sprite(form->Sprite, 3));
    EXPECT_EQ(form->BonusTimer, 0);
    EXPECT_EQ(form->BonusX, 1024);
    EXPECT_EQ(form->Player1Rockets, 4);
}

// Frame position 16 appears once in 18 steps; the other steps show frames 0 to 15.
TEST_F(MatchRulesTest, TheBonusBoxShowsABlankFrameOnceInSeventeen)
{
    start();
    form->BonusKind = 1;
    form->BonusWait = 0;
    form->BonusTimer = 1;
    form->BonusX = 500, form->BonusY = 100;
    place(0, 700, 900, 700);
    auto* box = static_cast<TImageSprite*>(sprite(form->Sprite, 2));
    std::vector<double> frames;
    for (int i = 0; i < 18; ++i) {
        moveSprite(box);
        frames.push_back(box->FramePos);
    }
    EXPECT_EQ(std::count(frames.begin(), frames.end(), 16.0), 1);
    EXPECT_EQ(box->FrameCount, 16) << "pattern 16 is one past the last";
}

// DrawAndTestMines returns true only when it downs a plane. MineExplosion decides whether the mine
// is used up, whether or not a shield saves the plane.
TEST_F(MatchRulesTest, MinesDownPlanesButNotShieldedOnes)
{
    struct Case {
        int shield, mineExplosion;
        bool downed, mineAlive, endsTick;
    };
    start("[Mines]\r\nCount=1\r\n");
    for (const Case& c : {Case{0, 1, true, false, true}, {0, 0, true, true, true}, {1, 0, false, true, false},
                          {1, 1, false, false, false}}) {
        place(300, 300, 900, 100);
        form->Mines[0] = {310, 310, 1};
        form->ShieldOwner = c.shield;
        form->MineExplosion = c.mineExplosion;
        EXPECT_EQ(DrawAndTestMines(w()), c.endsTick);
        EXPECT_EQ(form->Player1DeathTimer != 0, c.downed);
        EXPECT_EQ(form->Mines[0].Alive != 0, c.mineAlive);
    }
}

// A zero or negative area size puts every mine at the area's corner. The later cases call
// PlaceMines directly.
TEST_F(MatchRulesTest, MinePlacementRules)
{
    start("[Mines]\r\nCount=3\r\nLeft=40\r\nTop=50\r\nWidth=0\r\nHeight=-5\r\n");
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ((std::tuple{form->Mines[k].X, form->Mines[k].Y, form->Mines[k].Alive}), (std::tuple{40, 50, 1}))
            << "an area of no size is its corner";
    form->MineCount = -4;
    PlaceMines(w());
    EXPECT_FALSE(DrawAndTestMines(w())) << "a negative count is none";

    form->MineCount = 3;
    form->VsComputer = 1;
    PlaceMines(w());
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(form->Mines[k].Alive, 0) << "no mines against the computer";
}

// A cloud drifting left re-enters at 1024 only once its right edge is past 0, at −width − 1. A
// cloud drifting right re-enters at −width once it is past 1024. Cloud 2 checks that the other
// cloud still moves one step.
TEST_F(MatchRulesTest, CloudsReenterOnceFullyOutOfSight)
{
    start("[Game]\r\nPaint=1\r\n[Clouds]\r\nEnabled=1\r\nSpeed=1\r\n");
    const int width = form->sky.Items.Items(0).Width();
    struct Case {
        int direction, x; // direction 1 drifts left, 2 right; one step brings cloud 1 to x
        bool reentered;
    };
    for (const Case& c : {Case{1, -width - 1, true}, {1, -width, false}, {2, 1025, true}, {2, 1024, false}}) {
        const int step = c.direction == 1 ? -1 : 1;
        form->Cloud1Direction = form->Cloud2Direction = c.direction;
        form->Cloud1X = c.x - step;
        form->Cloud2X = 500;
        DriftClouds(w());
        const int entry = c.direction == 1 ? 1024 : -width;
        EXPECT_EQ(form->Cloud1X, c.reentered ? entry : c.x) << "direction " << c.direction << " at " << c.x;
        EXPECT_EQ(form->Cloud2X, 500 + step);
    }
}

// The returning plane comes back at (10, 700), heading 3, at full health. In the second match the
// first tick's shot downs player 2, and its timer reads 2 after that tick; 18 more ticks bring it
// back, heading 7.
TEST_F(MatchRulesTest, DownedPlanesReturnAfterTheirTime)
{
    // With the explosion, DeathTime 1 brings the plane back at the first step after the downing.
    start("[Game]\r\nDeathTime=1\r\n");
    place(500, 300, 900, 100);
    form->Player1Health = 0;
    P1Death(w());
    moveSprite(sprite(form->Sprite, 0));
    EXPECT_EQ(form->Player1DeathTimer, 0);
    EXPECT_EQ(std::make_tuple(form->Player1X, form->Player1Y, form->Player1Direction, form->Player1Health),
              std::make_tuple(10, 700, 3, 100));

    // Without it, a plane downed by a shot with DeathTime 20 is back 18 ticks later.
    start("[Game]\r\nDeathTime=20\r\nExplosionAnim=0\r\n[Mines]\r\nCount=0\r\n");
    form->Player2Health = 3;
    form->Player1Shots[0] = {3, form->Player2X + 20, form->Player2Y + 20, 0};
    form->Player1Speed = 0;
    tick();
    ASSERT_EQ(form->Player2DeathTimer, 2);
    int ticks = 0;
    while (form->Player2DeathTimer != 0 && ticks < 100) {
        tick();
        ++ticks;
    }
    EXPECT_EQ(ticks, 18);
    EXPECT_EQ(form->Player2Direction, 7);
}

// With 32-pixel planes, a shot 40 pixels into the box misses, and one 20 pixels in takes Power
// off.
TEST_F(MatchRulesTest, HitBoxesFollowTheSkinsPictureSize)
{
    start();
    // A skin with 32-pixel planes: a shot 40 pixels into the plane's box misses.
    for (int32_t i = 0; i < form->P2Images.Items.Count(); ++i) {
        form->P2Images.Items.Items(i).PatternWidth = 32;
        form->P2Images.Items.Items(i).PatternHeight = 32;
    }
    place(100, 100, 500, 300);
    form->Player1Speed = 0;
    form->P1FireHeld = 0;
    form->Player2Health = 50;
    form->Player1Shots[0] = {3, 540, 310, 0};
    FlyShots(w());
    EXPECT_EQ(form->Player2Health, 50);
    form->Player1Shots[0] = {3, 520, 310, 0};
    FlyShots(w());
    EXPECT_EQ(form->Player2Health, 45);
}

} // namespace
