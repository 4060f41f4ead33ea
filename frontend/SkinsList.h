#pragma once
// The skins folders beside the program and the skins list file skins.dat: three lines naming
// player 1's plane, player 2's plane and the background skin files, or "Default" for the
// built-in pictures. The launcher and the skins manager read and check them the same way.
#include "SkinNames.h"

#include <array>
#include <string>
#include <vector>

class TDXImageList;


struct SkinsFolders {
    explicit SkinsFolders(const std::string& appFolder);
    std::string skins, planes, backgrounds, other, list; // folders end with '/'
};

// Creates the folder when it is missing; EInOutError when that fails.
void EnsureFolder(const std::string& folder);

// The three names of skins.dat, each "Default" where the file has no line for it; the file is
// made with three "Default" lines when missing. EInOutError when it can be neither read nor made.
std::array<std::string, 3> ReadSkinsList(const SkinsFolders& folders);
// Checks the names: one that is no skin file name, or whose file is not there (looked up
// ignoring letter case), is "Default".
void CheckSkinNames(const SkinsFolders& folders, std::array<std::string, 3>& names);
// Rewrites skins.dat with exactly three lines.
void WriteSkinsList(const SkinsFolders& folders, const std::array<std::string, 3>& names);

// The files of a folder with an extension ("frwp"), not hidden, sorted ignoring letter case.
std::vector<std::string> ListSkinFiles(const std::string& folder, const std::string& extension);

// Loads a skin file into a list, the list keeping its pictures when the file cannot be read. A
// plane skin must hold the nine pictures of a plane with a picture for every heading.
void LoadSkin(TDXImageList& list, const std::string& path);
void LoadPlaneSkin(TDXImageList& list, const std::string& path);
