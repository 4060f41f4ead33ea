#pragma once
// What the rules of the game work with: the state, the settings and the game window's
// components. The game window builds one and hands it to the frame loop and the key handlers;
// the rules never see the window itself.
#include "GameState.h"
#include "Settings.h"

#include "engine/Display.h"
#include "engine/Pictures.h"
#include "engine/Sound.h"
#include "engine/Sprites.h"
#include "platform/Platform.h"

#include <functional>

struct GameWorld {
    GameState& State;
    GameSettings& Settings;
    platform::Window& Window;
    TDXDraw& Display;
    TDXTimer& Timer;
    TDXImageList& Images;
    TDXImageList& Plane;
    TDXImageList& P1Images;
    TDXImageList& P2Images;
    TDXImageList& BackGround;
    TDXImageList& sky;
    TDXImageList& Rocket;
    TDXSpriteEngine& Sprite;
    TDXSpriteEngine& BSprite;
    TDXWaveList& WaveList;
    // Opens the options dialog without waiting for it: whether its seven groups of further
    // settings are enabled, and whether they are shown at all.
    const std::function<void(bool groupsEnabled, bool groupsVisible)>& ShowOptions;
    // Told when a plane is downed (1 or 2), so that its pilot's pad can rumble.
    const std::function<void(int player)>& PlaneDowned;
};

constexpr int32_t ScreenWidth = 1024;
constexpr int32_t ScreenHeight = 768;
constexpr int32_t TicksPerSecond = 40;

// Plays a wave of the game's list without waiting for it.
inline void PlayWave(GameWorld& w, int32_t index) { w.WaveList.Items.Items(index).Play(false); }
inline void PlayWave(GameWorld& w, const char* name) { w.WaveList.Items.Find(name).Play(false); }

// Ends a frame: the canvas lets go of the text and lines drawn on it, and the picture is shown.
inline void PresentFrame(GameWorld& w)
{
    w.Display.Surface()->Canvas().Release();
    w.Display.Flip();
}
