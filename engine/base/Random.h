// The game's one random source: uniform unsigned 32-bit numbers, seedable so that a
// seeded run repeats frame for frame.
#pragma once
#include <cstdint>

namespace yard {

class Random {
public:
    static Random& shared();
    void seed(uint64_t s);
    uint32_t next();  // uniform over [0, 2^32)
    // r / 2^32 in [0, 1); the largest r would round up to 1.0f, so it is held just below.
    float fraction() {
        float f = float(next() / 4294967296.0);
        return f < 1.0f ? f : 0x1.fffffep-1f;
    }
    // Uniform float in [lo, hi] for effects (particles): not for game picks.
    float range(float lo, float hi) { return lo + (hi - lo) * float(next() / 4294967295.0); }

private:
    uint64_t state_[2] = {0x9E3779B97F4A7C15ull, 0xD1B54A32D192ED03ull};
};

}  // namespace yard
