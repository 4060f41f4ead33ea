#pragma once
// The two planes: steering, speed, downing and return, movement, the edges of the sky, their
// collision and drawing. Each step runs at its place in the match tick.
#include "GameWorld.h"

// Steps that can end the match tick return true when they did.
bool TauntVoice(GameWorld& w);
void SteerPlanes(GameWorld& w);
void SlowDamagedPlanes(GameWorld& w);
void HandleDownedPlanes(GameWorld& w);
void MovePlanes(GameWorld& w);
void BurnWrecks(GameWorld& w);
bool CollidePlanes(GameWorld& w);
void TestScreenEdges(GameWorld& w);
void DrawPlanes(GameWorld& w);
