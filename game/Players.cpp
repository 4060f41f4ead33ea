/*
 * Builds player views over the two players' fields and holds the geometry that planes, shots and
 * rockets share: the reach test, rounding to even, and the step for each heading.
 */
#include "Players.h"

#include <cmath>
#include <cstdint>

PlayerView Player(GameWorld& w, int number)
{
    GameState& s = w.State;
    GameSettings& set = w.Settings;
    // Both views bind to fields of GameState and GameSettings. Player 1 starts on heading 3 and
    // player 2 on heading 7, and any number but 1 gives player 2.
    if (number == 1)
        return {1, 3, s.Player1X, s.Player1Y, s.Player1Direction, set.Player1Speed, s.Player1Health,
                s.Player1DeathTimer, s.Player1Deaths, s.P1LeftHeld, s.P1RightHeld, s.P1UpHeld, s.P1DownHeld,
                s.P1FireHeld, s.Player1Rockets, s.Player1RocketTimer, s.Player1RocketDirection, s.Player1RocketX,
                s.Player1RocketY, s.Player1RocketLatch, s.Player1RocketTick, s.Player1RocketGoal, s.Player1Shots,
                set.Player1StartX, set.Player1StartY, w.P1Images};
    return {2, 7, s.Player2X, s.Player2Y, s.Player2Direction, set.Player2Speed, s.Player2Health,
            s.Player2DeathTimer, s.Player2Deaths, s.P2LeftHeld, s.P2RightHeld, s.P2UpHeld, s.P2DownHeld,
            s.P2FireHeld, s.Player2Rockets, s.Player2RocketTimer, s.Player2RocketDirection, s.Player2RocketX,
            s.Player2RocketY, s.Player2RocketLatch, s.Player2RocketTick, s.Player2RocketGoal, s.Player2Shots,
            set.Player2StartX, set.Player2StartY, w.P2Images};
}

int ReachCases(const Box& a, const Box& b, int32_t gap)
{
    // Sums in 64 bits: positions and sizes come from settings and skins.
    const auto reach = [gap](int64_t start, int64_t size, int64_t other) { return start + size + gap >= other; };
    // Each case needs B on that side of A on both axes and the near box's far edge plus gap to
    // reach the other's start. With A at X 0 and width 50 and B at X 55, gap 0 gives 0 + 50 + 0 >=
    // 55, which is false, while gap 10 makes it true.
    const bool right = b.X >= a.X, left = b.X <= a.X, below = b.Y >= a.Y, above = b.Y <= a.Y;
    const bool reachRight = reach(a.X, a.Width, b.X), reachLeft = reach(b.X, b.Width, a.X);
    const bool reachBelow = reach(a.Y, a.Height, b.Y), reachAbove = reach(b.Y, b.Height, a.Y);
    return (right && below && reachRight && reachBelow) + (left && below && reachLeft && reachBelow) +
           (left && above && reachLeft && reachAbove) + (right && above && reachRight && reachAbove);
}

int32_t RoundEven(double value)
{
    // Settings far outside sense must not make the conversion undefined.
    const double rounded = std::nearbyint(value);
    // The negated test sends NaN to INT32_MIN as well; values beyond the range clamp to its ends.
    if (!(rounded > INT32_MIN))
        return INT32_MIN;
    return rounded < INT32_MAX ? static_cast<int32_t>(rounded) : INT32_MAX;
}

void HeadingStep(int32_t direction, const HeadingSteps& steps, int32_t& dx, int32_t& dy)
{
    // Up is negative y, so climbs subtract. A heading outside 1 to 8, such as a downed plane's 0,
    // gives no step.
    const auto [straight, climb, dive, down] = steps;
    switch (direction) {
    case 1: dx = 0, dy = -straight; break;
    case 2: dx = climb, dy = -climb; break;
    case 3: dx = straight, dy = 0; break;
    case 4: dx = dive, dy = dive; break;
    case 5: dx = 0, dy = down; break;
    case 6: dx = -dive, dy = dive; break;
    case 7: dx = -straight, dy = 0; break;
    case 8: dx = -climb, dy = -climb; break;
    default: dx = dy = 0; break;
    }
}
