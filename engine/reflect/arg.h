// engine/reflect/arg.h
// The fixed argument of a bound operation: none, int, float, string, bool or an object.
#pragma once

#include <string>

#include "engine/core/object.h"

namespace engine {

enum class ArgKind { None, Int, Float, String, Bool, Object };

const char* argKindName(ArgKind kind);

struct Arg {
    ArgKind kind = ArgKind::None;
    int i = 0;
    float f = 0;
    bool b = false;
    std::string s;
    Handle object;   // a SceneObject; the operation's adapter takes the component it needs

    static Arg none() { return {}; }
    static Arg of(int v) { Arg a; a.kind = ArgKind::Int; a.i = v; return a; }
    static Arg of(float v) { Arg a; a.kind = ArgKind::Float; a.f = v; return a; }
    static Arg of(bool v) { Arg a; a.kind = ArgKind::Bool; a.b = v; return a; }
    static Arg of(std::string v) { Arg a; a.kind = ArgKind::String; a.s = std::move(v); return a; }
    static Arg ofObject(Handle h) { Arg a; a.kind = ArgKind::Object; a.object = h; return a; }
};

}  // namespace engine
