#pragma once
// The real game window run headless, as the game tests use it: a folder of its own for
// GAME.INI, the window made from it, and frame ticks 25 ms of the settable clock apart.
#include "game/Form1.h"
#include "platform/headless/Headless.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

class GameFixture : public testing::Test {
protected:
    // `seed` fixes the random draws; `name` keeps the folders of the test programs apart.
    GameFixture(uint32_t seed, const std::string& name)
        : system(platform::installHeadless(seed)),
          folder(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
    {
        system.printMessages = false;
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    ~GameFixture() override
    {
        form.reset();
        std::filesystem::remove_all(folder);
    }

    // Writes these GAME.INI lines and makes the game window from them; it is not shown yet.
    void create(const std::string& settings = "")
    {
        form.reset();
        std::ofstream(folder / "GAME.INI", std::ios::binary) << settings;
        form = std::make_unique<TForm1>((folder / "ferrowind").string(), "");
    }
    void tick(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            system.clock().advance(25);
            system.application().runIdle();
        }
    }
    // A key pressed and let go.
    void press(uint16_t key)
    {
        uint16_t down = key, up = key;
        form->FormKeyDown(down, 0);
        form->FormKeyUp(up, 0);
    }

    platform::HeadlessPlatform& system;
    std::filesystem::path folder;
    std::unique_ptr<TForm1> form;
};
