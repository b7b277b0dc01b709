// engine/packages/input_button.cpp
#include "engine/packages/input_button.h"

namespace engine {

// Polls a button for going down or being held, and converts it from and to scene JSON. A pointer
// number takes precedence over a key, and a button with neither answers false without asking
// Input. A value read() refuses is reported to the load context and leaves the target as it was.
bool InputButton::wentDown(const Input& input) const {
    if (pointer >= 0) return input.GetMouseButtonDown(pointer);
    return !key.empty() && input.GetKeyDown(key);
}

bool InputButton::held(const Input& input) const {
    if (pointer >= 0) return input.GetMouseButton(pointer);
    return !key.empty() && input.GetKey(key);
}

void Codec<InputButton>::read(const nlohmann::json& j, InputButton& out, LoadContext& cx, const std::string& p) {
    const std::string expected = "expected pointer button 0 or 1, a key name (" + keyNameList() + ") or \"\"";
    if (j.is_null()) {
        out = {};
    } else if (j.is_number_integer() || j.is_number_unsigned()) {
        // Read as a wide integer so that a large number is refused, not narrowed into range:
        // 4294967296 cut to 32 bits would pass as 0.
        const auto n = j.get<long long>();
        if (n == 0 || n == 1) out = InputButton::Pointer(static_cast<int>(n));
        else cx.error(p, expected + ", got " + j.dump());
    } else if (j.is_string()) {
        std::string name = j.get<std::string>();
        if (!name.empty() && !Input::isKeyName(name)) cx.error(p, expected + ", got \"" + name + "\"");
        else out = InputButton::Key(std::move(name));
    } else {
        cx.error(p, expected + ", got " + describeJson(j));
    }
}

nlohmann::json Codec<InputButton>::write(const InputButton& b, const WriteContext&) {
    if (b.pointer >= 0) return b.pointer;
    return b.key;
}

}  // namespace engine
