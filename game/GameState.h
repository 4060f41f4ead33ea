#pragma once
// All of the game window's state: plain integers and one-byte flags in fixed tables, owned by
// the game window for the life of the process. The frame tick and the key handlers read and
// write it directly.
#include "engine/Surface.h"

#include <cstdint>

using Flag = uint8_t;

struct GameState {
    // Menus and the flow between them.
    Flag MenuActive = 0;
    int32_t MenuScreen = 0; // 0 About, 1 main, 2 game type, 3 pause, 4 end of match, 5 difficulty
    int32_t MenuSelection = 0;
    int32_t MenuItemCount = 0;
    Flag InMatch = 0;
    Flag Paused = 0;
    Flag NewMatchRequest = 0;
    Flag PauseWipe = 0;
    Flag AboutWipe = 0;
    int32_t WipeTopY = 0;
    int32_t WipeBottomY = 0;
    Flag VsComputer = 0;
    int32_t Difficulty = 0;

    // The match clock and scores.
    int32_t MatchFramesLeft = 0;
    int32_t MatchSecondsLeft = 0;
    int32_t Player1Deaths = 0;
    int32_t Player2Deaths = 0;
    int32_t MatchWinner = 0;

    // Protection.
    int32_t ShieldRequest = 0;
    int32_t ShieldOwner = 0;
    int32_t ShieldTimeLeft = 0;
    int32_t ShieldDuration = 0;

    int32_t Player1Health = 0;
    int32_t Player2Health = 0;
    int32_t BonusKind = 0;

    // The menu screens' logo and the plane that flies behind the menus.
    int32_t LogoPulse = 0;
    Flag LogoPulseRising = 0;
    int32_t MenuPlaneDirection = 0;
    int32_t MenuPlaneX = 0;
    int32_t MenuPlaneY = 0;

    // Where backgrounds are stretched to.
    TRect ScreenRect;
};

// Visits every state variable with its name: visit(name, value) for integers and flags,
// visit(name, rect) for rectangles. One list serves every reader of the whole state.
template <typename State, typename Visitor>
void visitGameState(State& s, Visitor&& visit)
{
    visit("MenuActive", s.MenuActive);
    visit("MenuScreen", s.MenuScreen);
    visit("MenuSelection", s.MenuSelection);
    visit("MenuItemCount", s.MenuItemCount);
    visit("InMatch", s.InMatch);
    visit("Paused", s.Paused);
    visit("NewMatchRequest", s.NewMatchRequest);
    visit("PauseWipe", s.PauseWipe);
    visit("AboutWipe", s.AboutWipe);
    visit("WipeTopY", s.WipeTopY);
    visit("WipeBottomY", s.WipeBottomY);
    visit("VsComputer", s.VsComputer);
    visit("Difficulty", s.Difficulty);
    visit("MatchFramesLeft", s.MatchFramesLeft);
    visit("MatchSecondsLeft", s.MatchSecondsLeft);
    visit("Player1Deaths", s.Player1Deaths);
    visit("Player2Deaths", s.Player2Deaths);
    visit("MatchWinner", s.MatchWinner);
    visit("ShieldRequest", s.ShieldRequest);
    visit("ShieldOwner", s.ShieldOwner);
    visit("ShieldTimeLeft", s.ShieldTimeLeft);
    visit("ShieldDuration", s.ShieldDuration);
    visit("Player1Health", s.Player1Health);
    visit("Player2Health", s.Player2Health);
    visit("BonusKind", s.BonusKind);
    visit("LogoPulse", s.LogoPulse);
    visit("LogoPulseRising", s.LogoPulseRising);
    visit("MenuPlaneDirection", s.MenuPlaneDirection);
    visit("MenuPlaneX", s.MenuPlaneX);
    visit("MenuPlaneY", s.MenuPlaneY);
    visit("ScreenRect", s.ScreenRect);
}
