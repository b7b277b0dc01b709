// engine/anim/register_types.h
#pragma once

namespace engine {

// Registers Animator and Animation (and the wrap mode names) so scenes can create them.
void registerAnimTypes();

}  // namespace engine
