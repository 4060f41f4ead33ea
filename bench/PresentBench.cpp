// Presenting a 1024 x 768 5-6-5 frame on the processor: our one-pass conversion and scaling into
// a 32-bit picture against SDL2's software conversion followed by its linear stretch, for the
// game's own size, a 1920 x 1080 screen (the frame fills 1440 x 1080 of it) and, so that the
// bilinear cost can be seen growing with the pixels, 1280 x 960 and 1920 x 1440.
#include "platform/desktop/FrameScaler.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct Scene {
    Scene() : frame(1024, 768)
    {
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x)
                frame.row(y)[x] = static_cast<uint16_t>(x * 131 + y * 7);
    }
    platform::PixelBuffer frame;
};

Scene& scene()
{
    static Scene instance;
    return instance;
}

void OursOnePass(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    std::vector<uint32_t> picture(static_cast<size_t>(width) * height);
    platform::FrameScaler scaler;
    for (auto _ : state) {
        scaler.scale(scene().frame, reinterpret_cast<uint8_t*>(picture.data()), int64_t{width} * 4, {0, 0, width, height},
                     {0, 0, width, height});
        benchmark::DoNotOptimize(picture.data());
    }
}
// The sizes presented: the game's own, then three that scale bilinearly.
void PresentSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Args({1024, 768})->Args({1280, 960})->Args({1440, 1080})->Args({1920, 1440})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(OursOnePass)->Apply(PresentSizes);

void Sdl2ConvertThenStretch(benchmark::State& state)
{
    const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
    platform::PixelBuffer& frame = scene().frame;
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(frame.data(), frame.width(), frame.height(), 16,
                                                             frame.pitch() * 2, SDL_PIXELFORMAT_RGB565);
    SDL_Surface* converted = SDL_CreateRGBSurfaceWithFormat(0, frame.width(), frame.height(), 32, SDL_PIXELFORMAT_XRGB8888);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
    const bool sameSize = width == frame.width() && height == frame.height();
    for (auto _ : state) {
        SDL_BlitSurface(source, nullptr, sameSize ? target : converted, nullptr);
        if (!sameSize)
            SDL_SoftStretchLinear(converted, nullptr, target, nullptr);
        benchmark::DoNotOptimize(target->pixels);
    }
    SDL_FreeSurface(target);
    SDL_FreeSurface(converted);
    SDL_FreeSurface(source);
}
BENCHMARK(Sdl2ConvertThenStretch)->Apply(PresentSizes);

} // namespace

BENCHMARK_MAIN();
