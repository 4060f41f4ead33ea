#pragma once
// The game's sound effects. Each fills exactly `sampleCount` samples at `rate` and starts and ends
// at silence.
#include "Synth.h"

namespace sound {

Signal gunShot(size_t sampleCount, double rate);
Signal explosion(size_t sampleCount, double rate);
Signal healthChime(size_t sampleCount, double rate);   // a health bonus appears
Signal laugh(size_t sampleCount, double rate);         // a bonus is taken
Signal menuClick(size_t sampleCount, double rate);
Signal countdownBeep(size_t sampleCount, double rate); // once a second at the end of a match
Signal rocketLaunch(size_t sampleCount, double rate);  // a rocket bonus appears

} // namespace sound
