#pragma once
// The script of ferrowind-sim: timed key events, virtual gamepads, lock-key states and requests
// for the game's state and picture.
#include "platform/Gamepad.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct SimCommand {
    enum class Kind { KeyDown, KeyUp, State, Png, Locks, PadAdd, PadRemove, PadButton, PadAxis };
    int64_t tick = 0; // frame ticks run before the command runs
    Kind kind = Kind::State;
    uint16_t key = 0;
    std::string file;
    bool numLock = false, capsLock = false, scrollLock = false; // for Locks
    int pad = 0;                                 // for the Pad kinds: 1 .. platform::MaxPads
    platform::PadButton button{};                // for PadButton, with `down`
    bool down = false;
    platform::PadAxis axis{};                    // for PadAxis, with `value`
    int16_t value = 0;
};

class SimScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses a whole script; commands come back in the order they run (by tick, then by line).
// A malformed line raises SimScriptError naming the line.
std::vector<SimCommand> parseSimScript(const std::string& text);
