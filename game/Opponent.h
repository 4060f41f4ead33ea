#pragma once
// The computer pilot: it flies player 2 in a match against the computer, answering only as a
// second keyboard would (player 2's heading, fire flag and rocket launch). It keeps one counter,
// ComputerHold, the ticks its last chosen course still holds.
#include "GameWorld.h"

void SteerComputer(GameWorld& w);
