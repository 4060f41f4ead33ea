#pragma once
// The [Gamepads] section of GAME.INI: which pad button (or trigger) does what, by the names the
// pad mapping files use. Steering is always the d-pad and the left stick.
#include "IniFile.h"

#include "platform/Gamepad.h"

#include <string>
#include <utility>
#include <vector>

// A button, or an axis that counts as held once it is pushed half way.
struct PadInput {
    enum class Kind : uint8_t { Button, Axis };
    Kind kind = Kind::Button;
    uint8_t index = 0;

    friend bool operator==(const PadInput&, const PadInput&) = default;
};
constexpr PadInput padButton(platform::PadButton button) { return {PadInput::Kind::Button, static_cast<uint8_t>(button)}; }
constexpr PadInput padAxis(platform::PadAxis axis) { return {PadInput::Kind::Axis, static_cast<uint8_t>(axis)}; }

// How far an axis must go to count as a held button: half its travel.
constexpr int16_t PadAxisHeld = 16384;
bool padInputHeld(const platform::PadState& pad, PadInput input);

struct GamepadSettings {
    PadInput Fire = padButton(platform::PadButton::A);
    PadInput Fire2 = padAxis(platform::PadAxis::RightTrigger);
    PadInput Rocket = padButton(platform::PadButton::B);
    PadInput Rocket2 = padButton(platform::PadButton::RightShoulder);
    PadInput Pause = padButton(platform::PadButton::Start);
    PadInput MenuSelect = padButton(platform::PadButton::A);
    PadInput MenuBack = padButton(platform::PadButton::B);
};

// Reads [Gamepads]; a missing key keeps its default, and so does a name that is no button or
// axis: those come back as (key, value) pairs.
std::vector<std::pair<std::string, std::string>> ReadGamepadSettings(const IniFile& file, GamepadSettings& settings);
void WriteGamepadSettings(IniFile& file, const GamepadSettings& settings);
