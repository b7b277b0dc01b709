// Components packed by size: live blocks never overlap, freed ones come back, big ones pass.
#include "engine/core/component_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine::detail {
namespace {

TEST(ComponentPool, LiveBlocksAreDistinctAlignedAndFreedOnesComeBack) {
    struct Case { std::size_t bytes; };
    const Case cases[] = {{1}, {16}, {17}, {40}, {48}, {96}, {512}, {513}, {4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        std::vector<char*> live;
        for (int i = 0; i < 3000; ++i) {
            auto* p = static_cast<char*>(allocatePooled(c.bytes));
            // As aligned as any type of that size can need: its alignment divides its size.
            const std::size_t need = std::min<std::size_t>(alignof(std::max_align_t), c.bytes & (~c.bytes + 1));
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % need, 0u);
            std::memset(p, i & 0xff, c.bytes);   // every byte is usable
            live.push_back(p);
        }
        std::vector<char*> sorted = live;
        std::sort(sorted.begin(), sorted.end());
        for (std::size_t i = 1; i < sorted.size(); ++i)
            ASSERT_GE(static_cast<std::size_t>(sorted[i] - sorted[i - 1]), c.bytes) << "blocks overlap";
        for (std::size_t i = 0; i < live.size(); ++i)
            ASSERT_EQ(static_cast<unsigned char>(live[i][c.bytes - 1]), i & 0xff) << "a block was written by another";
        char* freed = live.back();
        live.pop_back();
        freePooled(freed, c.bytes);
        char* again = static_cast<char*>(allocatePooled(c.bytes));
        if (blocksPooled() && c.bytes <= 512) {
            EXPECT_EQ(again, freed);   // pooled sizes reuse the freed block
        }
        live.push_back(again);
        for (char* p : live) freePooled(p, c.bytes);
    }
}

}  // namespace
}  // namespace engine::detail
