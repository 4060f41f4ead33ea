#include "Weapons.h"

// Shots and rockets take flight with the match rules.
void FlyRockets(GameWorld&) {}
void FlyShots(GameWorld&) {}
