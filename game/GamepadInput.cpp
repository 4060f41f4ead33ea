/*
 * Turns a pad's buttons and stick into the key codes the keyboard handlers already use. padRole
 * decides for each slot whether its pad drives the menus, a plane or nothing. padKeys reads the
 * pad through padDirections and the GamepadSettings bindings into a KeySet, which
 * KeySources::holdPad then compares with what that slot held before.
 */
#include "GamepadInput.h"

#include "platform/VirtualKeys.h"

#include <algorithm>
#include <cstdlib>

namespace {
using platform::PadButton;

struct Directions {
    bool up = false, down = false, left = false, right = false;
};

// The d-pad when any of its buttons is held, else the left stick.
Directions padDirections(const platform::PadState& pad)
{
    // Any held d-pad button overrides the stick entirely, so d-pad and stick directions are never
    // mixed.
    const Directions dpad{pad.pressed(PadButton::DpadUp), pad.pressed(PadButton::DpadDown),
                          pad.pressed(PadButton::DpadLeft), pad.pressed(PadButton::DpadRight)};
    if (dpad.up || dpad.down || dpad.left || dpad.right)
        return dpad;
    const int32_t heading = stickHeading(pad.axis(platform::PadAxis::LeftX), pad.axis(platform::PadAxis::LeftY));
    if (heading == 0)
        return {};
    // Each heading sets its one or two directions: 2 (up-right) gives up and right, and 6
    // (down-left) gives down and left. Heading 0 has already returned, so heading >= 6 alone is
    // enough for left.
    return {heading == 8 || heading <= 2, heading >= 4 && heading <= 6, heading >= 6, heading >= 2 && heading <= 4};
}

struct PlayerKeys {
    int32_t GameSettings::*Left, GameSettings::*Up, GameSettings::*Right, GameSettings::*Down, GameSettings::*Fire,
        GameSettings::*Rocket;
};
constexpr PlayerKeys Player1Keys{&GameSettings::KeyP1Left, &GameSettings::KeyP1Up,   &GameSettings::KeyP1Right,
                                 &GameSettings::KeyP1Down, &GameSettings::KeyP1Fire, &GameSettings::KeyP1Rocket};
constexpr PlayerKeys Player2Keys{&GameSettings::KeyP2Left, &GameSettings::KeyP2Up,   &GameSettings::KeyP2Right,
                                 &GameSettings::KeyP2Down, &GameSettings::KeyP2Fire, &GameSettings::KeyP2Rocket};
} // namespace

PadRole padRole(const GameState& s, int slot)
{
    // In the menus, or outside a match, every slot drives the menus, so any pad can work them.
    if (s.MenuActive || !s.InMatch)
        return PadRole::Menus;
    if (s.VsComputer)
        return PadRole::Player1;
    return slot == 0 ? PadRole::Player1 : slot == 1 ? PadRole::Player2 : PadRole::Idle;
}

int32_t stickHeading(int32_t x, int32_t y)
{
    const int64_t dx = x, dy = y;
    // A point exactly PadDeadZone from the centre still counts as inside. int64_t keeps the
    // squares exact: (minor + major)^2 with both axes at 32767 is about 4.3e9, which is past
    // int32_t.
    if (dx * dx + dy * dy <= int64_t{PadDeadZone} * PadDeadZone)
        return 0;
    const int64_t across = std::abs(dx), along = std::abs(dy);
    const int64_t major = std::max(across, along), minor = std::min(across, along);
    // Diagonal when minor / major > tan 22.5 degrees = sqrt 2 - 1, that is when
    // (minor + major)^2 > 2 major^2: exact in integers, so no angle is decided by rounding.
    const bool diagonal = (minor + major) * (minor + major) > 2 * major * major;
    // Example: x 10000 and y 5000 give 15000^2 = 2.25e8, which is more than 2e8, so the heading is
    // diagonal and Headings[2][2] is 4. With y 3000 the square is 1.69e8, which is not diagonal,
    // so only the horizontal counts and the heading is 3.
    const int horizontal = diagonal || across > along ? (dx > 0 ? 1 : -1) : 0;
    const int vertical = diagonal || along > across ? (dy > 0 ? 1 : -1) : 0;
    static constexpr int32_t Headings[3][3] = {{8, 1, 2}, {7, 0, 3}, {6, 5, 4}}; // [vertical + 1][horizontal + 1]
    return Headings[vertical + 1][horizontal + 1];
}

void KeySet::add(int32_t key)
{
    if (key < 1 || key > 0xFFFF || has(static_cast<uint16_t>(key)) || count_ == Capacity)
        return;
    keys_[count_++] = static_cast<uint16_t>(key);
}

void KeySet::remove(uint16_t key)
{
    const auto end = keys_.begin() + count_;
    const auto at = std::find(keys_.begin(), end, key);
    if (at == end)
        return;
    // Shifting the later keys down keeps the press order that holdPad walks.
    std::copy(at + 1, end, at);
    --count_;
}

bool KeySet::has(uint16_t key) const { return std::find(keys_.begin(), keys_.begin() + count_, key) != keys_.begin() + count_; }

KeySet padKeys(const platform::PadState& pad, PadRole role, const GameSettings& keys, const GamepadSettings& buttons)
{
    KeySet held;
    if (!pad.connected || role == PadRole::Idle)
        return held;
    const Directions directions = padDirections(pad);
    const auto holds = [&pad](PadInput input) { return padInputHeld(pad, input); };
    if (role == PadRole::Menus) {
        // In the menus a pad sends only Up and Down; left and right do nothing there.
        if (directions.up)
            held.add(vk::Up);
        if (directions.down)
            held.add(vk::Down);
        if (holds(buttons.MenuSelect))
            held.add(vk::Return);
        // Pause sends Escape in both roles, as MenuBack does in the menus.
        if (holds(buttons.MenuBack) || holds(buttons.Pause))
            held.add(vk::Escape);
        return held;
    }
    const PlayerKeys& player = role == PadRole::Player1 ? Player1Keys : Player2Keys;
    if (directions.left)
        held.add(keys.*player.Left);
    if (directions.up)
        held.add(keys.*player.Up);
    if (directions.right)
        held.add(keys.*player.Right);
    if (directions.down)
        held.add(keys.*player.Down);
    if (holds(buttons.Fire) || holds(buttons.Fire2))
        held.add(keys.*player.Fire);
    if (holds(buttons.Rocket) || holds(buttons.Rocket2))
        held.add(keys.*player.Rocket);
    if (holds(buttons.Pause))
        held.add(vk::Escape);
    return held;
}

bool KeySources::heldByAPad(uint16_t key, int exceptSlot) const
{
    // An exceptSlot of -1 matches no slot, so every pad is checked.
    for (int slot = 0; slot < platform::MaxPads; ++slot)
        if (slot != exceptSlot && pads_[slot].has(key))
            return true;
    return false;
}
