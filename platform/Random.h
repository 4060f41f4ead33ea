#pragma once
#include <cstdint>

namespace platform {

// A 32-bit linear congruential generator: small, fast and the same on every machine, so a
// seeded run of the game is repeatable.
class Random {
public:
    void setSeed(uint32_t seed) { seed_ = seed; }
    uint32_t seed() const { return seed_; }

    // A number in 0 .. range-1 (0 when range <= 0).
    int32_t next(int32_t range)
    {
        seed_ = seed_ * 134775813u + 1u;
        if (range <= 0)
            return 0;
        return static_cast<int32_t>((static_cast<uint64_t>(seed_) * static_cast<uint32_t>(range)) >> 32);
    }

private:
    uint32_t seed_ = 0;
};

} // namespace platform
