// engine/reflect/object_arg.h
// Turns an Arg's object into the pointer type an operation takes.
#pragma once

#include <type_traits>

#include "engine/core/scene_object.h"
#include "engine/reflect/reflect.h"

namespace engine::detail {

template <class P>
P objectArg(const Arg& a) {
    using T = std::remove_cv_t<std::remove_pointer_t<P>>;
    auto* o = static_cast<SceneObject*>(Object::resolve(a.object));
    if (!o) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) return o;
    else if constexpr (std::is_same_v<T, Transform>) return &o->transform();
    else return o->template GetComponent<T>();
}

}  // namespace engine::detail
