// Reading and writing GAME.INI must take time in proportion to the file's size: a file padded
// with megabytes of blank lines is read and saved the way the game does at its start and close.
#include "game/Form1.h"
#include "platform/headless/Headless.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>

namespace {

void ReadAndWriteSettings(benchmark::State& state)
{
    platform::HeadlessPlatform& system = platform::installHeadless();
    system.printMessages = false;
    const auto folder = std::filesystem::temp_directory_path() / "ferrowind-bench-settings";
    std::filesystem::create_directories(folder);
    {
        std::ofstream file(folder / "GAME.INI", std::ios::binary);
        file << "[MENU]\r\n";
        for (int64_t line = 0; line < state.range(0) / 2; ++line)
            file << "\r\n";
        file << "[Game]\r\nTime=77\r\n";
    }
    TForm1 form((folder / "ferrowind").string(), "");
    for (auto _ : state) {
        ReadSettings(form);
        WriteSettings(form);
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * state.range(0));
    std::filesystem::remove_all(folder);
}
BENCHMARK(ReadAndWriteSettings)->RangeMultiplier(4)->Range(1 << 16, 16 << 20)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace

BENCHMARK_MAIN();
