// engine/core/process_memory.h
// How much memory the process holds in RAM, for the trace of long runs (a soak test judges
// growth from it). Linux reads /proc/self/statm; elsewhere it is 0 (unknown).
#pragma once

#include <cstdint>

namespace engine {

std::uint64_t residentMemoryKiB();

}  // namespace engine
