#pragma once
// The computer pilot: it flies player 2 in a match against the computer, answering only as a
// second keyboard would (player 2's held-key flags and rocket latch).
#include "GameWorld.h"

void SteerComputer(GameWorld& w);
