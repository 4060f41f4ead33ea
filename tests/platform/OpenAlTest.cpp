#include "platform/openal/OpenAlAudio.h"

#include <gtest/gtest.h>

#include <cstdlib>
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

} // namespace
