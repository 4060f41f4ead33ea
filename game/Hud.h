#pragma once
// Everything the game writes as text, and the whole look of the menu screens.
#include "GameWorld.h"

#include <cstdint>
#include <string_view>

// One line of text in the menu font, with its shadow: in the selected or the item colour.
void DrawMenuItem(GameWorld& w, std::string_view Text, int32_t X, int32_t Y, bool Selected);
// The configurable title text, with its shadow.
void DrawTitle(GameWorld& w);
// A health number, red while at half health or below, and the slow burn of damaged planes.
void DrawHealth(GameWorld& w, int32_t Number, int32_t X, int32_t Y);
// One complete menu frame, presented.
void DrawMenu(GameWorld& w);

// A number in decimal, written into `buffer` (at least 16 characters).
std::string_view NumberText(int32_t number, char* buffer);
