// engine/input/key_names.h
// The key names scenes, scripts and game code use: 0..9 (top-row digits), A..Z, Escape,
// Return, Space, Tab, Backspace, Up, Down, Left, Right, LeftShift. Exact spelling.
#pragma once

#include <string>
#include <string_view>

#include "engine/reflect/codec.h"

namespace engine {

// Index of a key name in 0..kKeyCount-1, or -1 when it names no key.
int keyIndex(std::string_view name);
constexpr int kKeyCount = 46;
// "0..9, A..Z, Escape, ...", for messages.
const std::string& keyNameList();

// A key-typed scene field: a key name, or "" for none; an unknown name is a load error.
struct KeyName {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
};

template <>
struct Codec<KeyName> {
    static constexpr FieldKind kind = FieldKind::Value;
    static void read(const nlohmann::json& j, KeyName& out, LoadContext& cx, const std::string& p);
    static nlohmann::json write(const KeyName& k, const WriteContext&) { return k.name; }
};

}  // namespace engine
