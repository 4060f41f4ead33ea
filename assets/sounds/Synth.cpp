/*
 * Implements the sound building blocks. Oscillators keep a phase in cycles in [0, 1) that advance
 * moves on by frequency / rate each sample, and the pulse and saw waves add a PolyBLEP correction
 * at each jump. Filters keep their state between process calls. The finishing steps change whole
 * signals in place: saturate scales to 1 through normalise and peakOf before its soft clip, then
 * scales to the requested peak.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace sound {

namespace {

// The correction that rounds off a step of a waveform at phase t (PolyBLEP), dt = phase per sample.
double stepCorrection(double t, double dt)
{
    // Within one sample after a step u runs 0 .. 1 and the correction rises from -1 to 0; u = 0.5
    // gives 0.5 + 0.5 - 0.25 - 1 = -0.25.
    if (t < dt) {
        const double u = t / dt;
        return u + u - u * u - 1.0;
    }
    // Within one sample before the wrap u runs -1 .. 0 and the correction rises from 0 to 1, so
    // the two halves together round off a jump of 2.
    if (t > 1.0 - dt) {
        const double u = (t - 1.0) / dt;
        return u * u + u + u + 1.0;
    }
    return 0.0;
}

double advance(double phase, double frequency, double rate)
{
    phase += frequency / rate;
    // Wrapping keeps the phase in [0, 1): 0.995 + 440 / 44100 = 1.00498 becomes 0.00498.
    return phase - std::floor(phase);
}

} // namespace

size_t samplesIn(double seconds, double rate)
{
    return static_cast<size_t>(std::lround(seconds * rate));
}

double smoothStep(double u)
{
    if (u <= 0.0) {
        return 0.0;
    }
    if (u >= 1.0) {
        return 1.0;
    }
    return 0.5 - 0.5 * cosine(u / 2.0);
}

double PulseOscillator::next(double frequency, double rate)
{
    const double dt = frequency / rate;
    double value = phase_ < duty_ ? 1.0 : -1.0;
    value += stepCorrection(phase_, dt);
    // Shifts the phase so that the falling edge at duty lands on 0; with duty 0.25 and phase 0.3,
    // fall is 0.05.
    double fall = phase_ + 1.0 - duty_;
    fall -= std::floor(fall);
    value -= stepCorrection(fall, dt);
    phase_ = advance(phase_, frequency, rate);
    // The raw pulse averages duty - (1 - duty) = 2 duty - 1; with duty 0.25 that is -0.5, so 0.5
    // is added.
    return value - (2.0 * duty_ - 1.0);
}

double SawOscillator::next(double frequency, double rate)
{
    const double dt = frequency / rate;
    // The saw falls from 1 to -1 across each cycle and jumps up by 2 at the wrap, where the
    // correction is added.
    const double value = 1.0 - 2.0 * phase_ + stepCorrection(phase_, dt);
    phase_ = advance(phase_, frequency, rate);
    return value;
}

double SineOscillator::next(double frequency, double rate)
{
    const double value = sine(phase_);
    phase_ = advance(phase_, frequency, rate);
    return value;
}

void LowPass::setCutoff(double cutoff, double rate)
{
    // The coefficient is 1 - e^(-2 pi cutoff / rate); a cutoff of rate / (2 pi) gives 1 - e^-1,
    // about 0.632.
    coefficient_ = 1.0 - decay(1.0, rate / (2.0 * pi * cutoff));
}

double LowPass::process(double x)
{
    state_ += coefficient_ * (x - state_);
    return state_;
}

void BandPass::set(double centre, double q, double rate)
{
    // The two inputs back are weighted by -b0 and the one before by zero, which is why process
    // uses b0 * (x - x2).
    const double w = centre / rate; // in cycles per sample
    const double alpha = sine(w) / (2.0 * q);
    const double a0 = 1.0 + alpha;
    b0_ = alpha / a0;
    a1_ = -2.0 * cosine(w) / a0;
    a2_ = (1.0 - alpha) / a0;
}

double BandPass::process(double x)
{
    const double y = b0_ * (x - x2_) - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

double Envelope::at(double t, double noteOff) const
{
    // Above the sustain level the fall is exponential; when sustain is 1 the level stays at 1
    // after the attack.
    double level = t < attack ? smoothStep(t / attack) : sustain + (1.0 - sustain) * decay(t - attack, decayTime);
    if (t >= noteOff) {
        // Scales whatever level the note has reached, so the note is silent from noteOff + release
        // on, which is length().
        level *= 1.0 - smoothStep((t - noteOff) / release);
    }
    return level;
}

void fadeIn(Signal& signal, double seconds, double rate)
{
    // A count of 0 skips the loop, so no division by zero happens.
    const size_t count = std::min(signal.size(), samplesIn(seconds, rate));
    for (size_t i = 0; i < count; ++i) {
        // The first sample is multiplied by 0, and the last faded one by (count - 1) / count.
        signal[i] *= smoothStep(static_cast<double>(i) / static_cast<double>(count));
    }
}

void fadeOut(Signal& signal, double seconds, double rate)
{
    const size_t count = std::min(signal.size(), samplesIn(seconds, rate));
    for (size_t i = 0; i < count; ++i) {
        // The last sample is exactly silent.
        signal[signal.size() - 1 - i] *= smoothStep(static_cast<double>(i) / static_cast<double>(count));
    }
}

double peakOf(const Signal& signal)
{
    double peak = 0.0;
    for (double x : signal) {
        peak = std::max(peak, std::abs(x));
    }
    return peak;
}

void normalise(Signal& signal, double peak)
{
    const double current = peakOf(signal);
    // A silent signal is left as it is instead of being divided by zero.
    if (current == 0.0) {
        return;
    }
    const double scale = peak / current;
    for (double& x : signal) {
        x *= scale;
    }
}

void saturate(Signal& signal, double drive, double peak)
{
    normalise(signal, 1.0);
    for (double& x : signal) {
        // x / (1 + |x|) with drive 1.5 maps 1 to 0.6 and 0.5 to about 0.43, so quiet parts gain
        // against the peaks.
        x = drive * x / (1.0 + std::abs(drive * x));
    }
    normalise(signal, peak);
}

void mixInto(Signal& out, size_t start, const Signal& sound, double gain)
{
    // Both bounds are checked on each step, so a start past the end of out adds nothing.
    for (size_t i = 0; i < sound.size() && start + i < out.size(); ++i) {
        out[start + i] += gain * sound[i];
    }
}

} // namespace sound
