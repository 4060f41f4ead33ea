#include "Assets.h"

#include "Errors.h"

#include "platform/Resources.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace {
// The wave list's items: only these have names; item 0, the music, alone is looped.
const char* const WaveNames[] = {"", "", "", "", "", "", "", "", "", "Health", "Laugh", "menu", "brona", "end", "Rocket"};
} // namespace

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

void LoadBuiltinWaves(TWaveCollection& waves)
{
    waves.Clear();
    for (int index = 0; index < static_cast<int>(std::size(WaveNames)); ++index) {
        char file[16];
        std::snprintf(file, sizeof file, "wave-%02d.wav", index);
        TWaveCollectionItem& item = waves.Add();
        item.SetName(WaveNames[index]);
        item.SetLooped(index == 0);
        item.Wave.LoadFromStream(BuiltinFile(file));
    }
}
