// engine/core/component_pool.cpp
#include "engine/core/component_pool.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

namespace engine::detail {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

// Sizes go up in steps of 8, so a 40-byte component takes 40 bytes, not 48. Chunks start on
// the fundamental alignment (16), so a block of a size that is a multiple of 16 keeps it, and
// a type of any other size cannot need more than 8.
constexpr std::size_t kStep = 8;
constexpr std::size_t kClasses = 64;                  // 8 .. 512 bytes
constexpr std::size_t kLargest = kStep * kClasses;
// A class's chunks grow from 64 KiB to 1 MiB, so a small scene stays small and a large one
// is laid out in long runs.
constexpr std::size_t kFirstChunk = 64 * 1024, kLargestChunk = 1024 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::array<FreeBlock*, kClasses> free{};
    std::array<char*, kClasses> cursor{};
    std::array<char*, kClasses> end{};
    std::array<std::size_t, kClasses> nextChunk{};
    std::vector<std::unique_ptr<char[]>> chunks;   // kept for the life of the process
};

Pool& pool() {
    static Pool p;
    return p;
}

}  // namespace

bool blocksPooled() { return kPooled; }

void* allocatePooled(std::size_t bytes) {
    if (!kPooled || bytes == 0 || bytes > kLargest) return ::operator new(bytes);
    std::size_t c = (bytes + kStep - 1) / kStep - 1;
    std::size_t size = (c + 1) * kStep;
    Pool& p = pool();
    if (FreeBlock* b = p.free[c]) {
        p.free[c] = b->next;
        return b;
    }
    if (p.cursor[c] == p.end[c]) {
        // new char[] aligns to the fundamental alignment, which is all components need.
        const std::size_t chunk = p.nextChunk[c] ? p.nextChunk[c] : kFirstChunk;
        p.nextChunk[c] = std::min(2 * chunk, kLargestChunk);
        p.chunks.push_back(std::make_unique<char[]>(chunk));
        p.cursor[c] = p.chunks.back().get();
        p.end[c] = p.cursor[c] + chunk / size * size;
    }
    void* out = p.cursor[c];
    p.cursor[c] += size;
    return out;
}

void freePooled(void* ptr, std::size_t bytes) noexcept {
    if (!ptr) return;
    if (!kPooled || bytes == 0 || bytes > kLargest) {
        ::operator delete(ptr);
        return;
    }
    std::size_t c = (bytes + kStep - 1) / kStep - 1;
    auto* b = static_cast<FreeBlock*>(ptr);
    b->next = pool().free[c];
    pool().free[c] = b;
}

}  // namespace engine::detail
