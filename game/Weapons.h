#pragma once
// Guns and rockets: both players' rockets, then both players' shots, each flown, drawn and
// tested against the other plane.
#include "GameWorld.h"

void FlyRockets(GameWorld& w);
void FlyShots(GameWorld& w);
