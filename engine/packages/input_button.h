// engine/packages/input_button.h
// A button a component polls: pointer button 0 or 1, or a key by name, or none. In scene
// files it is the button's number (0, 1), a key name ("Space") or "" / null for none.
#pragma once

#include <string>

#include "engine/input/input.h"
#include "engine/reflect/codec.h"

namespace engine {

struct InputButton {
    int pointer = -1;   // 0 or 1; -1 when the button is a key or none
    std::string key;    // a key name when pointer is -1; "" for none

    static InputButton Pointer(int button) { return {button, ""}; }
    static InputButton Key(std::string name) { return {-1, std::move(name)}; }

    bool wentDown(const Input& input) const;
    bool held(const Input& input) const;
    explicit operator bool() const { return pointer >= 0 || !key.empty(); }
};

template <>
struct Codec<InputButton> {
    static constexpr FieldKind kind = FieldKind::Value;
    static void read(const nlohmann::json& j, InputButton& out, LoadContext& cx, const std::string& p);
    static nlohmann::json write(const InputButton& b, const WriteContext&);
};

}  // namespace engine
