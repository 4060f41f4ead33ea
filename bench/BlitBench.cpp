// Our RGB565 blitters against SDL2's on the same pixels: a colour-keyed 64 x 64 sprite, the
// 450 x 334 background stretched to 1024 x 768, and a full-screen fill. Prints each pair's ratio.
#include "engine/Surface.h"
#include "platform/headless/Headless.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// Shared fixture: three game surfaces on a headless display, plus SDL surfaces wrapping the same
// pixel memory, so both blitters read and write identical bytes.
struct Pixels {
    Pixels()
        : system(platform::installHeadless()), screen(system.display()), sprite(system.display()),
          background(system.display())
    {
        screen.Create(1024, 768);
        sprite.Create(64, 64);
        background.Create(450, 334);
        // A round sprite: the corners are the colour key, as in the game's pictures.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // Pixels within radius 30 of (32, 32) get a varying colour that never equals
                // 0xF81F; the rest are the key, which is set on both sides so that both blitters
                // skip the same pixels.
                const bool inside = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 30 * 30;
                sprite.Pixels().row(y)[x] = inside ? static_cast<uint16_t>(0x1000 + x * 64 + y) : 0xF81F;
            }
        sprite.SetColorKey(0xF81F);
        for (int y = 0; y < 334; ++y)
            for (int x = 0; x < 450; ++x)
                background.Pixels().row(y)[x] = static_cast<uint16_t>(x * 131 + y * 7);
        // Wrapped after Create, so each SDL surface points at the memory the game surface has just
        // allocated.
        screenSdl = wrap(screen);
        spriteSdl = wrap(sprite);
        backgroundSdl = wrap(background);
        SDL_SetColorKey(spriteSdl, SDL_TRUE, 0xF81F);
    }

    ~Pixels()
    {
        // SDL does not free pixel memory it was handed, so the game surfaces still own it.
        SDL_FreeSurface(screenSdl);
        SDL_FreeSurface(spriteSdl);
        SDL_FreeSurface(backgroundSdl);
    }

    // An SDL surface on the very same memory.
    static SDL_Surface* wrap(TDirectDrawSurface& surface)
    {
        platform::PixelBuffer& pixels = surface.Pixels();
        // pitch() is doubled because SDL wants the row stride in bytes, and each 5-6-5 pixel takes
        // two.
        return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), pixels.width(), pixels.height(), 16,
                                                  pixels.pitch() * 2, SDL_PIXELFORMAT_RGB565);
    }

    platform::HeadlessPlatform& system;
    TDirectDrawSurface screen, sprite, background;
    SDL_Surface *screenSdl, *spriteSdl, *backgroundSdl;
};

Pixels& pixels()
{
    // Built once, on first use, and shared by all six benchmarks.
    static Pixels shared;
    return shared;
}

void KeyedSprite_Ours(benchmark::State& state)
{
    Pixels& p = pixels();
    for (auto _ : state) {
        p.screen.Draw(300, 200, p.sprite.ClientRect(), &p.sprite, true);
        // Keeps the compiler from dropping the writes to the screen as unused.
        benchmark::ClobberMemory();
    }
}

void KeyedSprite_SDL2(benchmark::State& state)
{
    Pixels& p = pixels();
    // The same 64 x 64 place as our draw; it lies wholly on the screen, so SDL's clipping leaves
    // it unchanged.
    SDL_Rect to{300, 200, 64, 64};
    for (auto _ : state) {
        SDL_BlitSurface(p.spriteSdl, nullptr, p.screenSdl, &to);
        benchmark::ClobberMemory();
    }
}

void StretchBackground_Ours(benchmark::State& state)
{
    Pixels& p = pixels();
    for (auto _ : state) {
        // 450 x 334 onto 1024 x 768, about 2.28 times across and 2.30 times down.
        p.screen.StretchDraw({0, 0, 1024, 768}, p.background.ClientRect(), &p.background, false);
        benchmark::ClobberMemory();
    }
}

void StretchBackground_SDL2(benchmark::State& state)
{
    Pixels& p = pixels();
    SDL_Rect to{0, 0, 1024, 768};
    for (auto _ : state) {
        SDL_BlitScaled(p.backgroundSdl, nullptr, p.screenSdl, &to);
        benchmark::ClobberMemory();
    }
}

void FillScreen_Ours(benchmark::State& state)
{
    Pixels& p = pixels();
    for (auto _ : state) {
        p.screen.Fill(0x2B72);
        benchmark::ClobberMemory();
    }
}

void FillScreen_SDL2(benchmark::State& state)
{
    Pixels& p = pixels();
    for (auto _ : state) {
        // A null rectangle fills the whole surface, with the same 16-bit value as ours.
        SDL_FillRect(p.screenSdl, nullptr, 0x2B72);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(KeyedSprite_Ours);
BENCHMARK(KeyedSprite_SDL2);
BENCHMARK(StretchBackground_Ours);
BENCHMARK(StretchBackground_SDL2);
BENCHMARK(FillScreen_Ours);
BENCHMARK(FillScreen_SDL2);

// Reports as usual and keeps each run's time per iteration, for the table of ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            nanoseconds[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    std::map<std::string, double> nanoseconds;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-20s %12s %12s %8s\n", "blit", "ours (ns)", "SDL2 (ns)", "SDL2/ours");
    for (const char* name : {"KeyedSprite", "StretchBackground", "FillScreen"}) {
        // A benchmark left out by a command-line filter reads as 0 here, because operator[]
        // inserts a zero.
        const double ours = reporter.nanoseconds[std::string(name) + "_Ours"];
        const double sdl = reporter.nanoseconds[std::string(name) + "_SDL2"];
        // Only pairs where both sides ran are printed; ours at 2000 ns and SDL2 at 5000 ns give
        // 2.50.
        if (ours > 0 && sdl > 0)
            std::printf("%-20s %12.0f %12.0f %8.2f\n", name, ours, sdl, sdl / ours);
    }
    benchmark::Shutdown();
    return 0;
}
