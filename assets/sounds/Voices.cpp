#include "Voices.h"

#include "engine/FormatsBytes.h"
#include "engine/FormatsWave.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace sound {

namespace {

[[noreturn]] void notPcm()
{
    throw VoiceError("a recording must be 16-bit mono PCM");
}

// The part of the recording between its first and last sound louder than 1% of its peak, with a
// little room kept around it for soft beginnings and endings.
Signal speechPart(const Recording& recording)
{
    const Signal& x = recording.samples;
    const double threshold = 0.01 * peakOf(x);
    auto loud = [&](double v) { return std::abs(v) > threshold; };
    const auto first = std::find_if(x.begin(), x.end(), loud);
    if (first == x.end()) {
        throw VoiceError("the recording is silent");
    }
    const auto last = std::find_if(x.rbegin(), x.rend(), loud).base();
    const auto before = static_cast<ptrdiff_t>(samplesIn(0.01, recording.rate));
    const auto after = static_cast<ptrdiff_t>(samplesIn(0.03, recording.rate));
    const auto begin = x.begin() + std::max<ptrdiff_t>(0, first - x.begin() - before);
    const auto end = x.begin() + std::min<ptrdiff_t>(std::ssize(x), last - x.begin() + after);
    return Signal(begin, end);
}

// Windowed-sinc (Blackman) resampling; the pass band ends below the lower of the two rates'
// Nyquist frequencies, so lowering the rate does not fold high sounds back down.
Signal resample(const Signal& in, double fromRate, double toRate)
{
    if (fromRate == toRate) {
        return in;
    }
    const double cutoff = 0.45 * std::min(fromRate, toRate) / fromRate; // cycles per input sample
    const double halfWidth = 12.0 / (2.0 * cutoff);                     // in input samples
    const double step = fromRate / toRate;
    const size_t count = static_cast<size_t>(std::floor(static_cast<double>(in.size()) / step));
    Signal out(count);
    for (size_t n = 0; n < count; ++n) {
        const double position = static_cast<double>(n) * step;
        const auto first = static_cast<ptrdiff_t>(std::ceil(position - halfWidth));
        const auto last = static_cast<ptrdiff_t>(std::floor(position + halfWidth));
        double sum = 0.0;
        for (ptrdiff_t k = std::max<ptrdiff_t>(first, 0); k <= last && k < std::ssize(in); ++k) {
            const double d = position - static_cast<double>(k);
            const double u = d / halfWidth;
            const double window = 0.42 + 0.5 * cosine(u / 2.0) + 0.08 * cosine(u);
            const double x = 2.0 * cutoff * d;
            const double sinc = x == 0.0 ? 1.0 : sine(x / 2.0) / (pi * x);
            sum += in[static_cast<size_t>(k)] * 2.0 * cutoff * sinc * window;
        }
        out[n] = sum;
    }
    return out;
}

// Evens out the loudness (a 2:1 compressor above a fifth of the peak), so that quiet syllables
// are still heard over the music and the engines.
void compress(Signal& speech, double rate)
{
    constexpr double threshold = 0.2;
    normalise(speech, 1.0);
    const double rise = 1.0 - decay(1.0, 0.002 * rate);
    const double fall = 1.0 - decay(1.0, 0.05 * rate);
    double envelope = 0.0;
    for (double& x : speech) {
        const double level = std::abs(x);
        envelope += (level > envelope ? rise : fall) * (level - envelope);
        if (envelope > threshold) {
            x *= std::sqrt(threshold / envelope);
        }
    }
}

} // namespace

Recording readRecording(std::span<const uint8_t> file)
{
    const WaveData wave = readWave(file);
    ByteReader format(wave.Format, notPcm);
    const uint16_t tag = format.u16();
    const uint16_t channels = format.u16();
    const uint32_t rate = format.u32();
    format.skip(6); // byte rate, block size
    const uint16_t bits = format.u16();
    if (tag != 1 || channels != 1 || bits != 16 || rate == 0) {
        notPcm();
    }
    Recording recording;
    recording.rate = rate;
    ByteReader samples(wave.Samples, notPcm);
    while (samples.remaining() >= 2) {
        recording.samples.push_back(samples.i16() / 32768.0);
    }
    return recording;
}

Recording loadRecording(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        throw VoiceError("the file cannot be read");
    }
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return readRecording(bytes);
}

Signal fitSpeech(const Recording& recording, size_t sampleCount, double rate)
{
    Signal speech = speechPart(recording);
    // Checked before resampling, which would otherwise make whatever length the recording asks for.
    const double seconds = static_cast<double>(speech.size()) / recording.rate;
    const size_t lead = samplesIn(0.03, rate);
    if (static_cast<double>(lead) + seconds * rate > static_cast<double>(sampleCount)) {
        throw VoiceError("the speech lasts " + std::to_string(seconds) + " s, too long for a clip of " +
                         std::to_string(static_cast<double>(sampleCount) / rate) + " s");
    }
    HighPass rumble(80.0, recording.rate);
    for (double& x : speech) {
        x = rumble.process(x);
    }
    speech = resample(speech, recording.rate, rate);
    compress(speech, rate);
    saturate(speech, 1.5, 1.0); // the peaks of single waves, which the compressor lets through
    fadeIn(speech, 0.005, rate);
    fadeOut(speech, 0.02, rate);
    normalise(speech, 0.85);

    Signal clip(sampleCount, 0.0);
    mixInto(clip, lead, speech, 1.0);
    return clip;
}

} // namespace sound
