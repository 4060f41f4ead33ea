/*
 * Loads and saves the gamepad bindings in the Gamepads section. The Keys table pairs each INI key
 * with a member pointer into GamepadSettings, so reading and writing walk the same list in the
 * same order. Reading first resets every binding to its default. It then overwrites only those
 * bindings whose value names a known button or axis. Writing stores each binding back under its
 * platform name.
 */
#include "GamepadSettings.h"

#include <optional>

namespace {
constexpr const char* Section = "Gamepads";

struct PadKey {
    const char* key;
    PadInput GamepadSettings::*field;
};
// Each entry's key string is both the INI key read and the one written, so renaming one changes
// both directions.
constexpr PadKey Keys[] = {
    {"Fire", &GamepadSettings::Fire},     {"Fire2", &GamepadSettings::Fire2},
    {"Rocket", &GamepadSettings::Rocket}, {"Rocket2", &GamepadSettings::Rocket2},
    {"Pause", &GamepadSettings::Pause},   {"MenuSelect", &GamepadSettings::MenuSelect},
    {"MenuBack", &GamepadSettings::MenuBack},
};

std::optional<PadInput> inputNamed(std::string_view name)
{
    // Button names are tried before axis names, so a name that both accept becomes a button.
    if (const auto button = platform::padButtonNamed(name))
        return padButton(*button);
    if (const auto axis = platform::padAxisNamed(name))
        return padAxis(*axis);
    return std::nullopt;
}

std::string_view nameOf(PadInput input)
{
    return input.kind == PadInput::Kind::Button ? platform::padButtonName(static_cast<platform::PadButton>(input.index))
                                                : platform::padAxisName(static_cast<platform::PadAxis>(input.index));
}
} // namespace

bool padInputHeld(const platform::PadState& pad, PadInput input)
{
    // An axis counts as held only at PadAxisHeld or above, so only its positive direction presses
    // it.
    return input.kind == PadInput::Kind::Button ? pad.pressed(static_cast<platform::PadButton>(input.index))
                                                : pad.axis(static_cast<platform::PadAxis>(input.index)) >= PadAxisHeld;
}

std::vector<std::pair<std::string, std::string>> ReadGamepadSettings(const IniFile& file, GamepadSettings& settings)
{
    settings = GamepadSettings{};
    std::vector<std::pair<std::string, std::string>> unknown;
    for (const PadKey& key : Keys) {
        const std::optional<std::string> value = file.read(Section, key.key);
        // An empty value is skipped like a missing one and is not reported back as unknown.
        if (!value || value->empty())
            continue;
        if (const auto input = inputNamed(*value))
            settings.*key.field = *input;
        else
            unknown.emplace_back(key.key, *value);
    }
    return unknown;
}

void WriteGamepadSettings(IniFile& file, const GamepadSettings& settings)
{
    for (const PadKey& key : Keys)
        file.write(Section, key.key, nameOf(settings.*key.field));
}
