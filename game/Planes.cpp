#include "Planes.h"

// Flight, damage and downing of the planes come with the match rules; until then the planes
// stand at their starts and only their pictures are drawn.
bool TauntVoice(GameWorld&) { return false; }
void SteerPlanes(GameWorld&) {}
void SlowDamagedPlanes(GameWorld&) {}
void HandleDownedPlanes(GameWorld&) {}
void MovePlanes(GameWorld&) {}
void BurnWrecks(GameWorld&) {}
bool CollidePlanes(GameWorld&) { return false; }
void TestScreenEdges(GameWorld&) {}

void DrawPlanes(GameWorld& w)
{
    const GameState& s = w.State;
    // A downed plane (direction 0) is not drawn here.
    if (s.Player1Direction != 0)
        w.P1Images.Items.Items(s.Player1Direction).Draw(w.Display.Surface(), s.Player1X, s.Player1Y, 0);
    if (s.Player2Direction != 0)
        w.P2Images.Items.Items(s.Player2Direction).Draw(w.Display.Surface(), s.Player2X, s.Player2Y, 0);
}
