#pragma once
#include "Synth.h"

namespace sound {

// The looped title and match music: 16 bars in A minor at about 163 beats a minute, filling
// `sampleCount` samples at `rate` exactly. Notes that ring past the end continue at the start, so
// the last sample flows into the first when the piece loops.
Signal makeMusic(size_t sampleCount, double rate);

} // namespace sound
