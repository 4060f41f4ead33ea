#pragma once
// Gamepads as a second keyboard: each pad holds the keys its buttons and stick stand for, and
// those reach the game through the same key handlers as the keyboard's, so every rule of the
// keys (the shot sound, the rocket latch, the menus) holds for pads too.
#include "GameState.h"
#include "GamepadSettings.h"
#include "Settings.h"

#include "platform/Gamepad.h"

#include <array>
#include <cstdint>

// What a pad works in the present state of the game: the menus, one of the planes, or nothing
// (a third pad in a match of two players).
enum class PadRole { Menus, Player1, Player2, Idle };
// Pad 1 flies player 1 and pad 2 player 2; against the computer every pad flies player 1.
PadRole padRole(const GameState& s, int slot);

// The left stick's heading (1 up, clockwise to 8 up-left) or 0 inside the dead zone. The stick
// counts once it is more than PadDeadZone from the centre; its angle goes to the nearest of the
// eight headings, whose sectors meet at 22.5 degrees either side of each axis.
constexpr int32_t PadDeadZone = 8000;
int32_t stickHeading(int32_t x, int32_t y);

// A few keys held at once, in the order they were pressed.
class KeySet {
public:
    static constexpr int Capacity = 32;
    // Keys outside 1..65535 (an unbound or impossible binding) are never held; a full set
    // takes no more.
    void add(int32_t key);
    void remove(uint16_t key);
    bool has(uint16_t key) const;
    int size() const { return count_; }
    uint16_t operator[](int i) const { return keys_[i]; }

private:
    std::array<uint16_t, Capacity> keys_{};
    int count_ = 0;
};

// The keys a pad holds in its role: for a plane its direction, fire and rocket keys and Escape;
// in the menus the up and down cursor keys, Enter and Escape.
KeySet padKeys(const platform::PadState& pad, PadRole role, const GameSettings& keys, const GamepadSettings& buttons);

// Keys held by the keyboard and by each pad. A source that presses a key sends it down; a key
// goes up only once no source holds it, so the keyboard and a pad on the same key never let go
// of each other's key.
class KeySources {
public:
    // The keyboard's own key-down always goes through (the window system repeats held keys).
    void keyboardDown(uint16_t key) { keyboard_.add(key); }
    // Whether the key-up goes through.
    bool keyboardUp(uint16_t key)
    {
        keyboard_.remove(key);
        return !heldByAPad(key, -1);
    }

    // Makes pad `slot` hold `keys`: first `up` for each key it let go that no other source
    // holds, then `down` for each key it newly holds.
    template <typename Down, typename Up>
    void holdPad(int slot, const KeySet& keys, Down&& down, Up&& up)
    {
        KeySet& held = pads_[slot];
        for (int i = held.size() - 1; i >= 0; --i) {
            const uint16_t key = held[i];
            if (keys.has(key))
                continue;
            held.remove(key);
            if (!keyboard_.has(key) && !heldByAPad(key, slot))
                up(key);
        }
        for (int i = 0; i < keys.size(); ++i) {
            if (held.has(keys[i]))
                continue;
            held.add(keys[i]);
            down(keys[i]);
        }
    }

private:
    bool heldByAPad(uint16_t key, int exceptSlot) const;

    KeySet keyboard_;
    std::array<KeySet, platform::MaxPads> pads_;
};
