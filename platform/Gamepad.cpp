/*
 * Converts gamepad buttons and axes to the names used in mapping files and back. The name tables
 * follow the enums' order, so an index cast converts either way, and a lookup is a linear scan
 * that ignores case.
 */
#include "Gamepad.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {
// The length is fixed to PadButtonCount, and a name's index is its PadButton value.
constexpr std::array<std::string_view, PadButtonCount> ButtonNames{
    "a",           "b",      "x",       "y",       "back",    "guide",   "start",
    "leftstick",   "rightstick", "leftshoulder", "rightshoulder", "dpup", "dpdown", "dpleft",
    "dpright",     "misc1",  "paddle1", "paddle2", "paddle3", "paddle4", "touchpad"};
constexpr std::array<std::string_view, PadAxisCount> AxisNames{"leftx", "lefty", "rightx", "righty", "lefttrigger",
                                                               "righttrigger"};

bool sameIgnoringCase(std::string_view a, std::string_view b)
{
    // The four-iterator std::equal gives false for names of different lengths. The unsigned char
    // cast keeps tolower defined for bytes above 127.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

template <typename Enum, size_t Count>
std::optional<Enum> named(const std::array<std::string_view, Count>& names, std::string_view name)
{
    for (size_t i = 0; i < Count; ++i)
        if (sameIgnoringCase(names[i], name))
            return static_cast<Enum>(i);
    return std::nullopt;
}
} // namespace

// at() throws std::out_of_range for Count or any other value past the table.
std::string_view padButtonName(PadButton button) { return ButtonNames.at(static_cast<size_t>(button)); }
std::string_view padAxisName(PadAxis axis) { return AxisNames.at(static_cast<size_t>(axis)); }
std::optional<PadButton> padButtonNamed(std::string_view name) { return named<PadButton>(ButtonNames, name); }
std::optional<PadAxis> padAxisNamed(std::string_view name) { return named<PadAxis>(AxisNames, name); }

} // namespace platform
