#pragma once

namespace platform {

// Keeps OpenAL Soft and ALSA from writing their own lines to the terminal when there is no sound
// device (nine lines at every start on such a machine); the game says so itself, in one line.
// A log level the player set in ALSOFT_LOGLEVEL is kept. Call it before the first OpenAL call.
void keepSoundLibrariesQuiet();

} // namespace platform
