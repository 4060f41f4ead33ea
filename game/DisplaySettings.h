#pragma once
// [Display] of GAME.INI: whether the game covers the screen or plays in a window, and the
// window's size. It belongs to the player's desktop, not to the game's rules, so it is kept apart
// from the settings record.
#include "IniFile.h"

#include "platform/Platform.h"

#include <functional>
#include <string_view>

// A window larger than any screen is a slip of the hand, not a wish.
inline constexpr int32_t WindowSidesUpTo = 16384;

// Told of a key whose value is no number.
using GarbledValue = std::function<void(std::string_view section, std::string_view key, std::string_view value)>;

// Reads the section into `placement`. A missing key keeps its default; a value that is no number
// keeps it too and is told to `garbled`; sizes are brought within the smallest window and
// WindowSidesUpTo.
void ReadDisplaySettings(const IniFile& file, platform::WindowPlacement& placement, const GarbledValue& garbled);

// Writes the section, editing the file in place.
void WriteDisplaySettings(IniFile& file, const platform::WindowPlacement& placement);
