#pragma once
// Bonuses, mines and clouds.
#include "GameWorld.h"

// At the start of a match, after the random generator has been seeded.
void PlaceClouds(GameWorld& w);
void PlaceMines(GameWorld& w);
// True when a mine downed a plane and the match tick ends here.
bool DrawAndTestMines(GameWorld& w);
void DrawBonusIcon(GameWorld& w);
void DriftClouds(GameWorld& w);
