#include "platform/openal/OpenAlAudio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs on OpenAL Soft's silent "null" backend (ALSOFT_DRIVERS=null), so no sound card is needed.
TEST(OpenAlTest, BuffersPlayLoopStopAndShareSamples)
{
    platform::OpenAlAudio audio;
    ASSERT_TRUE(audio.open()) << "ALSOFT_DRIVERS=" << (std::getenv("ALSOFT_DRIVERS") ? std::getenv("ALSOFT_DRIVERS") : "");
    const std::vector<uint8_t> samples(22050, 200);
    auto main = audio.createBuffer({1, 22050, 8}, samples);
    ASSERT_NE(main, nullptr);
    auto duplicate = main->duplicate();
    ASSERT_NE(duplicate, nullptr);
    main->play(true);
    duplicate->play(false);
    EXPECT_TRUE(main->playing());
    EXPECT_TRUE(duplicate->playing());
    duplicate->stop();
    EXPECT_FALSE(duplicate->playing());
    EXPECT_TRUE(main->playing());
    main.reset(); // the duplicate keeps the samples alive
    duplicate->rewind();
    duplicate->play(false);
    EXPECT_TRUE(duplicate->playing());
    EXPECT_EQ(audio.createBuffer({1, 22050, 12}, samples), nullptr) << "a format the device cannot play";
    EXPECT_EQ(audio.createBuffer({1, 22050, 8}, {}), nullptr);
}

// The device pauses only after every source has been silent for the whole delay, and a play
// wakes it. The time is given to each look, so nothing here waits for the delay.
TEST(OpenAlTest, DevicePausesOnlyAfterEverySourceWasSilentForTheDelay)
{
    platform::OpenAlAudio audio(false);
    ASSERT_TRUE(audio.open());
    const std::vector<uint8_t> click(441, 200), music(22050, 200); // 20 ms, 1 s
    auto effect = audio.createBuffer({1, 22050, 8}, click);
    auto loop = audio.createBuffer({1, 22050, 8}, music);
    ASSERT_NE(effect, nullptr);
    ASSERT_NE(loop, nullptr);
    using namespace std::chrono_literals;
    const auto delay = platform::OpenAlAudio::IdleDelay;
    auto t = std::chrono::steady_clock::now();

    loop->play(true);
    for (const auto later : {0ms, 5000ms, 60000ms})
        EXPECT_FALSE(audio.checkIdle(t + later)) << "music plays: " << later.count() << " ms";
    loop->stop();
    t += 60s;
    EXPECT_FALSE(audio.checkIdle(t)) << "the first silent look only starts the delay";
    EXPECT_FALSE(audio.checkIdle(t + delay - 1ms));
    EXPECT_TRUE(audio.checkIdle(t + delay));
    EXPECT_TRUE(audio.checkIdle(t + delay + 1h)) << "stays paused";

    // A play wakes the device: the click is mixed to its end, and the delay starts again.
    effect->play(false);
    EXPECT_TRUE(effect->playing());
    t += delay + 2h;
    EXPECT_FALSE(audio.checkIdle(t));
    const auto giveUp = std::chrono::steady_clock::now() + 5s;
    while (effect->playing() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for(5ms);
    EXPECT_FALSE(effect->playing()) << "the device mixes again after a pause";
    EXPECT_FALSE(audio.checkIdle(t + delay - 1ms)) << "silent since the look before, not since the pause";
    EXPECT_TRUE(audio.checkIdle(t + 2 * delay));
    loop->play(true);
    EXPECT_FALSE(audio.checkIdle(t + 3 * delay)) << "the looped music wakes it too";
}

// The loopback device mixes into memory: what comes out is the wave that went in.
TEST(OpenAlTest, EightBitSamplesAreUnsignedAndSixteenBitSigned)
{
    platform::OpenAlAudio audio;
    if (!audio.openLoopback(22050))
        GTEST_SKIP() << "no loopback device";
    const std::vector<uint8_t> high(2205, 255), silence(2205, 128);
    std::vector<uint8_t> negative;
    for (int i = 0; i < 2205; ++i) {
        negative.push_back(0x00);
        negative.push_back(0xC0); // -16384
    }
    std::vector<int16_t> mixed(1000);
    for (const auto& [samples, bits, sign] : {std::tuple{&high, 8, 1}, {&silence, 8, 0}, {&negative, 16, -1}}) {
        auto buffer = audio.createBuffer({1, 22050, bits}, *samples);
        ASSERT_NE(buffer, nullptr);
        buffer->play(false);
        audio.render(mixed);
        const int middle = mixed[500];
        if (sign == 0)
            EXPECT_LT(std::abs(middle), 64) << "8-bit 128 is silence";
        else
            EXPECT_GT(middle * sign, 8000) << bits << " bits";
    }
}

// The resampler lists of several library versions: the highest-order sinc wins, a full one
// before a "fast" one of the same order, wherever the list puts them.
TEST(OpenAlTest, BestSincResamplerIsTheHighestOrderFullOne)
{
    struct Case {
        std::vector<std::string> names;
        int best;
    };
    const std::vector<Case> cases{
        {{"Nearest", "Linear", "Cubic", "11th order Sinc", "23rd order Sinc"}, 4},
        {{"Nearest", "Linear", "Cubic", "11th order Sinc (fast)", "11th order Sinc", "23rd order Sinc (fast)", "23rd order Sinc"}, 6},
        {{"23rd order Sinc", "23rd order Sinc (fast)", "11th order Sinc"}, 0},
        {{"Linear", "23rd order sinc (fast)", "11th order Sinc"}, 1},
        {{"Nearest", "Linear", "Cubic"}, -1},
        {{}, -1},
    };
    for (const Case& c : cases) {
        std::string list;
        for (const std::string& name : c.names)
            list += name + "; ";
        EXPECT_EQ(platform::bestSincResampler(c.names), c.best) << list;
    }
}

// Power of the frequency at bin `k` of an `n`-sample block (both whole, so nothing leaks).
double binPower(const std::vector<int16_t>& samples, size_t n, size_t k)
{
    double re = 0.0, im = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double angle = 2.0 * M_PI * static_cast<double>(k * i % n) / static_cast<double>(n);
        re += samples[i] * std::cos(angle);
        im -= samples[i] * std::sin(angle);
    }
    return (re * re + im * im) / (static_cast<double>(n) * n);
}

// A 22 kHz wave played at 44.1 kHz: its 5 kHz tone comes out whole, at the mix's gain, and its
// image at 22050 - 5000 Hz, which a linear resampler leaves at about -20 dB, is gone.
TEST(OpenAlTest, WavesAreResampledWithoutImagesAndMixedWithHeadroom)
{
    platform::OpenAlAudio audio;
    if (!audio.openLoopback(44100))
        GTEST_SKIP() << "no loopback device";
    std::vector<uint8_t> tone;
    for (int i = 0; i < 22050; ++i) {
        const auto sample = static_cast<int16_t>(std::lround(16384.0 * std::sin(2.0 * M_PI * 5000.0 * i / 22050.0)));
        tone.push_back(static_cast<uint8_t>(sample & 0xFF));
        tone.push_back(static_cast<uint8_t>((sample >> 8) & 0xFF));
    }
    auto buffer = audio.createBuffer({1, 22050, 16}, tone);
    ASSERT_NE(buffer, nullptr);
    buffer->play(true);
    std::vector<int16_t> mixed(4410); // 0.1 s: 10 Hz a bin
    audio.render(mixed);              // past the start
    audio.render(mixed);

    const double amplitude = std::sqrt(binPower(mixed, mixed.size(), 500)) * 2.0;
    EXPECT_NEAR(amplitude / 16384.0, platform::OpenAlAudio::MixGain, 0.02);
    if (!alIsExtensionPresent("AL_SOFT_source_resampler"))
        GTEST_SKIP() << "the library offers no choice of resampler";
    const double image = 10.0 * std::log10(binPower(mixed, mixed.size(), 1705) / binPower(mixed, mixed.size(), 500));
    EXPECT_LT(image, -60.0) << "the image at 17050 Hz, in dB under the tone";
}

} // namespace
