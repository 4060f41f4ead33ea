#pragma once
// GAME.INI: read into the settings record when the game window is created, written back when
// it closes.
class TForm1;

// Makes sure "Game.ini" exists in the program's folder (an EInOutError when it can be neither
// opened nor created), then reads the settings.
void ReadSettings(TForm1& form);
void WriteSettings(TForm1& form);
