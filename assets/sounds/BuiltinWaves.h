#pragma once
// The game's built-in wave list, item by item, as the generator makes it.
#include "engine/FormatsWave.h"

#include <filesystem>
#include <vector>

namespace sound {

// The 15 waves in wave-list order (PCM, mono). The spoken clips are made from the recordings in
// `voicesFolder`; everything else is synthesised.
std::vector<WaveData> makeBuiltinWaves(const std::filesystem::path& voicesFolder);

} // namespace sound
