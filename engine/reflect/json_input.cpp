// engine/reflect/json_input.cpp
#include "engine/reflect/json_input.h"

namespace engine {
namespace {

// Renders JSON as short text for messages and builds JSON pointers. The short form walks the value
// with its own stack and appends to one string, checking the length between steps, so the work
// follows the limit and not the size or depth of the value. Strings and keys are cut before they
// are escaped, and the finished text is cut once more to make room for the dots.
template <class Json>
std::string scalarText(const Json& v, std::size_t maxBytes) {
    constexpr auto kReplace = nlohmann::json::error_handler_t::replace;
    if (!v.is_string()) return v.dump(-1, ' ', false, kReplace);
    // Only as much of a long string as can be shown.
    const auto& s = v.template get_ref<const std::string&>();
    // The cut may fall inside a multi-byte character; the replace handler writes a substitute
    // there, where the default one would throw.
    return Json(s.substr(0, maxBytes)).dump(-1, ' ', false, kReplace) + (s.size() > maxBytes ? "..." : "");
}

// Depth first with an explicit stack, stopping once `maxBytes` are written.
template <class Json>
std::string shortText(const Json& j, std::size_t maxBytes) {
    std::string out;
    std::vector<std::pair<const Json*, typename Json::const_iterator>> open;
    auto begin = [&](const Json& v) {
        if (!v.is_structured()) {
            out += scalarText(v, maxBytes);
            return;
        }
        out += v.is_object() ? '{' : '[';
        open.emplace_back(&v, v.begin());
    };
    begin(j);
    while (!open.empty() && out.size() <= maxBytes) {
        // These are references into the stack, which `begin` may reallocate. The iterator is
        // therefore advanced before that call, and `child` refers to the document, not to the
        // stack.
        auto& [v, it] = open.back();
        if (it == v->end()) {
            out += v->is_object() ? '}' : ']';
            open.pop_back();
            continue;
        }
        if (it != v->begin()) out += ',';
        if (v->is_object()) out += scalarText(Json(it.key()), maxBytes) + ':';
        const Json& child = *it;
        ++it;
        begin(child);
    }
    // With maxBytes = 12, nine bytes are kept and "..." fills the other three.
    if (out.size() > maxBytes) out = out.substr(0, maxBytes >= 3 ? maxBytes - 3 : 0) + "...";
    return out;
}

}  // namespace

void appendPointerKey(std::string& pointer, std::string_view key) {
    // One pass over the key, so an added tilde isn't escaped again: a/b~ becomes a~1b~0.
    for (char c : key) {
        if (c == '~') pointer += "~0";
        else if (c == '/') pointer += "~1";
        else pointer += c;
    }
}

std::string jsonPointerChild(const std::string& pointer, std::string_view key) {
    std::string out = pointer + "/";
    appendPointerKey(out, key);
    return out;
}

std::string jsonPointerChild(const std::string& pointer, std::size_t index) {
    return pointer + "/" + std::to_string(index);
}

std::string shortJson(const nlohmann::json& j, std::size_t maxBytes) { return shortText(j, maxBytes); }
std::string shortJson(const nlohmann::ordered_json& j, std::size_t maxBytes) { return shortText(j, maxBytes); }

}  // namespace engine
