// The cost of one frame tick of the game window, run headless as in ferrowind-sim.
#include "game/Form1.h"
#include "platform/headless/Headless.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

void FrameTick(benchmark::State& state)
{
    platform::HeadlessPlatform& system = platform::installHeadless();
    system.printMessages = false;
    const auto folder = std::filesystem::temp_directory_path() / "ferrowind-bench";
    std::filesystem::create_directories(folder);
    TForm1 form((folder / "ferrowind").string(), "");
    form.Show();
    for (auto _ : state) {
        system.clock().advance(25);
        system.application().runIdle();
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(FrameTick);

} // namespace

BENCHMARK_MAIN();
