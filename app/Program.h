#pragma once
// The program's windows, created in their fixed order: the launcher first (it becomes the main
// window), then the game window (hidden), the options dialog, the skins manager, the skin editor.
#include "frontend/Form3.h"
#include "frontend/Editor.h"
#include "frontend/Options.h"
#include "frontend/Skins.h"
#include "game/Form1.h"

#include <string>

struct Program {
    Program(const std::string& programPath, const std::string& firstArgument)
        : game(programPath, firstArgument, TForm1::FilesFolder::PlayersWhenInstalled)
    {
        launcher.SetGame(&game);
        options.SetGame(&game);
        skins.SetWindows(&game, &launcher, &editor);
        editor.SetWindows(&game, &skins);
        launcher.OpenSkins = [this] { skins.Open(); };
        game.CloseMainWindow = [this] { launcher.close(); };
        game.ShowOptions = [this](bool groupsEnabled, bool groupsVisible) { options.Open(groupsEnabled, groupsVisible); };
    }

    // Members are constructed in this order.
    TForm3 launcher;
    TForm1 game;
    TOptions options;
    Tskins skins;
    TEditor editor;
};
