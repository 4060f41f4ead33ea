#pragma once
// The game window's built-in pictures and sounds. They are stored as picture-collection and RIFF
// files embedded in the program, and loaded through the same readers that load skins.
#include "Pictures.h"
#include "Sound.h"

#include <cstdint>
#include <string>
#include <vector>

// The seven built-in picture lists, by name.
inline const char* const BuiltinPictureLists[] = {"Images", "Plane", "P1Images", "P2Images", "sky", "BackGround", "Rocket"};

// An embedded file ("Images.pictures", "wave-00.wav", "launcher.bmp", ...); EInOutError when
// there is no such file.
std::vector<uint8_t> BuiltinFile(const std::string& name);

// Fills a list with the built-in pictures of that name.
void LoadBuiltinPictures(TPictureCollection& list, const std::string& listName);

// Fills the wave list with the built-in sounds: the looped music first, the effects by name.
void LoadBuiltinWaves(TWaveCollection& waves);
