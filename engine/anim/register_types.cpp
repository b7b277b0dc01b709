// engine/anim/register_types.cpp
#include "engine/anim/register_types.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"

namespace engine {

// Names the wrap modes as scenes spell them and registers both components, ahead of any scene
// load.
void registerAnimTypes() {
    defineEnum<Animation::WrapMode>({{"once", Animation::WrapMode::once}, {"loop", Animation::WrapMode::loop}});
    typeOf<Animator>();
    typeOf<Animation>();
}

}  // namespace engine
