#pragma once
#include <cstdint>

// Keyboard keys as Windows virtual-key codes: GAME.INI stores bindings in these numbers.
namespace vk {
constexpr uint16_t Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18, Pause = 19,
                   Capital = 20, Escape = 27, Space = 32, Prior = 33, Next = 34, End = 35, Home = 36,
                   Left = 37, Up = 38, Right = 39, Down = 40, Insert = 45, Delete = 46,
                   Numpad0 = 96, Multiply = 106, Add = 107, Separator = 108, Subtract = 109,
                   Decimal = 110, Divide = 111, F1 = 112, NumLock = 144, Scroll = 145,
                   Semicolon = 186, Plus = 187, Comma = 188, Minus = 189, Period = 190,
                   Slash = 191, Grave = 192, LeftBracket = 219, Backslash = 220,
                   RightBracket = 221, Quote = 222;
// Letters 'A'..'Z' are 65..90 and digits '0'..'9' are 48..57, as their characters.
} // namespace vk

// Modifier keys held during a key event.
enum class ShiftFlag : uint8_t { Shift = 1, Alt = 2, Ctrl = 4 };
using ShiftState = uint8_t;
