#include "base/Random.h"

namespace yard {
namespace {

uint64_t splitmix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

Random& Random::shared() {
    static Random r;
    return r;
}

// The seed is spread through splitmix64 so that small or similar seeds (0, 1, 2)
// still give unrelated streams, and the state is never all zero (xorshift would
// then return zeros for ever).
void Random::seed(uint64_t s) {
    state_[0] = splitmix64(s);
    state_[1] = splitmix64(s);
    if ((state_[0] | state_[1]) == 0) state_[0] = 1;
}

// xorshift128+; the high half of the sum is the better-mixed one.
uint32_t Random::next() {
    uint64_t s1 = state_[0];
    const uint64_t s0 = state_[1];
    state_[0] = s0;
    s1 ^= s1 << 23;
    state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return uint32_t((state_[1] + s0) >> 32);
}

}  // namespace yard
