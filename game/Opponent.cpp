#include "Opponent.h"

#include "Input.h"

#include <cstdint>

namespace {
constexpr int32_t Close = 250;       // rockets and the leading attack: within this on both axes
constexpr int32_t Near = 100;        // the close attack
constexpr int32_t Level = 20;        // level with, or in one column with, the other plane
constexpr int32_t FarAcross = 700;   // shielded flights go round the side of the sky beyond this
constexpr int32_t ShortWayRound = 724; // beyond this the short way to the human is round the edge

platform::Platform& system() { return platform::current(); }
int32_t random(int32_t range) { return system().random().next(range); }

// Random courses favour climbing: up, up-right and up-left have four chances in seventeen.
constexpr int32_t RandomCourses[17] = {1, 2, 3, 4, 5, 6, 7, 8, 8, 1, 2, 8, 1, 2, 8, 1, 2};

bool within(int64_t difference, int32_t range) { return -range < difference && difference < range; }

// What the computer sees this tick.
struct Sight {
    int32_t x1, y1, x2, y2;
    // The diagonal toward the human, or 0 when the two are level on an axis.
    int32_t toward() const
    {
        if (x1 == x2 || y1 == y2)
            return 0;
        if (x1 < x2)
            return y1 < y2 ? 8 : 6;
        return y1 < y2 ? 2 : 4;
    }
    // The diagonal away from the human, or 0 when the two are level on an axis.
    int32_t away() const
    {
        static constexpr int32_t opposite[9] = {0, 5, 6, 7, 8, 1, 2, 3, 4};
        return opposite[toward()];
    }
    bool close(int32_t range) const { return within(int64_t{y2} - y1, range) && within(int64_t{x2} - x1, range); }
};

// A course chosen by a rule; heading 0 means the rule did not apply.
struct Course {
    int32_t heading = 0;
    int fire = -1; // -1 leaves the fire flag as it is
};

Course avoidEdges(const GameWorld& w)
{
    const GameState& s = w.State;
    const TPictureCollectionItem& plane = w.P2Images.Items.Items(1);
    const int64_t y2 = s.Player2Y, x2 = s.Player2X, speed = w.Settings.Player2Speed;
    const auto pick = [](std::initializer_list<int32_t> headings) { return Course{headings.begin()[random(5)]}; };
    if (y2 - speed < 0)
        return pick({3, 4, 5, 6, 7});
    if (ScreenHeight - plane.Height() < y2 + 2 * speed)
        return pick({1, 2, 3, 7, 8});
    if (w.Settings.Clip) {
        if (x2 - speed < 0)
            return pick({1, 2, 3, 4, 5});
        if (ScreenWidth - plane.Width() < x2 + 2 * speed)
            return pick({5, 6, 7, 8, 1});
    }
    return {};
}

void maybeLaunch(GameWorld& w, const Sight& sight)
{
    GameState& s = w.State;
    if (s.Difficulty == 1 || s.ShieldOwner == 1 || !sight.close(Close))
        return;
    if (random(20) == 10) {
        LaunchRocket(w, 2);
        s.Player2RocketLatch = 0; // the computer is never held back by the latch
    }
}

Course fetchBonus(const GameWorld& w, const Sight& sight)
{
    const GameState& s = w.State;
    if (s.Difficulty == 1 || s.BonusTimer < s.BonusWait || s.BonusKind < 1 || s.BonusKind > 3)
        return {};
    const int32_t bx = s.BonusX, by = s.BonusY, x2 = sight.x2, y2 = sight.y2;
    if (within(int64_t{bx} - x2, Level) && by != y2)
        return {by < y2 ? 1 : 5};
    if (within(int64_t{by} - y2, Level) && bx != x2)
        return {bx < x2 ? 7 : 3};
    if (bx < x2)
        return {by < y2 ? 8 : by > y2 ? 6 : 0};
    if (bx > x2)
        return {by < y2 ? 2 : by > y2 ? 5 : 0}; // right and below: straight down first
    return {};
}

Course shieldedComputer(const Sight& sight)
{
    if (int64_t{sight.x1} - sight.x2 > FarAcross)
        return {8};
    if (int64_t{sight.x2} - sight.x1 > FarAcross)
        return {2};
    return {sight.toward(), 1};
}

Course shieldedHuman(const Sight& sight)
{
    const int32_t x1 = sight.x1, y1 = sight.y1, x2 = sight.x2, y2 = sight.y2;
    const bool farAcross = (x1 > x2 ? int64_t{x1} - x2 : int64_t{x2} - x1) > FarAcross;
    if (farAcross && y2 < 50)
        return {x1 > x2 ? 4 : 6};
    if (farAcross)
        return {x1 > x2 ? 2 : 8};
    if (y2 < 100 && y1 > y2 && x1 != x2)
        return {x1 > x2 ? 6 : 4, 1};
    if (y2 > 600 && y1 < y2 && x1 != x2)
        return {x1 < x2 ? 2 : 8, 1};
    return {sight.away(), 1};
}

// The decision rules, the first that applies decides.
Course decide(const GameWorld& w, const Sight& sight)
{
    const GameState& s = w.State;
    const bool easy = s.Difficulty == 1;
    const int32_t x1 = sight.x1, y1 = sight.y1, x2 = sight.x2, y2 = sight.y2;
    Course course;
    const auto applies = [&course](Course chosen) {
        course = chosen;
        return chosen.heading != 0;
    };
    if (s.Difficulty == 3 && int64_t{s.Player1Deaths} - 1 > s.Player2Deaths && sight.close(Close) &&
        applies({sight.toward(), 1}))
        return course;
    if (s.ShieldOwner == 2 && !easy && applies(shieldedComputer(sight)))
        return course;
    if (s.ShieldOwner == 1 && !easy && applies(shieldedHuman(sight)))
        return course;
    if (s.Player1DeathTimer != 0 && s.ShieldOwner != 2 && !easy && applies({sight.away(), 0}))
        return course; // keep off the burning wreck
    if (within(int64_t{y1} - y2, Level) && !easy && x1 != x2) {
        const int64_t apart = x1 < x2 ? int64_t{x2} - x1 : int64_t{x1} - x2;
        const bool roundTheEdge = apart > ShortWayRound;
        return {(x1 < x2) != roundTheEdge ? 7 : 3, 1};
    }
    if (within(int64_t{x1} - x2, Level) && y1 != y2)
        return {y1 < y2 ? 1 : 5, 1};
    if (int64_t{y1} - y2 > Near && x1 != x2)
        return {x2 > x1 ? 6 : 4, 1};
    if (s.Player2Health < s.Player1Health / 2 && !easy && applies({sight.toward(), 1}))
        return course;
    if (sight.close(Near) && !easy && applies({sight.toward(), 1}))
        return course;
    return {};
}

// Random firing on a kept or random course: one tick in five at the easy level, one in three at
// the normal one.
void keepCourse(GameState& s)
{
    if (s.Difficulty == 1)
        s.P2FireHeld = random(5) == 0 ? 1 : 0;
    else if (s.Difficulty == 2)
        s.P2FireHeld = random(3) == 0 ? 1 : 0;
    s.ComputerHold -= 1;
}

// At the hard level the computer fires whenever the human is within shot range across.
void aimFire(GameWorld& w, const Sight& sight)
{
    GameState& s = w.State;
    if (s.Difficulty != 3 || sight.x1 == sight.x2)
        return;
    const int64_t range = int64_t{w.Settings.ShootDistance} * w.Settings.Player1Speed * w.Settings.ShootSpeed;
    const int64_t apart = sight.x2 > sight.x1 ? int64_t{sight.x2} - sight.x1 : int64_t{sight.x1} - sight.x2;
    s.P2FireHeld = apart < range ? 1 : 0;
}
} // namespace

void SteerComputer(GameWorld& w)
{
    GameState& s = w.State;
    system().randomize();
    s.P2FireHeld = 1;
    const Sight sight{s.Player1X, s.Player1Y, s.Player2X, s.Player2Y};
    Course course = avoidEdges(w);
    if (course.heading == 0) {
        maybeLaunch(w, sight);
        course = fetchBonus(w, sight);
    }
    if (course.heading == 0) {
        if (s.ComputerHold <= 0) {
            s.ComputerHold = random(20) + 1;
            course = decide(w, sight);
            if (course.heading == 0)
                s.Player2Direction = RandomCourses[random(17)];
        }
        if (course.heading == 0)
            keepCourse(s);
    }
    if (course.heading != 0) {
        s.Player2Direction = course.heading;
        if (course.fire >= 0)
            s.P2FireHeld = course.fire;
    }
    aimFire(w, sight);
}
