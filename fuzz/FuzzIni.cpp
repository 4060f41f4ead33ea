// Any bytes make a settings file that reads, takes writes and gives its text back: a written key
// reads back as written, the text reads back as the same file, and numbers and pad button names
// never misbehave. Its [Display] section always gives a window size within bounds, and reads
// back as written.
#include "game/DisplaySettings.h"
#include "game/GamepadSettings.h"
#include "game/IniFile.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    IniFile file{std::string(text)};
    for (const char* section : {"Game", "MENU", "Skins"})
        for (const char* key : {"Time", "Speed", "Player1"})
            if (const auto value = file.read(section, key))
                parseSettingNumber(*value, 7);
    parseSettingNumber(text, 7);
    GamepadSettings pads;
    ReadGamepadSettings(file, pads);
    // The names written are names read.
    IniFile writtenPads;
    WriteGamepadSettings(writtenPads, pads);
    GamepadSettings padsAgain;
    if (!ReadGamepadSettings(writtenPads, padsAgain).empty() || padsAgain.Fire != pads.Fire ||
        padsAgain.MenuBack != pads.MenuBack)
        abort();

    platform::WindowPlacement placement;
    ReadDisplaySettings(file, placement, [](auto, auto, auto) {});
    const platform::Size window = placement.windowSize, smallest = platform::WindowPlacement::Smallest;
    if (window.width < smallest.width || window.height < smallest.height || window.width > WindowSidesUpTo ||
        window.height > WindowSidesUpTo)
        abort();
    IniFile written(file.text());
    WriteDisplaySettings(written, placement);
    platform::WindowPlacement again;
    ReadDisplaySettings(written, again, [](auto, auto, auto) { abort(); });
    if (again != placement)
        abort();

    file.write("Game", "Time", "120");
    file.write("Fuzz", "New", "1");
    if (file.read("game", "time") != "120" || file.read("FUZZ", "new") != "1")
        abort();
    // Reading the written text again gives the same file.
    if (IniFile(file.text()).text() != file.text())
        abort();
    return 0;
}
