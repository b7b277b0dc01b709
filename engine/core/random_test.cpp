// The seeded generator: repeatable, within its ranges, and an exclusive int top.
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include "engine/core/settings.h"

namespace engine {
namespace {

std::vector<float> draws(std::uint64_t seed) {
    World w;
    w.service<Settings>().values["seed"] = seed;
    auto& r = w.service<Random>();
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) out.push_back(r.Range(1.0f, 5.0f));
    return out;
}

TEST(Random, SameSeedSameDrawsOtherSeedOthers) {
    EXPECT_EQ(draws(7), draws(7));
    EXPECT_NE(draws(7), draws(8));
}

TEST(Random, RangesHoldTheirEnds) {
    World w;
    auto& r = w.service<Random>();
    bool sawZero = false, sawTwo = false;
    for (int i = 0; i < 2000; ++i) {
        float f = r.Range(1.0f, 5.0f);
        EXPECT_GE(f, 1.0f);
        EXPECT_LE(f, 5.0f);
        int n = r.Range(0, 3);
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 3);   // the top is never drawn
        sawZero |= n == 0;
        sawTwo |= n == 2;
    }
    EXPECT_TRUE(sawZero && sawTwo);
    EXPECT_EQ(r.Range(0, 1), 0);   // a single choice
    EXPECT_EQ(r.Range(4, 4), 4);
    EXPECT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}

}  // namespace
}  // namespace engine
