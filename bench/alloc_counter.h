// bench/alloc_counter.h
// Replaces the global operator new/delete of one benchmark binary (include it in exactly one
// file) to count every heap allocation of the process, the engine's included: the number of
// calls and the bytes live now and at the peak. Not inlined, so that GCC does not pair the
// malloc/free inside with new/delete expressions.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

#include <malloc.h>

namespace bench {
inline std::size_t g_allocations = 0;   // calls to operator new
inline std::size_t g_liveBytes = 0;     // what malloc handed out and is not yet freed
inline std::size_t g_peakBytes = 0;

// Peak bytes from now on are measured from what is live now.
inline std::size_t resetPeak() {
    g_peakBytes = g_liveBytes;
    return g_liveBytes;
}
}  // namespace bench

[[gnu::noinline]] void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    ++bench::g_allocations;
    bench::g_liveBytes += malloc_usable_size(p);
    if (bench::g_liveBytes > bench::g_peakBytes) bench::g_peakBytes = bench::g_liveBytes;
    return p;
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    if (!p) return;
    bench::g_liveBytes -= malloc_usable_size(p);
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
