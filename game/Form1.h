#pragma once
// The game window: a borderless full-screen window that owns the display, the frame timer and
// (as they arrive) the picture lists, sounds and sprite engines, and holds all game state.
#include "GameState.h"
#include "GameWorld.h"
#include "GamepadInput.h"
#include "GamepadSettings.h"
#include "Settings.h"

#include "engine/Display.h"
#include "engine/Pictures.h"
#include "engine/Sound.h"
#include "engine/Sprites.h"
#include "platform/Platform.h"

#include <functional>
#include <memory>
#include <string>

class TForm1 : public GameState, public GameSettings {
    // First, so the window exists before the components that sit on it.
    std::unique_ptr<platform::Window> window_;

public:
    // `programPath` is the program file (argument 0); `firstArgument` the optional first
    // command-line argument, a subfolder holding another GAME.INI.
    // Where the player's files (GAME.INI, skins) are kept: beside the program, or, for the game
    // as players start it, in the player's data folder when the game is installed.
    enum class FilesFolder { BesideProgram, PlayersWhenInstalled };
    TForm1(const std::string& programPath, const std::string& firstArgument,
           FilesFolder filesFolder = FilesFolder::BesideProgram);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    platform::Window& Window() { return *window_; }
    // Shows the game window: the music starts and the display takes over the screen.
    void Show() { window_->show(); }
    // Asks the game window to close, as the system's close command does.
    void Close() { window_->close(); }

    // Closes the main window (the launcher), which ends the program; set by the program's start.
    std::function<void()> CloseMainWindow;
    // Opens the options dialog without waiting for it; set by the program's start.
    std::function<void(bool groupsEnabled, bool groupsVisible)> ShowOptions;

    std::string AppFolder;       // the folder of the player's files, with a trailing slash
    std::string ConfigSubfolder; // the first command-line argument, or empty
    // A settings file that was there but could not be read: the close leaves it as it is.
    std::string UnreadableSettingsFile;
    // [Display]: full screen or a window, given to the window before it shows, and taken back
    // from it as the player left it when the settings are written.
    platform::WindowPlacement Placement;
    GamepadSettings PadSettings; // [Gamepads]

    TDXDraw Display;
    TDXTimer Timer;
    TDXImageList Images;
    TDXImageList Plane;
    TDXImageList P1Images;
    TDXImageList P2Images;
    TDXImageList BackGround;
    TDXImageList sky;
    TDXImageList Rocket;
    TDXSpriteEngine Sprite;
    TDXSpriteEngine BSprite;
    TDXSound Sound;
    TDXWaveList WaveList;

    // Event handlers.
    void FormCreate();
    void FormShow();
    void DisplayInitialize();
    void FormCloseQuery(bool& CanClose);
    void TimerTimer(int32_t LagCount);
    void FormKeyDown(uint16_t& Key, ShiftState Shift);
    void FormKeyUp(uint16_t& Key, ShiftState Shift);

    // Starts the menu plane just outside the edge its course comes from.
    void RandomNap();

    // What the frame loop and the key handlers work with.
    GameWorld& World() { return world_; }

private:
    // The pictures and sounds the game window is delivered with.
    void loadBuiltinAssets();
    std::string playersFolder() const;
    // Pads press and let go of keys as the keyboard does; while the window is disabled or
    // inactive they hold none.
    void pollGamepads();
    void releasePadKeys();
    void padKeyDown(uint16_t key);
    void padKeyUp(uint16_t key);
    void rumblePads(int player);

    std::string programPath_;
    std::string firstArgument_;
    FilesFolder filesFolder_;
    KeySources heldKeys_;
    std::function<void(int player)> planeDowned_;
    GameWorld world_;
};

// The folder of a program file, with a trailing slash.
std::string folderOf(const std::string& programPath);

// The game window's picture lists in the order they are made: each one's name (also the name of
// its built-in pictures) and its place in the window.
struct GamePictureList {
    const char* Name;
    TDXImageList TForm1::*List;
};
inline constexpr GamePictureList GamePictureLists[] = {
    {"Images", &TForm1::Images}, {"Plane", &TForm1::Plane},           {"P1Images", &TForm1::P1Images},
    {"P2Images", &TForm1::P2Images}, {"sky", &TForm1::sky},           {"BackGround", &TForm1::BackGround},
    {"Rocket", &TForm1::Rocket},
};

// The names of the game window's sounds, in their order; the game plays the unnamed ones by
// position (0 the music, 1 to 4 the taunts, 5 the shot, 6 the explosion, 7 and 8 the winners).
inline constexpr const char* GameWaveNames[] = {"", "", "", "", "", "", "", "", "", "Health", "Laugh", "menu", "brona", "end", "Rocket"};
