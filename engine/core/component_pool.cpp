// engine/core/component_pool.cpp
#include "engine/core/component_pool.h"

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

constexpr std::size_t kAlign = alignof(std::max_align_t);
constexpr std::size_t kClasses = 32;                  // 16 .. 512 bytes
constexpr std::size_t kLargest = kAlign * kClasses;
constexpr std::size_t kChunkBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    std::array<FreeBlock*, kClasses> free{};
    std::array<char*, kClasses> cursor{};
    std::array<char*, kClasses> end{};
    std::vector<std::unique_ptr<char[]>> chunks;   // kept for the life of the process
};

Pool& pool() {
    static Pool p;
    return p;
}

}  // namespace

bool componentsPooled() { return kPooled; }

void* allocateComponent(std::size_t bytes) {
    if (!kPooled || bytes == 0 || bytes > kLargest) return ::operator new(bytes);
    std::size_t c = (bytes + kAlign - 1) / kAlign - 1;
    std::size_t size = (c + 1) * kAlign;
    Pool& p = pool();
    if (FreeBlock* b = p.free[c]) {
        p.free[c] = b->next;
        return b;
    }
    if (p.cursor[c] == p.end[c]) {
        // new char[] aligns to the fundamental alignment, which is all components need.
        p.chunks.push_back(std::make_unique<char[]>(kChunkBytes));
        p.cursor[c] = p.chunks.back().get();
        p.end[c] = p.cursor[c] + kChunkBytes / size * size;
    }
    void* out = p.cursor[c];
    p.cursor[c] += size;
    return out;
}

void freeComponent(void* ptr, std::size_t bytes) noexcept {
    if (!ptr) return;
    if (!kPooled || bytes == 0 || bytes > kLargest) {
        ::operator delete(ptr);
        return;
    }
    std::size_t c = (bytes + kAlign - 1) / kAlign - 1;
    auto* b = static_cast<FreeBlock*>(ptr);
    b->next = pool().free[c];
    pool().free[c] = b;
}

}  // namespace engine::detail
