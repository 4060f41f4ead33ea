#pragma once
// Building blocks of the game's synthesised sounds: band-limited oscillators, simple filters,
// envelopes and the finishing steps (fades, level). Samples are doubles in -1 .. 1.
#include "SoundMath.h"

#include <cstddef>
#include <vector>

namespace sound {

using Signal = std::vector<double>;

// Number of samples in `seconds` at `rate`, rounded.
size_t samplesIn(double seconds, double rate);

// A rise from 0 to 1 over u = 0 .. 1 with level tangents at both ends (a raised cosine).
double smoothStep(double u);

// A square wave with the given duty cycle, with its steps smoothed (PolyBLEP) so that high notes
// do not alias, and with its average removed so that notes do not thump.
class PulseOscillator {
public:
    explicit PulseOscillator(double duty) : duty_(duty) {}
    double next(double frequency, double rate);

private:
    double duty_;
    double phase_ = 0.0;
};

// A falling sawtooth, band-limited the same way: the buzz of a voice or an engine.
class SawOscillator {
public:
    double next(double frequency, double rate);

private:
    double phase_ = 0.0;
};

// A sine whose frequency may change from sample to sample without jumps.
class SineOscillator {
public:
    double next(double frequency, double rate);

private:
    double phase_ = 0.0;
};

class LowPass {
public:
    LowPass(double cutoff, double rate) { setCutoff(cutoff, rate); }
    void setCutoff(double cutoff, double rate);
    double process(double x);

private:
    double coefficient_ = 0.0;
    double state_ = 0.0;
};

class HighPass {
public:
    HighPass(double cutoff, double rate) : lowPass_(cutoff, rate) {}
    double process(double x) { return x - lowPass_.process(x); }

private:
    LowPass lowPass_;
};

// A resonant band pass (two-pole) with unit gain at its centre; the centre may sweep.
class BandPass {
public:
    BandPass(double centre, double q, double rate) { set(centre, q, rate); }
    void set(double centre, double q, double rate);
    double process(double x);

private:
    double b0_ = 0.0, a1_ = 0.0, a2_ = 0.0;
    double x1_ = 0.0, x2_ = 0.0, y1_ = 0.0, y2_ = 0.0;
};

// Level of a played note at time t: a smooth attack, an exponential fall towards `sustain`, and
// from `noteOff` on a smooth release that reaches exactly zero.
struct Envelope {
    double attack = 0.005;
    double decayTime = 0.1; // time constant of the fall after the attack
    double sustain = 1.0;
    double release = 0.05;

    double at(double t, double noteOff) const;
    double length(double noteOff) const { return noteOff + release; }
};

// Smooth fades over the first or last `seconds`, so a sound starts and ends at silence.
void fadeIn(Signal& signal, double seconds, double rate);
void fadeOut(Signal& signal, double seconds, double rate);

double peakOf(const Signal& signal);

// Scales the signal so that its largest magnitude is `peak`.
void normalise(Signal& signal, double peak);

// Rounds off loud peaks (drive > 1 thickens the sound and makes it louder for its peak) and
// scales the result to `peak`.
void saturate(Signal& signal, double drive, double peak);

// Adds `sound` times `gain` into `out` from sample `start` on, dropping what falls past the end.
void mixInto(Signal& out, size_t start, const Signal& sound, double gain);

} // namespace sound
