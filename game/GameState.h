/*
 * Declares the game's whole state as one aggregate built from a single X-macro list. Expanding the
 * list with a declaring macro gives GameState one value-initialised member per entry, in list
 * order. Expanding it with a visiting macro gives visitGameState one call per entry, in the same
 * order. Adding a variable therefore takes one X(type, name) line, and every visitor must then
 * accept that variable's type. Shot and Mine describe the elements of the two fixed tables that
 * the list holds per player and for the mines.
 */
#pragma once
// All of the game window's state: plain integers and one-byte flags in fixed tables, owned by
// the game window for the life of the process. The frame tick and the key handlers read and
// write it directly.
//
// Every variable is declared once, in FERROWIND_GAME_STATE: the list expands into the struct and
// into visitGameState, which every reader of the whole state (ferrowind-sim's state line) uses,
// so no reader can miss a variable.
#include "engine/Surface.h"

#include <array>
#include <cstdint>

using Flag = uint8_t;

// One shot slot; direction 0 marks a free slot.
struct Shot {
    // The default of 0 makes every slot of a new or value-initialised ShotTable free. A shot
    // placed in a slot must get a non-zero Direction, or the slot still counts as free.
    int32_t Direction = 0;
    int32_t X = 0, Y = 0;
    // At TicksPerSecond of 40, a Travelled of 80 is two seconds of flight.
    int32_t Travelled = 0; // ticks flown
};
// Slots 1 to 99 of a player's shots are elements 0 to 98.
using ShotTable = std::array<Shot, 99>;

// One mine slot. A default Mine sits at (0, 0) with Alive 0, so a value-initialised MineTable
// starts with all hundred slots in that state.
struct Mine {
    int32_t X = 0, Y = 0;
    int32_t Alive = 0;
};
// Mines 1 to 100 are elements 0 to 99.
using MineTable = std::array<Mine, 100>;

// X(type, name): one state variable.
#define FERROWIND_GAME_STATE(X)                                                                              \
    /* Menus and the flow between them. */                                                                  \
    X(Flag, MenuActive)                                                                                      \
    X(int32_t, MenuScreen) /* 0 About, 1 main, 2 game type, 3 pause, 4 end of match, 5 difficulty */       \
    X(int32_t, MenuSelection)                                                                                \
    X(int32_t, MenuItemCount)                                                                                \
    X(Flag, InMatch)                                                                                         \
    X(Flag, Paused)                                                                                          \
    X(Flag, NewMatchRequest)                                                                                 \
    X(Flag, PauseWipe)                                                                                       \
    X(Flag, AboutWipe)                                                                                       \
    X(int32_t, WipeTopY)                                                                                     \
    X(int32_t, WipeBottomY)                                                                                  \
    X(Flag, VsComputer)                                                                                      \
    X(int32_t, Difficulty)                                                                                   \
    X(int32_t, ComputerHold) /* ticks the computer pilot keeps its last course */                            \
    /* The match clock and scores. */                                                                       \
    X(int32_t, MatchFramesLeft)                                                                              \
    X(int32_t, MatchSecondsLeft)                                                                             \
    X(int32_t, Player1Deaths)                                                                                \
    X(int32_t, Player2Deaths)                                                                                \
    X(int32_t, MatchWinner)                                                                                  \
    /* Protection. */                                                                                       \
    X(int32_t, ShieldRequest)                                                                                \
    X(int32_t, ShieldOwner)                                                                                  \
    X(int32_t, ShieldTimeLeft)                                                                               \
    X(int32_t, ShieldDuration)                                                                               \
    /* The planes. */                                                                                       \
    X(int32_t, Player1X)                                                                                     \
    X(int32_t, Player1Y)                                                                                     \
    X(int32_t, Player1Direction)                                                                             \
    X(int32_t, Player1Health)                                                                                \
    X(int32_t, Player1DeathTimer)                                                                            \
    X(int32_t, Player2X)                                                                                     \
    X(int32_t, Player2Y)                                                                                     \
    X(int32_t, Player2Direction)                                                                             \
    X(int32_t, Player2Health)                                                                                \
    X(int32_t, Player2DeathTimer)                                                                            \
    X(int32_t, DamageCountdown)                                                                              \
    X(Flag, VoicePending)                                                                                    \
    /* Held keys: 1 while held. */                                                                          \
    X(int32_t, P1LeftHeld)                                                                                   \
    X(int32_t, P1RightHeld)                                                                                  \
    X(int32_t, P1UpHeld)                                                                                     \
    X(int32_t, P1DownHeld)                                                                                   \
    X(int32_t, P1FireHeld)                                                                                   \
    X(int32_t, P2LeftHeld)                                                                                   \
    X(int32_t, P2RightHeld)                                                                                  \
    X(int32_t, P2UpHeld)                                                                                     \
    X(int32_t, P2DownHeld)                                                                                   \
    X(int32_t, P2FireHeld)                                                                                   \
    /* Rockets: one per player in flight at most. */                                                        \
    X(int32_t, Player1Rockets)                                                                               \
    X(int32_t, Player1RocketTimer)                                                                           \
    X(int32_t, Player1RocketDirection)                                                                       \
    X(int32_t, Player1RocketX)                                                                               \
    X(int32_t, Player1RocketY)                                                                               \
    X(Flag, Player1RocketLatch)                                                                              \
    X(int32_t, Player1RocketTick)                                                                            \
    X(int32_t, Player1RocketGoal)                                                                            \
    X(int32_t, Player2Rockets)                                                                               \
    X(int32_t, Player2RocketTimer)                                                                           \
    X(int32_t, Player2RocketDirection)                                                                       \
    X(int32_t, Player2RocketX)                                                                               \
    X(int32_t, Player2RocketY)                                                                               \
    X(Flag, Player2RocketLatch)                                                                              \
    X(int32_t, Player2RocketTick)                                                                            \
    X(int32_t, Player2RocketGoal)                                                                            \
    /* Shots in flight. */                                                                                  \
    X(ShotTable, Player1Shots)                                                                               \
    X(ShotTable, Player2Shots)                                                                               \
    /* Bonuses. */                                                                                          \
    X(int32_t, BonusKind)                                                                                    \
    X(int32_t, BonusWait)                                                                                    \
    X(int32_t, BonusTimer)                                                                                   \
    X(int32_t, BonusX)                                                                                       \
    X(int32_t, BonusY)                                                                                       \
    /* Mines and clouds. */                                                                                 \
    X(MineTable, Mines)                                                                                      \
    X(int32_t, Cloud1Direction)                                                                              \
    X(int32_t, Cloud1X)                                                                                      \
    X(int32_t, Cloud1Y)                                                                                      \
    X(int32_t, Cloud2Direction)                                                                              \
    X(int32_t, Cloud2X)                                                                                      \
    X(int32_t, Cloud2Y)                                                                                      \
    /* The menu screens' logo and the plane that flies behind the menus. */                                 \
    X(int32_t, LogoPulse)                                                                                    \
    X(Flag, LogoPulseRising)                                                                                 \
    X(int32_t, MenuPlaneDirection)                                                                           \
    X(int32_t, MenuPlaneX)                                                                                   \
    X(int32_t, MenuPlaneY)                                                                                   \
    /* Where backgrounds are stretched to. */                                                               \
    X(TRect, ScreenRect)

// An aggregate with no constructors. Both `GameState s;` and `GameState{}` zero every member
// through the initialisers the list expands to, and each table element takes the defaults of Shot
// or Mine. The tables dominate its size: two shot tables of 99 slots of four int32_t each, and 100
// mines of three int32_t each.
struct GameState {
// The empty braces value-initialise each member: integers and flags become 0, and each std::array
// element is built with Shot's or Mine's defaults. Without them, a GameState on the stack would
// start with indeterminate integers. The helper macro is undefined right after use, so its name
// stays free for other code.
#define FERROWIND_DECLARE_STATE(type, name) type name{};
    // Members appear in the list's order, which is also the order in which visitGameState reports
    // them. Reordering the list changes both.
    FERROWIND_GAME_STATE(FERROWIND_DECLARE_STATE)
#undef FERROWIND_DECLARE_STATE
};

// Visits every state variable with its name: visit(name, value) for integers, flags, rectangles
// and the shot and mine tables.
template <typename State, typename Visitor>
void visitGameState(State& s, Visitor&& visit)
{
// #name turns the identifier into a string literal, so the visitor receives "Player1X" together
// with a reference to s.Player1X. Renaming a variable in the list therefore also renames it in
// every visitor's output. With a const State, the references are const. The visitor needs an
// overload, or a generic lambda, for uint8_t, int32_t, ShotTable, MineTable and TRect. Flag is
// uint8_t, which std::ostream prints as a character, so a printing visitor must widen it to an
// integer first.
#define FERROWIND_VISIT_STATE(type, name) visit(#name, s.name);
    // Visitor&& binds any callable, temporaries included, without copying it. Each entry becomes
    // one call of it as an lvalue, in list order.
    FERROWIND_GAME_STATE(FERROWIND_VISIT_STATE)
#undef FERROWIND_VISIT_STATE
}
