// engine/input/key_names.cpp
#include "engine/input/key_names.h"

#include <array>

namespace engine {
namespace {

// Holds the fixed list of key names and looks names up in it, both for input code and for key
// fields read from scene JSON. A name's position is its index, so reordering changes what keyIndex
// returns, and kKeyCount must match the number of names.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Escape", "Return", "Space", "Tab", "Backspace", "Up", "Down", "Left", "Right", "LeftShift"};

}  // namespace

int keyIndex(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<int>(i);
    return -1;
}

const std::string& keyNameList() {
    static const std::string list = [] {
        std::string s = "0..9, A..Z";
        // Entries 0 to 35 are the ten digits and 26 letters, already written as ranges; the named
        // keys start at 36.
        for (std::size_t i = 36; i < kNames.size(); ++i) s += ", " + std::string(kNames[i]);
        return s;
    }();
    return list;
}

void Codec<KeyName>::read(const nlohmann::json& j, KeyName& out, LoadContext& cx, const std::string& p) {
    if (!j.is_string()) {
        cx.error(p, "expected a key name or \"\", got " + describeJson(j));
        return;
    }
    std::string name = j.get<std::string>();
    // An empty name is allowed and means no key. On either error out keeps its earlier value.
    if (!name.empty() && keyIndex(name) < 0) {
        cx.error(p, "unknown key \"" + name + "\" (keys: " + keyNameList() + ")");
        return;
    }
    out.name = std::move(name);
}

}  // namespace engine
