// engine/core/component_pool.h
// Where components and routine frames live: same-size blocks are packed together in large
// chunks, so a frame's pass over thousands of them walks memory in order instead of
// hopping between blocks scattered among their scene objects. Main thread only, like the
// rest of the engine. Sanitizer builds use the plain heap, so every overflow is still caught.
#pragma once

#include <cstddef>

namespace engine::detail {

void* allocatePooled(std::size_t bytes);
void freePooled(void* p, std::size_t bytes) noexcept;
// False in sanitizer builds, where blocks come from the plain heap.
bool blocksPooled();

}  // namespace engine::detail
