// Any bytes given to the wave reader yield a wave or an EWaveStreamError, and a wave read is
// written and read back unchanged.
#include "engine/Errors.h"
#include "engine/FormatsWave.h"

#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WaveData wave;
    try {
        wave = readWave(std::span<const uint8_t>(data, size));
    } catch (const EWaveStreamError&) {
        return 0;
    }
    const std::vector<uint8_t> written = writeWave(wave);
    if (wave.Format.empty() || wave.Samples.empty()) {
        if (!written.empty()) {
            abort();
        }
    } else if (readWave(written) != wave) {
        abort();
    }
    return 0;
}
