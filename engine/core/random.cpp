// engine/core/random.cpp
#include "engine/core/random.h"

#include <cmath>

#include "engine/core/settings.h"

namespace engine {

// Draws floats and ints from one shared engine, so each draw depends on the calls made before it.
Random::Random(World& world) : engine_(static_cast<std::uint64_t>(world.service<Settings>().getInt("seed", 1))) {}

float Random::Range(float min, float max) {
    // Written as a negation so that a NaN bound also returns min.
    if (!(max > min)) return min;
    // 24 random bits over 2^24 - 1 steps reach both ends exactly.
    constexpr std::uint64_t kSteps = (1u << 24) - 1;
    double u = static_cast<double>(engine_() >> 40) / static_cast<double>(kSteps);
    return static_cast<float>(min + (max - min) * std::min(u, 1.0));
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // This distribution includes both ends, hence max - 1.
    std::uniform_int_distribution<int> d(min, max - 1);
    return d(engine_);
}

}  // namespace engine
