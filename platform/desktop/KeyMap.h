#pragma once
// Qt key events to the virtual-key codes that the game's key bindings are stored in.
#include "platform/VirtualKeys.h"

#include <Qt>

#include <cstdint>

namespace platform {

// The virtual-key code of a key (0: a key the game has no code for). `keypad` is set for keys
// of the numeric pad; `nativeScanCode` is the XKB keycode of the key (0 when unknown). Letters
// and digits come out the same whatever keyboard layout is active: a key whose character is
// not a Latin letter or a digit is recognised by where it sits on the keyboard.
uint16_t virtualKeyFromQt(int qtKey, bool keypad, uint32_t nativeScanCode);

// The modifier flags of a key event. A modifier key counts as held in its own press event and
// as released in its own release event, whichever way the window system reports it.
ShiftState shiftStateFromQt(Qt::KeyboardModifiers modifiers, uint16_t key, bool pressed);

} // namespace platform
