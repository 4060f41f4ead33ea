#include "QuietLibraries.h"

#include <cstdlib>
#include <dlfcn.h>

namespace platform {

namespace {
// ALSA's error handler, as libasound declares it; the library is looked up at run time, as
// OpenAL Soft does, so that the game neither needs nor links ALSA's headers.
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int error, const char* format, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
} // namespace

void keepSoundLibrariesQuiet()
{
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // Loaded and left loaded: OpenAL Soft's own loading then gets this same library, with the
    // quiet handler in place.
    static void* const alsa = dlopen("libasound.so.2", RTLD_NOW);
    if (!alsa)
        return;
    if (const auto setHandler = reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(ignoreAlsaError);
}

} // namespace platform
