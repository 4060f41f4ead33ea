// Any bytes make a skins list: three names come out, a name that passes as a skin file name never
// leads out of its folder, and a list written from names reads back as the same names.
#include "frontend/SkinNames.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::array<std::string, 3> names = ParseSkinsList(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const std::string& name : names) {
        if (!IsSkinFileName(name))
            continue;
        if (name.find('/') != std::string::npos || name == ".." || name.find('\0') != std::string::npos)
            abort();
    }
    // Names as the skins manager writes them (file names it listed) read back unchanged.
    std::array<std::string, 3> written = names;
    for (std::string& name : written)
        if (!IsSkinFileName(name))
            name = DefaultSkin;
    if (ParseSkinsList(SkinsListText(written)) != written)
        abort();
    return 0;
}
