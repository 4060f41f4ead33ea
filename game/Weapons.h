#pragma once
// Guns and rockets: both players' rockets, then both players' shots, each flown, drawn and
// tested against the other plane.
#include "GameWorld.h"

// The x and y step of a shot or rocket flying `direction` with step length `v`; the downward
// headings use fixed factors (1.8 on the diagonals, 2 straight down).
void FlightStep(int32_t direction, int32_t v, int32_t& dx, int32_t& dy);

// The heading a rocket turns to at a course correction, one eighth of a turn the shorter way
// toward `goal`, from the exact opposite by the lower number.
int32_t TurnToward(int32_t direction, int32_t goal);

void FlyRockets(GameWorld& w);
void FlyShots(GameWorld& w);
