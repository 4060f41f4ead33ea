#pragma once
// Gamepads as the game sees them: a few slots, each with the buttons and axes of a pad of the
// common layout (face buttons, shoulders, triggers, two sticks, a d-pad). Button and axis names
// are the ones the pad mapping files use ("a", "dpup", "leftx", "righttrigger", ...).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// In the order of the mapping files' button list.
enum class PadButton : uint8_t {
    A, B, X, Y, Back, Guide, Start, LeftStick, RightStick, LeftShoulder, RightShoulder,
    DpadUp, DpadDown, DpadLeft, DpadRight, Misc1, Paddle1, Paddle2, Paddle3, Paddle4, Touchpad,
    Count
};
// Sticks go from -32768 to 32767 (y grows downward); triggers from 0 (let go) to 32767.
enum class PadAxis : uint8_t { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

constexpr int PadButtonCount = static_cast<int>(PadButton::Count);
constexpr int PadAxisCount = static_cast<int>(PadAxis::Count);
constexpr int MaxPads = 4;

std::string_view padButtonName(PadButton button);
std::string_view padAxisName(PadAxis axis);
// The button or axis of a name, ignoring case; nothing for an unknown name.
std::optional<PadButton> padButtonNamed(std::string_view name);
std::optional<PadAxis> padAxisNamed(std::string_view name);

struct PadState {
    bool connected = false;
    uint32_t buttons = 0; // bit n: PadButton n held
    std::array<int16_t, PadAxisCount> axes{};

    bool pressed(PadButton button) const { return (buttons >> static_cast<int>(button)) & 1; }
    int16_t axis(PadAxis which) const { return axes[static_cast<size_t>(which)]; }
};

// The pads plugged in. A pad keeps its slot while it stays plugged in; a new one takes the first
// free slot, so a pad pulled out and plugged in again gets its old slot back.
class Gamepads {
public:
    virtual ~Gamepads() = default;
    // Takes in the pads plugged in or pulled out and their buttons and sticks since the last
    // call. Called from the frame tick; allocates nothing once the pads are known.
    virtual void poll() = 0;
    // Slot 0 .. MaxPads - 1; a free slot reads as not connected.
    virtual const PadState& pad(int slot) const = 0;
    // A short rumble, on a pad that has one.
    virtual void rumble(int slot) = 0;
    // More pad mappings, in the mapping file format, taken in when the pads are opened; a missing
    // file is no error.
    virtual void useMappingFile(const std::string& path) = 0;
};

} // namespace platform
