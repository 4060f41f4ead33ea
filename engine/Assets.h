#pragma once
// The game window's built-in pictures and sounds. They are stored as picture-collection and RIFF
// files embedded in the program, and loaded through the same readers that load skins.
#include "Pictures.h"
#include "Sound.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// An embedded file ("Images.pictures", "wave-00.wav", "launcher.bmp", ...); EInOutError when
// there is no such file.
std::vector<uint8_t> BuiltinFile(const std::string& name);

// Fills a list with the built-in pictures of that name.
void LoadBuiltinPictures(TPictureCollection& list, const std::string& listName);

// Fills the wave list with the built-in sounds "wave-00.wav", "wave-01.wav", ..., one for each
// of `names` and named by it; the first, the music, is looped.
void LoadBuiltinWaves(TWaveCollection& waves, std::span<const char* const> names);
