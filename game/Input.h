#pragma once
// The keyboard: the twelve player keys become held-key flags and rocket launches, the menu keys
// walk the menu screens, and two cheats work with the lock keys. Nothing here draws; the next
// frame shows what changed.
#include "GameWorld.h"

#include <cstdint>

void KeyDown(GameWorld& w, uint16_t Key);
void KeyUp(GameWorld& w, uint16_t Key);

// Keeps the menu selection inside 1..MenuItemCount: one count is added below 1 or taken away
// above it, so the cursor keys wrap round at both ends.
void WrapMenuSelection(GameState& s);

// Launches a rocket for player 1 or 2 when it has one left, none in flight and its key was let
// go since the last launch.
void LaunchRocket(GameWorld& w, int player);
