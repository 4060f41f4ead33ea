#pragma once
// The few functions the sound generator needs, built from additions and multiplications only, so
// every machine computes the same samples bit for bit (library sine and exponential may differ in
// the last bit between C libraries, which would change the generated files).
#include <cmath>
#include <cstdint>

namespace sound {

constexpr double pi = 3.14159265358979323846;

// sin(2 pi x), for x in cycles.
inline double sine(double x)
{
    double t = x - std::floor(x); // 0 <= t < 1
    // Fold onto the quarter wave -1/4 .. 1/4, where the Taylor series converges fast.
    if (t > 0.75) {
        t -= 1.0;
    } else if (t > 0.25) {
        t = 0.5 - t;
    }
    const double y = 2.0 * pi * t;
    const double y2 = y * y;
    return y * (1.0 - y2 / 6.0 * (1.0 - y2 / 20.0 * (1.0 - y2 / 42.0 * (1.0 - y2 / 72.0 * (1.0 - y2 / 110.0 * (1.0 - y2 / 156.0))))));
}

inline double cosine(double x)
{
    return sine(x + 0.25);
}

// 2 to the power x.
inline double exp2(double x)
{
    const double whole = std::floor(x);
    const double y = (x - whole) * 0.69314718055994530942; // 0 <= y < ln 2
    double term = 1.0;
    double sum = 1.0;
    for (int k = 1; k <= 12; ++k) {
        term *= y / k;
        sum += term;
    }
    return std::ldexp(sum, static_cast<int>(whole));
}

// e to the power -t / timeConstant: the usual exponential decay.
inline double decay(double t, double timeConstant)
{
    return exp2(-t / timeConstant * 1.44269504088896340736);
}

// Frequency in Hz of a MIDI note number (69 is A above middle C, 440 Hz).
inline double noteFrequency(double note)
{
    return 440.0 * exp2((note - 69.0) / 12.0);
}

// A fixed-seed white-noise source (xorshift32): the same sequence on every run.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 1u) {}

    // Uniform in [-1, 1).
    double next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2147483648.0 - 1.0;
    }

private:
    uint32_t state_;
};

} // namespace sound
