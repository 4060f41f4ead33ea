#include "engine/Assets.h"
#include "engine/Errors.h"

#include <gtest/gtest.h>

namespace {

// The embedded files' pages are handed back to the system after each read, so a second read (the
// skins manager putting the game's own lists back, the skin tool exporting them) must still find
// every byte.
TEST(Assets, BuiltinFilesReadTheSameEveryTime)
{
    std::vector<std::string> names = {"Images.pictures", "Plane.pictures", "P1Images.pictures", "P2Images.pictures",
                                      "sky.pictures", "BackGround.pictures", "Rocket.pictures", "launcher.bmp", "updater.bmp"};
    for (int wave = 0; wave < 15; ++wave)
        names.push_back((wave < 10 ? "wave-0" : "wave-") + std::to_string(wave) + ".wav");
    std::vector<std::vector<uint8_t>> first;
    for (const std::string& name : names)
        first.push_back(BuiltinFile(name));
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_FALSE(first[i].empty()) << names[i];
        EXPECT_EQ(BuiltinFile(names[i]), first[i]) << names[i];
    }
}

TEST(Assets, AMissingBuiltinFileIsAnError)
{
    for (const std::string name : {"nothing.pictures", ""}) {
        try {
            BuiltinFile(name);
            FAIL() << name;
        } catch (const EInOutError& error) {
            EXPECT_EQ(std::string(error.what()), "Cannot open file \"" + name + "\"");
        }
    }
}

} // namespace
