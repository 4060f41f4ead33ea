#include "Effects.h"

#include <array>

namespace sound {

namespace {

double timeAt(size_t i, double rate)
{
    return static_cast<double>(i) / rate;
}

// Starts and ends at silence and has the given loudness.
void finish(Signal& signal, double fadeInSeconds, double fadeOutSeconds, double peak, double rate)
{
    fadeIn(signal, fadeInSeconds, rate);
    fadeOut(signal, fadeOutSeconds, rate);
    normalise(signal, peak);
}

// A bell-like tone: a sine with its first two overtones, struck and ringing out.
double bell(double frequency, double t, double ring)
{
    if (t < 0.0) {
        return 0.0;
    }
    const double tone = sine(frequency * t) + 0.35 * sine(2.0 * frequency * t) + 0.12 * sine(3.0 * frequency * t);
    return tone * smoothStep(t / 0.003) * decay(t, ring);
}

} // namespace

// A crisp crack: a burst of noise through two resonances at 1.6 and 3.2 kHz, where small
// speakers play loudest, with a snap falling from 3 to 1.5 kHz and a faint echo, and hardly any
// low end (a thump at this rate of fire would only muddy the music).
Signal gunShot(size_t sampleCount, double rate)
{
    Noise noise(0x5EED0005u);
    BandPass lower(1600.0, 1.6, rate);
    BandPass upper(3200.0, 1.6, rate);
    SineOscillator snap;
    HighPass clean(700.0, rate);
    constexpr double slapDelay = 0.018;
    Signal sound(sampleCount);
    for (size_t i = 0; i < sampleCount; ++i) {
        const double t = timeAt(i, rate);
        const double n = noise.next();
        const double burst = decay(t, 0.011) + 0.35 * (t < slapDelay ? 0.0 : decay(t - slapDelay, 0.012));
        const double crack = (lower.process(n) + 0.8 * upper.process(n)) * burst;
        const double tone = snap.next(1500.0 + 1500.0 * decay(t, 0.006), rate) * decay(t, 0.008);
        sound[i] = clean.process(crack + 0.5 * tone);
    }
    saturate(sound, 2.0, 1.0);
    finish(sound, 0.0005, 0.015, 0.90, rate);
    return sound;
}

// A crack, then a roar of noise whose brightness falls away, over a deep rumble and boom.
Signal explosion(size_t sampleCount, double rate)
{
    Noise noise(0x5EED0006u);
    LowPass roar1(3000.0, rate);
    LowPass roar2(3000.0, rate);
    LowPass rumble1(90.0, rate);
    LowPass rumble2(90.0, rate);
    LowPass swell(3.0, rate); // slow random changes of the rumble's loudness
    SineOscillator boom;
    Signal sound(sampleCount);
    for (size_t i = 0; i < sampleCount; ++i) {
        const double t = timeAt(i, rate);
        const double n = noise.next();
        const double cutoff = 150.0 + 3500.0 * decay(t, 0.18);
        roar1.setCutoff(cutoff, rate);
        roar2.setCutoff(cutoff, rate);
        const double roar = roar2.process(roar1.process(n)) * decay(t, 0.40);
        const double crack = n * decay(t, 0.012);
        const double rolling = 1.0 + 8.0 * swell.process(noise.next());
        const double rumble = 6.0 * rumble2.process(rumble1.process(n)) * rolling * smoothStep(t / 0.03) * decay(t, 0.50);
        const double low = boom.next(30.0 + 30.0 * decay(t, 0.15), rate) * decay(t, 0.25);
        sound[i] = 0.35 * crack + roar + rumble + 0.6 * low;
    }
    saturate(sound, 2.0, 1.0);
    HighPass centre(20.0, rate); // the rounding is not symmetric: keep the sound centred on silence
    for (double& x : sound) {
        x = centre.process(x);
    }
    finish(sound, 0.001, 0.15, 0.90, rate);
    return sound;
}

// Four bell notes climbing a C major chord, over a soft rising glide.
Signal healthChime(size_t sampleCount, double rate)
{
    constexpr std::array<int, 4> notes{84, 88, 91, 96};
    SineOscillator glide;
    Signal sound(sampleCount);
    for (size_t i = 0; i < sampleCount; ++i) {
        const double t = timeAt(i, rate);
        double x = 0.0;
        for (size_t k = 0; k < notes.size(); ++k) {
            const bool last = k + 1 == notes.size();
            x += bell(noteFrequency(notes[k]), t - 0.07 * static_cast<double>(k), last ? 0.25 : 0.12);
        }
        const double rise = glide.next(600.0 + 1200.0 * smoothStep(t / 0.25), rate);
        x += 0.15 * rise * smoothStep(t / 0.02) * (1.0 - smoothStep((t - 0.15) / 0.15));
        sound[i] = x;
    }
    finish(sound, 0.001, 0.04, 0.90, rate);
    return sound;
}

// "Ha-ha-ha-ha-haa": a buzzing voice source through the formants of an open "a", each syllable
// a breath of aspiration then a voiced vowel, the pitch stepping down like a cheeky chuckle.
Signal laugh(size_t sampleCount, double rate)
{
    struct Syllable {
        double start;
        double vowelLength;
        double pitch;
    };
    constexpr std::array<Syllable, 6> syllables{{
        {0.02, 0.11, 340.0},
        {0.19, 0.10, 320.0},
        {0.35, 0.10, 300.0},
        {0.51, 0.10, 280.0},
        {0.67, 0.11, 260.0},
        {0.85, 0.26, 240.0},
    }};
    constexpr double breath = 0.04; // the "h" before each vowel

    Noise noise(0x5EED000Au);
    SawOscillator voice;
    LowPass jitter(12.0, rate);
    BandPass formant1(750.0, 6.0, rate);
    BandPass formant2(1200.0, 8.0, rate);
    BandPass formant3(2600.0, 10.0, rate);
    HighPass clean(100.0, rate);
    Signal sound(sampleCount);
    for (size_t i = 0; i < sampleCount; ++i) {
        const double t = timeAt(i, rate);
        double voiced = 0.0;
        double aspirated = 0.0;
        double pitch = syllables[0].pitch;
        for (const Syllable& s : syllables) {
            const double u = t - s.start; // time into the syllable
            aspirated += smoothStep(u / 0.015) * (1.0 - smoothStep((u - breath + 0.01) / 0.02));
            const double v = u - breath + 0.01; // the vowel overlaps the end of the breath
            voiced += smoothStep(v / 0.012) * (1.0 - smoothStep((v - s.vowelLength + 0.04) / 0.04));
            if (u >= 0.0) {
                pitch = s.pitch * (1.0 - 0.12 * smoothStep(v / s.vowelLength));
            }
        }
        const double n = noise.next();
        pitch *= 1.0 + 0.6 * jitter.process(n);
        const double source = voiced * voice.next(pitch, rate) + 0.5 * aspirated * n;
        const double x = formant1.process(source) + 0.6 * formant2.process(source) + 0.25 * formant3.process(source);
        sound[i] = clean.process(x);
    }
    finish(sound, 0.002, 0.03, 0.85, rate);
    return sound;
}

// A short, soft tick.
Signal menuClick(size_t sampleCount, double rate)
{
    Signal sound(sampleCount);
    for (size_t i = 0; i < sampleCount; ++i) {
        const double t = timeAt(i, rate);
        sound[i] = sine(1000.0 * t) * decay(t, 0.004) + 0.3 * sine(2000.0 * t) * decay(t, 0.002);
    }
    finish(sound, 0.0015, 0.004, 0.85, rate);
    return sound;
}

// A clear 880 Hz beep with a faint echo, then silence until the next second's beep.
Signal countdownBeep(size_t sampleCount, double rate)
{
    const Envelope envelope{0.004, 0.3, 0.8, 0.05};
    constexpr double noteOff = 0.15;
    constexpr double echoDelay = 0.12;
    auto beep = [&](double t) {
        if (t < 0.0 || t > envelope.length(noteOff)) {
            return 0.0;
        }
        const double tone = sine(880.0 * t) + 0.2 * sine(1760.0 * t) + 0.08 * sine(2640.0 * t);
        return tone * envelope.at(t, noteOff);
    };
    Signal sound(sampleCount);
    for (size_t i = 0; i < sampleCount; ++i) {
        const double t = timeAt(i, rate);
        sound[i] = beep(t) + 0.25 * beep(t - echoDelay);
    }
    finish(sound, 0.001, 0.01, 0.70, rate);
    return sound;
}

// Ignition thump, then a roaring whoosh whose pitch climbs as the rocket speeds away.
Signal rocketLaunch(size_t sampleCount, double rate)
{
    Noise noise(0x5EED000Eu);
    BandPass whoosh(350.0, 1.4, rate);
    LowPass roar(800.0, rate);
    HighPass hiss(2500.0, rate);
    SineOscillator thump;
    SineOscillator whistle;
    Signal sound(sampleCount);
    for (size_t i = 0; i < sampleCount; ++i) {
        const double t = timeAt(i, rate);
        const double n = noise.next();
        whoosh.set(350.0 + 2800.0 * smoothStep(t / 0.55), 1.4, rate);
        const double level = smoothStep(t / 0.05) * (t < 0.35 ? 1.0 : decay(t - 0.35, 0.18));
        const double flutter = 0.75 + 0.25 * sine(23.0 * t);
        const double ignition = thump.next(40.0 + 80.0 * decay(t, 0.03), rate) * decay(t, 0.05);
        sound[i] = (2.0 * whoosh.process(n) + 0.8 * roar.process(n) * flutter + 0.2 * hiss.process(n) +
                    0.08 * whistle.next(500.0 + 1500.0 * smoothStep(t / 0.6), rate)) *
                       level +
                   0.6 * ignition;
    }
    finish(sound, 0.002, 0.05, 0.90, rate);
    return sound;
}

} // namespace sound
