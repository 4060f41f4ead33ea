#pragma once
// [Display] of GAME.INI: whether the game covers the screen or plays in a window, and the
// window's size. It belongs to the player's desktop, not to the game's rules, so it is kept apart
// from the settings record.
#include "IniFile.h"

#include "platform/Platform.h"

#include <string>
#include <vector>

// Reads the section into `placement`. A missing key keeps its default; a value that is no
// number keeps it too and is named in `damaged`; sizes are kept to at least the smallest window.
void ReadDisplaySettings(const IniFile& file, platform::WindowPlacement& placement, std::vector<std::string>& damaged);
// Writes the section, editing the file in place.
void WriteDisplaySettings(IniFile& file, const platform::WindowPlacement& placement);
