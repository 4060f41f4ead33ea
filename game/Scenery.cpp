#include "Scenery.h"

// Mines, clouds and the bonus icon arrive with the match rules.
void PlaceClouds(GameWorld&) {}
void PlaceMines(GameWorld&) {}
bool DrawAndTestMines(GameWorld&) { return false; }
void DrawBonusIcon(GameWorld&) {}
void DriftClouds(GameWorld&) {}
