#include "engine/FormatsWave.h"
#include "tests/ByteFixtures.h"

#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The game's wave list: what the game and its players' sound cards rely on.
struct ExpectedWave {
    int rate;
    int bits;
    size_t dataBytes;
};

const std::vector<ExpectedWave> expectedWaves{
    {22050, 8, 518744}, // 0 music, looped
    {11025, 8, 13095},  // 1-4 taunts
    {44100, 16, 123182},
    {22050, 8, 13018},
    {22050, 8, 17535},
    {22050, 8, 1624},   // 5 gun shot
    {22050, 8, 28864},  // 6 explosion
    {11025, 8, 26681},  // 7, 8 winners
    {11025, 8, 12321},
    {22050, 8, 16272},  // 9 "Health"
    {22050, 8, 29493},  // 10 "Laugh"
    {22050, 8, 470},    // 11 "menu"
    {22050, 8, 29493},  // 12 "brona"
    {22050, 8, 33088},  // 13 "end"
    {11025, 16, 17368}, // 14 "Rocket"
};

std::string waveName(size_t index)
{
    return (index < 10 ? "wave-0" : "wave-") + std::to_string(index) + ".wav";
}

std::vector<uint8_t> readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

uint32_t littleEndian(const std::vector<uint8_t>& bytes, size_t at, size_t size)
{
    uint32_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        value |= static_cast<uint32_t>(bytes.at(at + i)) << (8 * i);
    }
    return value;
}

// Sample i of a mono wave, centred on silence: -128..127 for 8 bits, -32768..32767 for 16.
int sampleAt(const WaveData& wave, int bits, size_t i)
{
    if (bits == 8) {
        return static_cast<int>(wave.Samples.at(i)) - 128;
    }
    return static_cast<int16_t>(littleEndian(wave.Samples, 2 * i, 2));
}

WaveData committed(size_t index)
{
    return readWave(readFile(fs::path(FERROWIND_BUILTIN_DIR) / waveName(index)));
}

// The samples of committed wave `index`, as fractions of full scale.
std::vector<double> samplesOf(size_t index)
{
    const int bits = expectedWaves[index].bits;
    const WaveData wave = committed(index);
    const double fullScale = bits == 8 ? 128.0 : 32768.0;
    std::vector<double> samples(wave.Samples.size() / static_cast<size_t>(bits / 8));
    for (size_t i = 0; i < samples.size(); ++i) {
        samples[i] = sampleAt(wave, bits, i) / fullScale;
    }
    return samples;
}

// How loud a sound is while it sounds, in dB of full scale: the RMS of its 10 ms blocks that are
// within 20 dB of its loudest one, so the silence around a shot or between words does not count.
double loudness(const std::vector<double>& samples, int rate)
{
    const size_t block = static_cast<size_t>(rate / 100);
    std::vector<double> powers;
    for (size_t start = 0; start + block <= samples.size(); start += block) {
        double sum = 0.0;
        for (size_t i = start; i < start + block; ++i) {
            sum += samples[i] * samples[i];
        }
        powers.push_back(sum / static_cast<double>(block));
    }
    const double loudest = *std::max_element(powers.begin(), powers.end());
    double sum = 0.0;
    size_t count = 0;
    for (double power : powers) {
        if (power >= loudest / 100.0) {
            sum += power;
            ++count;
        }
    }
    return 10.0 * std::log10(sum / static_cast<double>(count));
}

// The share of a sound's energy between `low` and `high` Hz (a plain DFT: the sounds are short).
double energyShare(const std::vector<double>& samples, int rate, double low, double high)
{
    const size_t n = samples.size();
    const double pi = 3.14159265358979323846;
    double inBand = 0.0;
    double total = 0.0;
    for (size_t k = 1; k < n / 2; ++k) {
        double re = 0.0;
        double im = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double angle = 2.0 * pi * static_cast<double>(k * i % n) / static_cast<double>(n);
            re += samples[i] * std::cos(angle);
            im -= samples[i] * std::sin(angle);
        }
        const double power = re * re + im * im;
        const double frequency = static_cast<double>(k) * rate / static_cast<double>(n);
        total += power;
        if (frequency >= low && frequency <= high) {
            inBand += power;
        }
    }
    return inBand / total;
}

// A recording in the form the speech synthesiser writes: PCM, mono, 22050 Hz.
std::vector<uint8_t> recording(uint16_t bits, size_t sampleCount, int amplitude)
{
    Bytes format;
    format.u16(1).u16(1).u32(22050).u32(22050u * bits / 8).u16(static_cast<uint16_t>(bits / 8)).u16(bits);
    Bytes samples;
    for (size_t i = 0; i < sampleCount; ++i) {
        const int value = i % 50 < 25 ? amplitude : -amplitude; // a 441 Hz square
        if (bits == 8) {
            samples.u8(static_cast<uint8_t>(128 + value));
        } else {
            samples.u16(static_cast<uint16_t>(static_cast<int16_t>(value)));
        }
    }
    return writeWave({format.data, samples.data});
}

class SoundsGeneratorTest : public testing::Test {
protected:
    SoundsGeneratorTest() : folder(fs::temp_directory_path() / ("sounds-" + std::to_string(::getpid()))) {}
    ~SoundsGeneratorTest() override { fs::remove_all(folder); }

    struct Run {
        int exitCode;
        std::string errors;
    };

    Run generate(const QStringList& arguments)
    {
        QProcess generator;
        generator.start(FERROWIND_MAKE_SOUNDS, arguments);
        EXPECT_TRUE(generator.waitForFinished(60000));
        return {generator.exitCode(), generator.readAllStandardError().toStdString()};
    }

    fs::path folder;
};

TEST_F(SoundsGeneratorTest, RemakesTheCommittedWavesByteForByte)
{
    const Run run = generate({QString::fromStdString(folder.string())});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    for (size_t i = 0; i < expectedWaves.size(); ++i) {
        const std::vector<uint8_t> made = readFile(folder / waveName(i));
        EXPECT_FALSE(made.empty()) << waveName(i);
        EXPECT_TRUE(made == readFile(fs::path(FERROWIND_BUILTIN_DIR) / waveName(i))) << waveName(i);
    }
    EXPECT_FALSE(fs::exists(folder / waveName(expectedWaves.size())));
}

// A broken recording stops the generator with a message naming the fault, before it has written
// anything, so the waves already in the folder stay as they were.
TEST_F(SoundsGeneratorTest, BrokenRecordingsStopItWithoutWriting)
{
    struct Case {
        const char* what;
        const char* file;
        std::vector<uint8_t> bytes; // none: the file is missing
        const char* message;
    };
    const std::vector<Case> cases{
        {"missing", "taunt-3.wav", {}, "cannot be read"},
        {"not a wave", "taunt-1.wav", {'h', 'e', 'l', 'l', 'o'}, "Wave is invalid"},
        {"8-bit", "taunt-2.wav", recording(8, 5000, 100), "16-bit mono PCM"},
        {"silent", "taunt-4.wav", recording(16, 5000, 0), "silent"},
        {"longer than its clip", "winner-2.wav", recording(16, 2 * 22050, 20000), "too long"},
    };
    for (const Case& broken : cases) {
        SCOPED_TRACE(broken.what);
        const fs::path voices = folder / "voices";
        const fs::path out = folder / "out";
        fs::remove_all(folder);
        fs::create_directories(out);
        fs::copy(FERROWIND_VOICES_DIR, voices);
        fs::remove(voices / broken.file);
        if (!broken.bytes.empty()) {
            std::ofstream(voices / broken.file, std::ios::binary)
                .write(reinterpret_cast<const char*>(broken.bytes.data()), static_cast<std::streamsize>(broken.bytes.size()));
        }
        std::ofstream(out / "wave-00.wav") << "old";

        const Run run = generate({QString::fromStdString(out.string()), QString::fromStdString(voices.string())});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.errors.rfind("error: ", 0), 0u) << run.errors;
        EXPECT_NE(run.errors.find(broken.file), std::string::npos) << run.errors;
        EXPECT_NE(run.errors.find(broken.message), std::string::npos) << run.errors;
        EXPECT_EQ(readFile(out / "wave-00.wav"), std::vector<uint8_t>({'o', 'l', 'd'}));
        EXPECT_FALSE(fs::exists(out / "wave-01.wav"));
    }
}

TEST(BuiltinWavesTest, EveryWaveHasItsFormatAndLength)
{
    for (size_t i = 0; i < expectedWaves.size(); ++i) {
        SCOPED_TRACE(waveName(i));
        const ExpectedWave& expected = expectedWaves[i];
        const std::vector<uint8_t> file = readFile(fs::path(FERROWIND_BUILTIN_DIR) / waveName(i));
        // "RIFF", size, "WAVE", a 16-byte "fmt " chunk, one "data" chunk, no padding.
        ASSERT_EQ(file.size(), 44 + expected.dataBytes);
        EXPECT_EQ(littleEndian(file, 4, 4), file.size() - 8);
        const WaveData wave = readWave(file);
        ASSERT_EQ(wave.Format.size(), 16u);
        EXPECT_EQ(littleEndian(wave.Format, 0, 2), 1u); // PCM
        EXPECT_EQ(littleEndian(wave.Format, 2, 2), 1u); // mono
        EXPECT_EQ(littleEndian(wave.Format, 4, 4), static_cast<uint32_t>(expected.rate));
        EXPECT_EQ(littleEndian(wave.Format, 8, 4), static_cast<uint32_t>(expected.rate * expected.bits / 8));
        EXPECT_EQ(littleEndian(wave.Format, 12, 2), static_cast<uint32_t>(expected.bits / 8));
        EXPECT_EQ(littleEndian(wave.Format, 14, 2), static_cast<uint32_t>(expected.bits));
        EXPECT_EQ(wave.Samples.size(), expected.dataBytes);
    }
}

// No sample at the limits: clipped sound crackles.
TEST(BuiltinWavesTest, NoWaveClips)
{
    for (size_t i = 0; i < expectedWaves.size(); ++i) {
        SCOPED_TRACE(waveName(i));
        const int bits = expectedWaves[i].bits;
        const int limit = bits == 8 ? 127 : 32767;
        const WaveData wave = committed(i);
        const size_t count = wave.Samples.size() / static_cast<size_t>(bits / 8);
        int peak = 0;
        for (size_t s = 0; s < count; ++s) {
            peak = std::max(peak, std::abs(sampleAt(wave, bits, s)));
        }
        EXPECT_LT(peak, limit * 95 / 100);
        EXPECT_GT(peak, limit / 3) << "too quiet";
    }
}

// Every effect and clip starts and ends at silence, so it does not click when it starts or stops.
TEST(BuiltinWavesTest, EffectsStartAndEndSilent)
{
    for (size_t i = 1; i < expectedWaves.size(); ++i) {
        SCOPED_TRACE(waveName(i));
        const int bits = expectedWaves[i].bits;
        const WaveData wave = committed(i);
        const size_t count = wave.Samples.size() / static_cast<size_t>(bits / 8);
        EXPECT_EQ(sampleAt(wave, bits, 0), 0);
        EXPECT_EQ(sampleAt(wave, bits, count - 1), 0);
    }
}

// The music loops: its last sample runs into its first without a jump.
TEST(BuiltinWavesTest, MusicLoopsWithoutAClick)
{
    const WaveData music = committed(0);
    const size_t count = music.Samples.size();
    const int seam = std::abs(sampleAt(music, 8, count - 1) - sampleAt(music, 8, 0));
    EXPECT_LE(seam, 6);
    // The first sample is near silence too, so the first play does not start with a click.
    EXPECT_LE(std::abs(sampleAt(music, 8, 0)), 6);
}

// Every effect and voice stands at least 6 dB over the music while it sounds, so a shot or a
// taunt is heard through it; the mix plays them all at one gain.
TEST(BuiltinWavesTest, EffectsAndVoicesStandOverTheMusic)
{
    const double music = loudness(samplesOf(0), expectedWaves[0].rate);
    for (size_t i = 1; i < expectedWaves.size(); ++i) {
        SCOPED_TRACE(waveName(i));
        EXPECT_GE(loudness(samplesOf(i), expectedWaves[i].rate) - music, 6.0);
    }
}

// The shot is a crack where small speakers play (1-4 kHz), not a thump or a thin tick.
TEST(BuiltinWavesTest, ShotSoundsWhereSmallSpeakersPlay)
{
    constexpr size_t shot = 5;
    EXPECT_GE(energyShare(samplesOf(shot), expectedWaves[shot].rate, 1000.0, 4000.0), 0.6);
}

TEST(BuiltinWavesTest, LaughAndArmourBonusShareTheirSamples)
{
    EXPECT_EQ(committed(10), committed(12));
}

} // namespace
