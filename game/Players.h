#pragma once
// One player's part of the game state, seen through references, so that every rule of the
// match is written once for both players. Views are made afresh where they are needed; they
// hold nothing of their own.
#include "GameWorld.h"

struct PlayerView {
    int Number;         // 1 or 2
    int StartDirection; // 3 (right) for player 1, 7 (left) for player 2
    int32_t& X;
    int32_t& Y;
    int32_t& Direction;
    int32_t& Speed; // the current speed, kept in the settings
    int32_t& Health;
    int32_t& DeathTimer;
    int32_t& Deaths;
    int32_t& LeftHeld;
    int32_t& RightHeld;
    int32_t& UpHeld;
    int32_t& DownHeld;
    int32_t& FireHeld;
    int32_t& Rockets;
    int32_t& RocketTimer;
    int32_t& RocketDirection;
    int32_t& RocketX;
    int32_t& RocketY;
    Flag& RocketLatch;
    int32_t& RocketTick;
    int32_t& RocketGoal;
    ShotTable& Shots;
    const int32_t& StartX;
    const int32_t& StartY;
    TDXImageList& Images; // item 0 the wreck, items 1 to 8 the plane by heading

    bool Up() const { return DeathTimer == 0; }
    // The plane's size: that of its picture for heading 1.
    int32_t Width() const { return Images.Items.Items(1).Width(); }
    int32_t Height() const { return Images.Items.Items(1).Height(); }
    // Whether the shield value protects this player: its own number, or 3 for both.
    bool ShieldedBy(int32_t owner) const { return owner == Number || owner == 3; }
};

PlayerView Player(GameWorld& w, int number);
inline PlayerView Player1(GameWorld& w) { return Player(w, 1); }
inline PlayerView Player2(GameWorld& w) { return Player(w, 2); }

// A box on the screen: top-left corner and size.
struct Box {
    int32_t X, Y, Width, Height;
};
inline Box PlaneBox(const PlayerView& p) { return {p.X, p.Y, p.Width(), p.Height()}; }

// The reach test of every collision: how many of its four cases (B right-and-below,
// left-and-below, left-and-above, right-and-above of A) hold, with the allowance `gap` (0:
// touching counts, -10: at least 10 pixels of overlap, 40: up to 40 pixels apart). On equal
// coordinates more than one case holds.
int ReachCases(const Box& a, const Box& b, int32_t gap);
inline bool Reaches(const Box& a, const Box& b, int32_t gap) { return ReachCases(a, b, gap) > 0; }

// Rounds to the nearest integer, halves to the even neighbour.
int32_t RoundEven(double value);

// cos 45 degrees, which is also sin 45 degrees: each axis's share of a diagonal step.
constexpr double Cos45 = 0.70710678;

// How far one step goes on the eight headings (1 up, then clockwise to 8 up-left): Straight
// up, right or left; Climb on each axis up-right and up-left; Dive on each axis down-right and
// down-left; Down straight down. Planes, shots and rockets each scale their dives their own way.
struct HeadingSteps {
    int32_t Straight, Climb, Dive, Down;
};
// The x and y step for `direction`; none for anything but 1 to 8.
void HeadingStep(int32_t direction, const HeadingSteps& steps, int32_t& dx, int32_t& dy);
