// app/check/check_context.cpp
#include "app/check/check_context.h"

#include <sstream>

#include <nlohmann/json.hpp>

namespace shipyard::check {

// Looks up objects by path in a loaded file, compares screen boxes, and turns a finding into one
// line of text. Findings::report relies on the file's `places` map, so an object must be entered
// there before anything is reported on it.
engine::SceneObject* LoadedFile::find(std::string_view path) const {
    if (path.starts_with('/')) path.remove_prefix(1);
    // "/Canvas/Menu/Play" splits into the root name "Canvas" and the rest "Menu/Play". Roots may
    // share a name: one that lacks the rest of the path does not end the search.
    const std::string_view first = path.substr(0, path.find('/'));
    const std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view();
    for (engine::SceneObject* root : roots) {
        if (root->name() != first) continue;
        if (rest.empty()) return root;
        if (engine::Transform* t = root->transform().Find(rest)) return &t->gameObject();
    }
    return nullptr;
}

bool Box::overlaps(const Box& b) const {
    constexpr float e = 0.5f;   // touching edges do not overlap
    return min.x < b.max.x - e && b.min.x < max.x - e && min.y < b.max.y - e && b.min.y < max.y - e;
}

std::string describe(const Box& b) {
    std::ostringstream s;
    s << "x " << b.min.x << ".." << b.max.x << ", y " << b.min.y << ".." << b.max.y;
    return s.str();
}

void Findings::report(const engine::SceneObject& o, const engine::Component* c, const std::string& field,
                      const std::string& message) {
    const Place& p = file_.places.at(&o);
    std::string pointer = p.pointer;
    std::string text = message;
    if (!p.fromTemplate.empty()) {
        text += " (in the copy of " + p.fromTemplate + ")";
    } else if (c) {
        // A component's position in the object's list becomes part of the pointer: the third one
        // with field "/count" gives "/components/2/count".
        std::size_t index = 0;
        while (index < o.components().size() && o.components()[index].get() != c) ++index;
        pointer += "/components/" + std::to_string(index) + field;
    }
    out_.push_back(file_.file + ": " + pointer + ": " + text);
}

std::string inQuotes(const std::string& s) { return nlohmann::json(s).dump(); }

}  // namespace shipyard::check
