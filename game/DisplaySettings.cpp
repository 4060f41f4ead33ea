/*
 * Reads and writes the [Display] section as three numeric keys: full screen as 0 or 1, and the
 * window's width and height. Each key is read through readNumber, and each side then passes
 * through side(), so a size read back always lies between the smallest window and WindowSidesUpTo.
 */
#include "DisplaySettings.h"

#include <algorithm>
#include <optional>

namespace {

constexpr const char* Section = "Display";

// The key's number, or nothing when it is missing or no number (then told to `garbled`).
std::optional<int32_t> readNumber(const IniFile& file, const char* key, const GarbledValue& garbled)
{
    const std::optional<std::string> value = file.read(Section, key);
    // An empty value counts as missing, so it keeps the default and is not reported.
    if (!value || value->empty())
        return std::nullopt;
    const std::optional<int32_t> number = readSettingNumber(*value);
    if (!number)
        garbled(Section, key, *value);
    return number;
}

int32_t side(std::optional<int32_t> number, int32_t fallback, int32_t smallest)
{
    // The fallback is clamped too; e.g. a width of 99999 becomes 16384.
    return std::clamp(number.value_or(fallback), smallest, WindowSidesUpTo);
}

} // namespace

void ReadDisplaySettings(const IniFile& file, platform::WindowPlacement& placement, const GarbledValue& garbled)
{
    const platform::WindowPlacement defaults;
    const platform::Size smallest = platform::WindowPlacement::Smallest;
    // Any nonzero number means full screen, so "2" reads as true and is written back as "1".
    placement.fullScreen = readNumber(file, "FullScreen", garbled).value_or(defaults.fullScreen ? 1 : 0) != 0;
    placement.windowSize.width = side(readNumber(file, "WindowWidth", garbled), defaults.windowSize.width, smallest.width);
    placement.windowSize.height = side(readNumber(file, "WindowHeight", garbled), defaults.windowSize.height, smallest.height);
}

void WriteDisplaySettings(IniFile& file, const platform::WindowPlacement& placement)
{
    file.write(Section, "FullScreen", placement.fullScreen ? "1" : "0");
    file.write(Section, "WindowWidth", std::to_string(placement.windowSize.width));
    file.write(Section, "WindowHeight", std::to_string(placement.windowSize.height));
}
