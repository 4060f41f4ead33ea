#pragma once
// The frame tick: every 25 ms it plays a step of a screen wipe, draws a menu screen, sets up a
// new match, runs one match tick, or does nothing.
#include "GameWorld.h"

#include <cstdint>
#include <string_view>

// One tick of the frame timer.
void RunFrame(GameWorld& w);

// One step of a wipe: eight lines down from WipeTopY and eight up from WipeBottomY, on
// alternate rows. True once the lines have met (WipeBottomY below 0).
bool WipeStep(GameWorld& w);

// Sets a new match up when the opening wipe has ended.
void SetUpMatch(GameWorld& w);

// Gives the menu plane a new random course, starting just outside the edge it comes from.
void RandomNap(GameState& s, const TDXImageList& Plane);

// The match clock as the heads-up display shows it: "02:05" for 125 seconds. `buffer` must hold
// at least 16 characters; the text is written there.
std::string_view ClockText(int32_t seconds, char* buffer);
