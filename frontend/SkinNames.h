#pragma once
// The text of the skins list file skins.dat: three lines in Windows-1251 naming player 1's plane,
// player 2's plane and the background skin files, or "Default" for the built-in pictures.
#include <array>
#include <string>
#include <string_view>

inline constexpr const char* DefaultSkin = "Default";

// The three names of the list's text (UTF-8), each "Default" where the text has no line for it.
// Lines end with LF or CR LF; the text after the third line is not read.
std::array<std::string, 3> ParseSkinsList(std::string_view text);
// The list's text for three names: each in Windows-1251, ended by CR LF.
std::string SkinsListText(const std::array<std::string, 3>& names);

// Whether a line of skins.dat can name a skin file at all: a plain file name, with no folder in
// it and no control character. Any other line is damage, never a path to follow.
bool IsSkinFileName(const std::string& name);
