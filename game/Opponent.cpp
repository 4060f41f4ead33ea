#include "Opponent.h"

// The computer pilot's three levels arrive with the opponent; until then player 2 holds its course.
void SteerComputer(GameWorld&) {}
