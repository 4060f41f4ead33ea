/*
 * Runs one frame of the game on each timer tick. RunFrame picks one mode per tick, checking in
 * order a pause wipe, an About wipe, the menu, a new-match wipe and a running match. A wipe
 * spreads over several ticks and leads to its menu screen or to SetUpMatch when it ends. A match
 * tick runs the clock, steering, flight, collisions, drawing and HUD in a fixed order, and several
 * of its steps can end the tick before the frame is presented. All of it works on the GameState
 * and GameSettings held by the GameWorld.
 */
#include "FrameLoop.h"

#include "Hud.h"
#include "Opponent.h"
#include "Planes.h"
#include "Scenery.h"
#include "Weapons.h"

#include <cstdio>

namespace {
constexpr int32_t FrameInterval = 25;
constexpr int32_t WipeLinesPerStep = 8;
constexpr int32_t HudTopY = 10;
constexpr int32_t HudBottomY = 698;

platform::Platform& system() { return platform::current(); }

// Where a group of the heads-up display goes: its text y, or nothing for "not drawn".
bool hudRow(int32_t placement, int32_t& y)
{
    // Placement 1 is the top row at y 10 and 2 the bottom row at y 698; any other value leaves the
    // group out.
    if (placement != 1 && placement != 2)
        return false;
    y = placement == 1 ? HudTopY : HudBottomY;
    return true;
}

// A wipe has ended on a menu screen: the pause menu or the About screen, first item selected.
void showMenuAfterWipe(GameState& s, int32_t screen)
{
    s.MenuScreen = screen;
    s.MenuActive = 1;
    s.MenuItemCount = 4;
    s.MenuSelection = 1;
}

void drawBackground(GameWorld& w)
{
    TDirectDrawSurface* surface = w.Display.Surface();
    // Mode 1 stretches picture 4 of Images over the screen, mode 2 the first BackGround picture;
    // any other mode draws no background.
    if (w.Settings.PaintMode == 1) {
        w.Images.Items.Items(4).StretchDraw(surface, w.State.ScreenRect, 0);
    } else if (w.Settings.PaintMode == 2) {
        w.BackGround.Items.Items(0).StretchDraw(surface, w.State.ScreenRect, 0);
        // This writes to the settings, so clouds stay off after this mode is drawn once.
        w.Settings.CloudsEnabled = 0; // clouds are never seen over that background
    }
}

void drawHud(GameWorld& w)
{
    GameState& s = w.State;
    char text[16];
    int32_t y = 0;
    if (hudRow(w.Settings.DeathDraw, y)) {
        // Player 2's count sits at the left; player 1's moves from x 979 to 964 at ten deaths so
        // two digits fit.
        DrawMenuItem(w, NumberText(s.Player2Deaths, text), 20, y, true);
        DrawMenuItem(w, NumberText(s.Player1Deaths, text), s.Player1Deaths < 10 ? 979 : 964, y, true);
    }
    if (hudRow(w.Settings.HealthDraw, y)) {
        DrawHealth(w, s.Player1Health, 20, y);
        const int32_t health = s.Player2Health;
        // Player 2's health moves left as it gains digits: x 979 below 10, 954 below 100, 934 from
        // 100.
        DrawHealth(w, health, health < 10 ? 979 : health < 100 ? 954 : 934, y);
    }
    if (hudRow(w.Settings.TimeDraw, y))
        DrawMenuItem(w, ClockText(s.MatchSecondsLeft, text), 457, y, true);
}

// The match clock; true when the match has ended and the tick ends with it.
bool runClock(GameWorld& w)
{
    GameState& s = w.State;
    s.MatchFramesLeft -= 1;
    // Integer division, so a frame count of 2 * TicksPerSecond - 1 shows 1 second.
    s.MatchSecondsLeft = s.MatchFramesLeft / TicksPerSecond;
    // One "end" a second over the last ten seconds.
    if (w.Settings.SoundGameEnd && s.MatchFramesLeft >= TicksPerSecond && s.MatchFramesLeft <= 10 * TicksPerSecond &&
        s.MatchFramesLeft % TicksPerSecond == 0)
        PlayWave(w, "end");
    if (s.MatchFramesLeft < 1) {
        s.InMatch = 0;
        // Fewer deaths win; equal counts give 0, a draw, which plays no winner voice.
        s.MatchWinner = s.Player2Deaths < s.Player1Deaths ? 2 : s.Player1Deaths < s.Player2Deaths ? 1 : 0;
        if (w.Settings.SoundVoice && s.MatchWinner != 0)
            PlayWave(w, s.MatchWinner == 1 ? 7 : 8);
    }
    // MatchWinner stays -1 until a match ends; once it is decided, every tick returns to menu
    // screen 4.
    if (s.MatchWinner == -1)
        return false;
    s.MenuScreen = 4;
    s.MenuActive = 1;
    s.InMatch = 0;
    return true;
}

void runMatchTick(GameWorld& w)
{
    // These early returns skip PresentFrame for the tick.
    if (runClock(w))
        return;
    drawBackground(w);
    if (DrawAndTestMines(w))
        return;
    if (TauntVoice(w))
        return;
    SteerPlanes(w);
    if (w.State.VsComputer)
        SteerComputer(w);
    SlowDamagedPlanes(w);
    FlyRockets(w);
    FlyShots(w);
    HandleDownedPlanes(w);
    MovePlanes(w);
    BurnWrecks(w);
    if (CollidePlanes(w))
        return;
    TestScreenEdges(w);
    // BSprite moves and draws before Sprite, so Sprite's sprites are drawn over it.
    w.BSprite.Move(1);
    w.Sprite.Move(1);
    w.BSprite.Draw();
    w.Sprite.Draw();
    DrawBonusIcon(w);
    DrawPlanes(w);
    DriftClouds(w);
    drawHud(w);
    GameState& s = w.State;
    if (s.ShieldTimeLeft > 0) {
        s.ShieldTimeLeft -= 1;
        // The shield's owner is cleared on the tick its time runs out.
        if (s.ShieldTimeLeft < 1)
            s.ShieldOwner = 0;
    }
    PresentFrame(w);
}
} // namespace

bool WipeStep(GameWorld& w)
{
    GameState& s = w.State;
    platform::Canvas& canvas = w.Display.Surface()->Canvas();
    // Each call draws eight lines from the top and eight from the bottom, two pixels apart, so
    // each edge moves 16 pixels; e.g. from a bottom line of 767 it takes 48 calls until
    // WipeBottomY drops below 0 and true is returned.
    for (int32_t line = 0; line < WipeLinesPerStep; ++line) {
        canvas.MoveTo(0, s.WipeTopY);
        canvas.LineTo(ScreenWidth, s.WipeTopY);
        s.WipeTopY += 2;
    }
    for (int32_t line = 0; line < WipeLinesPerStep; ++line) {
        canvas.MoveTo(0, s.WipeBottomY);
        canvas.LineTo(ScreenWidth, s.WipeBottomY);
        s.WipeBottomY -= 2;
    }
    return s.WipeBottomY < 0;
}

void SetUpMatch(GameWorld& w)
{
    GameState& s = w.State;
    GameSettings& settings = w.Settings;
    s.NewMatchRequest = 0;
    s.InMatch = 1;
    s.Paused = 0;
    s.Player1Health = s.Player2Health = settings.MaxHealth;
    // One extra second, so GameTime 120 shows 120 seconds on the first tick, when 121 *
    // TicksPerSecond - 1 frames are left.
    s.MatchFramesLeft = settings.GameTime * TicksPerSecond + TicksPerSecond;
    s.Player1Deaths = s.Player2Deaths = 0;
    s.Player1X = settings.Player1StartX;
    s.Player1Y = settings.Player1StartY;
    s.Player2X = settings.Player2StartX;
    s.Player2Y = settings.Player2StartY;
    settings.Player1Speed = settings.Player2Speed = settings.GameSpeed;
    s.P1LeftHeld = s.P1RightHeld = s.P1UpHeld = s.P1DownHeld = s.P1FireHeld = 0;
    s.P2LeftHeld = s.P2RightHeld = s.P2UpHeld = s.P2DownHeld = s.P2FireHeld = 0;
    s.Player1Direction = 3;
    s.Player2Direction = 7;
    // -1 tells runClock the match is still undecided.
    s.MatchWinner = -1;
    s.Player1Rockets = s.Player2Rockets = settings.RocketCount;
    s.BonusWait = settings.BonusDelay;
    s.BonusTimer = 0;
    system().randomize();
    PlaceClouds(w);
    system().randomize();
    // The cap is written back into the settings before PlaceMines reads it.
    if (settings.MineCount > 100)
        settings.MineCount = 100;
    PlaceMines(w);
}

void RunFrame(GameWorld& w)
{
    GameState& s = w.State;
    // A window whose width has changed is set back to the game's size, display included.
    if (w.Window.size().width != ScreenWidth) {
        w.Window.setSize(ScreenWidth, ScreenHeight);
        w.Display.SetSize(ScreenWidth, ScreenHeight);
    }
    // A request of -1 leaves the owner alone; any other value is copied into it on every frame.
    if (s.ShieldRequest != -1)
        s.ShieldOwner = s.ShieldRequest;
    // The music is stopped on every frame while it is off in the settings.
    if (!w.Settings.SoundMusic && w.WaveList.Items.Count() > 0)
        w.WaveList.Items.Items(0).Stop();
    w.Timer.SetInterval(FrameInterval);
    // Without a surface no mode runs, wipes included, so nothing in the state moves on.
    if (!w.Display.Surface())
        return; // nothing to draw on until the display is back

    if (s.PauseWipe) {
        if (WipeStep(w)) {
            s.Paused = 1;
            s.PauseWipe = 0;
            showMenuAfterWipe(s, 3);
        }
        PresentFrame(w);
    } else if (s.AboutWipe) {
        if (WipeStep(w)) {
            s.AboutWipe = 0;
            showMenuAfterWipe(s, 0);
        }
        PresentFrame(w);
    } else if (s.MenuActive) {
        w.Timer.SetInterval(FrameInterval);
        DrawMenu(w);
    } else if (s.NewMatchRequest) {
        if (WipeStep(w))
            SetUpMatch(w);
        PresentFrame(w);
    } else if (s.InMatch && !s.Paused) {
        runMatchTick(w);
    }
}

// The direction indexes the start tables; entry 0 is never used, since the direction is 1 to 8.
void RandomNap(GameState& s, const TDXImageList& Plane)
{
    system().randomize();
    s.MenuPlaneDirection = system().random().next(8) + 1;
    const TPictureCollectionItem& plane = Plane.Items.Items(0);
    // -1 stands for "just outside the near edge": minus the plane's own size.
    static constexpr int32_t startX[] = {0, -1, -1, 512, ScreenWidth, ScreenWidth, ScreenWidth, 512, -1};
    static constexpr int32_t startY[] = {0, 384, ScreenHeight, ScreenHeight, ScreenHeight, 384, -1, -1, -1};
    // E.g. direction 2 starts at x minus the plane's width and y ScreenHeight.
    s.MenuPlaneX = startX[s.MenuPlaneDirection] == -1 ? -plane.Width() : startX[s.MenuPlaneDirection];
    s.MenuPlaneY = startY[s.MenuPlaneDirection] == -1 ? -plane.Height() : startY[s.MenuPlaneDirection];
}

std::string_view ClockText(int32_t seconds, char* buffer)
{
    const int32_t minutes = seconds / 60, rest = seconds % 60;
    // Minutes and seconds are each padded to two digits, e.g. 125 gives "02:05"; the buffer must
    // hold 16 bytes.
    const int length = std::snprintf(buffer, 16, "%s%d:%s%d", minutes < 10 ? "0" : "", minutes, rest < 10 ? "0" : "", rest);
    return {buffer, static_cast<size_t>(length)};
}
