// engine/core/random.h
// The one generator every random draw of the game comes from, seeded from the "seed"
// setting (--seed), so a scripted run repeats exactly. A World service.
#pragma once

#include <cstdint>
#include <random>

#include "engine/core/world.h"

namespace engine {

class Random final : public Service {
public:
    explicit Random(World& world);

    void seed(std::uint64_t s) { engine_.seed(s); }
    // A float from min to max, both ends possible.
    float Range(float min, float max);
    // An int from min (inclusive) to max (exclusive); min when max <= min.
    int Range(int min, int max);
    // A float from 0 to 1, both ends possible.
    float value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937_64 engine_;
};

}  // namespace engine
