// The cost of one frame tick of the game window, run headless as in ferrowind-sim: a tick with
// nothing to draw, a main-menu tick (bands, pulsing logo, plane, four items, all drawn into the
// back buffer) and a match tick. "budget" is the share of the 25 ms between two ticks.
#include "game/Form1.h"
#include "platform/headless/Headless.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

class Game {
public:
    explicit Game(const std::string& settings) : system(platform::installHeadless())
    {
        system.printMessages = false;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "GAME.INI", std::ios::binary) << settings;
        form = std::make_unique<TForm1>((folder / "ferrowind").string(), "");
        form->Show();
    }
    ~Game()
    {
        form.reset();
        std::filesystem::remove_all(folder);
    }
    void tick()
    {
        system.clock().advance(25);
        system.application().runIdle();
    }
    void press(uint16_t key)
    {
        form->FormKeyDown(key, 0);
        form->FormKeyUp(key, 0);
    }

    platform::HeadlessPlatform& system;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ferrowind-bench";
    std::unique_ptr<TForm1> form;
};

// Runs the ticks and reports their share of the 25 ms between two ticks, in percent.
void measureTicks(benchmark::State& state, Game& game)
{
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state)
        game.tick();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - begin;
    state.counters["budget%"] = elapsed.count() / static_cast<double>(state.iterations()) / 25.0 * 100.0;
}

void MenuTick(benchmark::State& state)
{
    Game game("");
    measureTicks(state, game);
}
BENCHMARK(MenuTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void MatchTick(benchmark::State& state)
{
    // A two-player match long enough never to end while measured.
    Game game("[Game]\r\nGameLevel=1\r\nTime=100000\r\n");
    game.press(vk::Return);
    game.press(vk::Return);
    for (int i = 0; i < 49; ++i)
        game.tick();
    measureTicks(state, game);
}
BENCHMARK(MatchTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// A busy match: both planes firing with 20 shots each in flight, both rockets flying, 100 mines,
// a bonus out, the clouds and the heads-up display. Both planes are shielded, so nothing ends a
// tick early; they fly level across the screen and wrap round at the sides.
void BusyMatchTick(benchmark::State& state)
{
    Game game("[Game]\r\nGameLevel=1\r\nTime=100000\r\nPaint=1\r\n[Clouds]\r\nEnabled=1\r\n"
              "[Mines]\r\nCount=100\r\nexplosion=0\r\n");
    game.press(vk::Return);
    game.press(vk::Return);
    for (int i = 0; i < 49; ++i)
        game.tick();
    TForm1& form = *game.form;
    form.ShieldRequest = 3;
    form.P1FireHeld = form.P2FireHeld = 1;
    form.Player1Y = 250;
    form.Player2Y = 450;
    for (int i = 0; i < 40; ++i) // the shots fill up
        game.tick();
    const auto keepBusy = [&form] {
        form.Player1RocketTimer = form.Player2RocketTimer = 40;
        form.Player1RocketDirection = form.Player2RocketDirection = form.Player1RocketDirection ? form.Player1RocketDirection : 3;
        form.BonusWait = 0;
        form.BonusTimer = 1;
        form.BonusX = 500;
        form.BonusY = 650;
    };
    const auto begin = std::chrono::steady_clock::now();
    for (auto _ : state) {
        keepBusy();
        game.tick();
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - begin;
    state.counters["budget%"] = elapsed.count() / static_cast<double>(state.iterations()) / 25.0 * 100.0;
}
BENCHMARK(BusyMatchTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // Text needs fonts, and fonts need a Qt application; no window system is used.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
