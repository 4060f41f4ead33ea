/*
 * Reads files embedded in the program through the platform's resource reader under the "/builtin/"
 * prefix and passes their bytes to the picture-collection and wave readers. A missing file becomes
 * an EInOutError that names it.
 */
#include "Assets.h"

#include "Errors.h"

#include "platform/Resources.h"

#include <cstdio>
#include <optional>
#include <utility>

std::vector<uint8_t> BuiltinFile(const std::string& name)
{
    std::optional<std::vector<uint8_t>> bytes = platform::readResource("/builtin/" + name);
    if (!bytes)
        throw EInOutError(formatMessage("Cannot open file \"%s\"", {name}));
    return std::move(*bytes);
}

void LoadBuiltinPictures(TPictureCollection& list, const std::string& listName)
{
    list.LoadFromStream(BuiltinFile(listName + ".pictures"));
}

void LoadBuiltinWaves(TWaveCollection& waves, std::span<const char* const> names)
{
    waves.Clear();
    for (size_t index = 0; index < names.size(); ++index) {
        char file[32];
        // The file is chosen by position and the item is named from the list: index 3 reads
        // "wave-03.wav" and takes names[3] as its name.
        std::snprintf(file, sizeof file, "wave-%02zu.wav", index);
        TWaveCollectionItem& item = waves.Add();
        item.SetName(names[index]);
        item.SetLooped(index == 0);
        item.Wave.LoadFromStream(BuiltinFile(file));
    }
}
