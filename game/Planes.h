#pragma once
// The two planes: steering, speed, downing and return, movement, the edges of the sky, their
// collision and drawing. Each step runs at its place in the match tick.
#include "GameWorld.h"
#include "Players.h"

// Downs a player unless the shield protects it: its explosion starts, the other player scores.
void PlaneDeath(GameWorld& w, PlayerView p);
inline void P1Death(GameWorld& w) { PlaneDeath(w, Player1(w)); }
inline void P2Death(GameWorld& w) { PlaneDeath(w, Player2(w)); }

// A downed plane back at its start, whole again.
void ReturnToStart(GameWorld& w, PlayerView p);

// The x and y step of a plane flying `direction` (1 up, then clockwise to 8 up-left) at
// `speed`, with dives scaled by `acceleration` percent.
void PlaneStep(int32_t direction, int32_t speed, int32_t acceleration, int32_t& dx, int32_t& dy);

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
