#pragma once
// GAME.INI: every tunable number, colour, font and key binding of the game, read into the
// settings record when the game window is created and written back when it closes.
#include <cstdint>
#include <functional>
#include <string>

using Flag = uint8_t;

// One field per key of GAME.INI.
struct GameSettings {
    // [MENU]
    int32_t MenuTitleColor = 0;
    int32_t MenuBackColor = 0;
    std::string MenuFontName;
    int32_t MenuFontSize = 0;
    int32_t MenuItemColor = 0;
    int32_t MenuShadowSize = 0;
    int32_t MenuShadowColor = 0;
    int32_t MenuSelItemColor = 0;
    Flag MenuShowTitle = 0;
    Flag MenuShowPlane = 0;
    int32_t MenuPlaneSpeed = 0;
    // [Game]
    Flag GameOptions = 0;
    int32_t DeathTime = 0;
    Flag Clip = 0;
    int32_t GameSpeed = 0;
    int32_t MaxHealth = 0;
    int32_t DeathDraw = 0;
    int32_t HealthDraw = 0;
    int32_t FireDamage = 0;
    int32_t GameTime = 0;
    int32_t TimeDraw = 0;
    int32_t PaintMode = 0;
    Flag ExplosionAnim = 0;
    Flag BonusEnabled = 0;
    int32_t BonusDelay = 0;
    int32_t SuperBonus = 0;
    int32_t GameLevel = 0;
    int32_t Acceleration = 0;
    Flag KamikadzeProtect = 0;
    // [Shoots]
    int32_t ShootDistance = 0;
    int32_t ShootSpeed = 0;
    int32_t ShootPower = 0;
    // [Player1], [Player2]
    int32_t Player1StartX = 0;
    int32_t Player1StartY = 0;
    int32_t Player1Speed = 0;
    int32_t Player2StartX = 0;
    int32_t Player2StartY = 0;
    int32_t Player2Speed = 0;
    // [Sounds]
    Flag SoundMusic = 0;
    Flag SoundExplosion = 0;
    Flag SoundShoot = 0;
    Flag SoundVoice = 0;
    Flag SoundBonus = 0;
    Flag SoundMenu = 0;
    Flag SoundGameEnd = 0;
    // [Mines]
    int32_t MineCount = 0;
    int32_t MineAreaLeft = 0;
    int32_t MineAreaTop = 0;
    int32_t MineAreaWidth = 0;
    int32_t MineAreaHeight = 0;
    Flag MineExplosion = 0;
    // [Clouds]
    int32_t CloudSpeed = 0;
    Flag CloudsEnabled = 0;
    // [Damages]
    Flag DamagesEnabled = 0;
    int32_t DamagesHealthColor = 0;
    int32_t DamagesDelay = 0;
    int32_t DamagesSpeedPercent = 0;
    // [Title]
    std::string TitleText;
    int32_t TitleX = 0;
    int32_t TitleY = 0;
    int32_t TitleFontSize = 0;
    std::string TitleFontName;
    int32_t TitleFontColor = 0;
    Flag TitleEnabled = 0;
    // [Skins], read only
    std::string SkinPlayer1;
    std::string SkinPlayer2;
    std::string SkinBackGround;
    // [Controls]
    int32_t KeyP1Left = 0;
    int32_t KeyP1Up = 0;
    int32_t KeyP1Down = 0;
    int32_t KeyP1Right = 0;
    int32_t KeyP1Fire = 0;
    int32_t KeyP2Left = 0;
    int32_t KeyP2Up = 0;
    int32_t KeyP2Down = 0;
    int32_t KeyP2Right = 0;
    int32_t KeyP2Fire = 0;
    int32_t KeyP2Rocket = 0;
    int32_t KeyP1Rocket = 0;
    // [Rockets]
    int32_t RocketSpeed = 0;
    int32_t RocketCount = 0;
    int32_t RocketTime = 0;
    int32_t RocketDelay = 0;
};

// Visits every field of the record with its name: visit(name, int32_t&), visit(name, Flag&)
// or visit(name, std::string&), in the order the keys are read.
void visitSettings(GameSettings& settings, const std::function<void(const char*, int32_t*, Flag*, std::string*)>& visit);

class TForm1;

// The settings file's path: AppFolder + "GAME.INI", or AppFolder + ConfigSubfolder + "/game.ini".
std::string SettingsPath(const TForm1& form);

// Makes sure "Game.ini" exists in the program's folder (an EInOutError when it can be neither
// opened nor created), reads every setting and loads the skin files that [Skins] names.
void ReadSettings(TForm1& form);
// Writes every setting but [Skins] back, editing the file in place; an EInOutError
// "Unable to write to %s" when that fails, and then the old file is as it was.
void WriteSettings(TForm1& form);
