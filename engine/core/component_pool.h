// engine/core/component_pool.h
// Where components live: same-size components are packed together in large chunks, so a
// frame's pass over thousands of them walks memory in order instead of hopping between
// blocks scattered among their scene objects. Main thread only, like the rest of the
// engine. Sanitizer builds use the plain heap, so every overflow is still caught.
#pragma once

#include <cstddef>

namespace engine::detail {

void* allocateComponent(std::size_t bytes);
void freeComponent(void* p, std::size_t bytes) noexcept;
// False in sanitizer builds, where components come from the plain heap.
bool componentsPooled();

}  // namespace engine::detail
