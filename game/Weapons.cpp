#include "Weapons.h"

#include "Planes.h"
#include "Players.h"

#include <algorithm>

namespace {
constexpr int32_t RocketGap = -10; // at least 10 pixels of overlap

// A step length from a plane's speed and a speed setting. Settings far beyond sense are held to
// four screen widths a tick, so no sum overflows.
int32_t stepLength(int32_t speed, int32_t factor)
{
    constexpr int64_t Longest = 4 * 1024;
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{speed} * factor, -Longest, Longest));
}

TPictureCollectionItem& shotPicture(GameWorld& w) { return w.Images.Items.Items(2); }

// The heading from (x, y) toward (targetX, targetY): only the four diagonals are goals, and on
// an axis where the two are level the previous goal stays.
int32_t goalToward(int32_t x, int32_t y, int32_t targetX, int32_t targetY, int32_t previous)
{
    if (targetX < x && targetY < y)
        return 8;
    if (x < targetX && targetY < y)
        return 2;
    if (targetX < x && y < targetY)
        return 6;
    if (x < targetX && y < targetY)
        return 4;
    return previous;
}

void flyRocket(GameWorld& w, PlayerView p, PlayerView target)
{
    if (p.RocketTimer == 0)
        return;
    // At least, not only exactly, the delay: a delay lowered in flight still corrects.
    p.RocketTick += 1;
    if (p.RocketTick >= w.Settings.RocketDelay) {
        p.RocketGoal = goalToward(p.RocketX, p.RocketY, target.X, target.Y, p.RocketGoal);
        p.RocketTick = 0;
        if (p.RocketDirection != p.RocketGoal)
            p.RocketDirection = TurnToward(p.RocketDirection, p.RocketGoal);
    }
    const bool heading = p.RocketDirection >= 1 && p.RocketDirection <= 8;
    if (heading) {
        int32_t dx = 0, dy = 0;
        FlightStep(p.RocketDirection, stepLength(p.Speed, w.Settings.RocketSpeed), dx, dy);
        p.RocketX += dx;
        p.RocketY += dy;
        w.Rocket.Items.Items(p.RocketDirection).Draw(w.Display.Surface(), p.RocketX, p.RocketY, 0);
    }
    const TPictureCollectionItem& size = w.Rocket.Items.Items(1);
    if (target.Up() && Reaches({p.RocketX, p.RocketY, size.Width(), size.Height()}, PlaneBox(target), RocketGap)) {
        PlaneDeath(w, target); // a shielded plane survives, but the rocket is spent
        p.RocketTimer = 0;
    }
    if (p.RocketTimer > 0)
        p.RocketTimer -= 1;
}

void newShot(GameWorld& w, PlayerView p)
{
    if (p.FireHeld != 1)
        return;
    // A full table refuses the shot: at most 99 of a player's shots fly at once.
    for (Shot& slot : p.Shots) {
        if (slot.Direction != 0)
            continue;
        const TPictureCollectionItem& shot = shotPicture(w);
        slot.Direction = p.Direction;
        slot.X = p.X + p.Width() / 2 - shot.Width() / 2;
        slot.Y = p.Y + p.Height() / 2 - shot.Height() / 2;
        slot.Travelled = 0;
        return;
    }
}

void moveShots(GameWorld& w, PlayerView p)
{
    TPictureCollectionItem& picture = shotPicture(w);
    const int32_t v = stepLength(p.Speed, w.Settings.ShootSpeed);
    for (Shot& slot : p.Shots) {
        if (slot.Direction == 0)
            continue;
        int32_t dx = 0, dy = 0;
        FlightStep(slot.Direction, v, dx, dy);
        slot.X += dx;
        slot.Y += dy;
        slot.Travelled += 1;
        picture.Draw(w.Display.Surface(), slot.X, slot.Y, 0);
        if (slot.Travelled >= w.Settings.ShootDistance) {
            slot.Direction = 0;
            slot.X = slot.Y = 0;
        }
    }
}

void hitWithShots(GameWorld& w, PlayerView p, PlayerView target)
{
    for (Shot& slot : p.Shots) {
        if (slot.Direction == 0)
            continue;
        // Only the shot's corner counts, strictly inside the plane.
        if (!target.ShieldedBy(w.State.ShieldOwner) && target.X < slot.X && slot.X < target.X + target.Width() &&
            target.Y < slot.Y && slot.Y < target.Y + target.Height()) {
            target.Health -= w.Settings.ShootPower;
            slot = Shot{};
            if (target.Health < 0)
                target.Health = 0;
        }
        if (target.Up() && target.Health < 1)
            PlaneDeath(w, target);
    }
}

void fire(GameWorld& w, PlayerView p, PlayerView target)
{
    newShot(w, p);
    moveShots(w, p);
    hitWithShots(w, p, target);
}
} // namespace

void FlightStep(int32_t direction, int32_t v, int32_t& dx, int32_t& dy)
{
    HeadingStep(direction, {v, RoundEven(Cos45 * v), RoundEven(Cos45 * v * 1.8), 2 * v}, dx, dy);
}

int32_t TurnToward(int32_t direction, int32_t goal)
{
    int32_t diff = direction - goal;
    if (diff < 1)
        diff += 8;
    if (diff >= 1 && diff <= 4)
        direction -= 1;
    else if (diff >= 5)
        direction += 1;
    // Into 1 to 8 whatever it was: a rocket launched by a downed plane starts at heading 0.
    return ((direction - 1) % 8 + 8) % 8 + 1;
}

void FlyRockets(GameWorld& w)
{
    flyRocket(w, Player1(w), Player2(w));
    flyRocket(w, Player2(w), Player1(w));
}

void FlyShots(GameWorld& w)
{
    fire(w, Player1(w), Player2(w));
    fire(w, Player2(w), Player1(w));
}
