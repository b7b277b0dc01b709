// engine/core/process_memory.cpp
#include "engine/core/process_memory.h"

#include <cstdio>

#include <unistd.h>

namespace engine {

// Multiplies the resident page count, the second field of statm, by the page size; 0 stands for a
// failed open, parse or page size query.
std::uint64_t residentMemoryKiB() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long size = 0, resident = 0;
    const bool read = std::fscanf(f, "%llu %llu", &size, &resident) == 2;
    std::fclose(f);
    const long page = sysconf(_SC_PAGESIZE);
    // For example, 500 pages of 4096 bytes give 2000.
    return read && page > 0 ? resident * static_cast<std::uint64_t>(page) / 1024 : 0;
}

}  // namespace engine
