// app/inspector/field_editing.cpp
#include "app/inspector/field_editing.h"

#include <glm/glm.hpp>

#include "engine/core/settings.h"
#include "engine/reflect/load_context.h"

namespace shipyard::inspector {
namespace {

// Turns a component's reflected fields into widget descriptions with JSON values, and writes
// edited JSON back through the same reflection entry points. fieldViews and setField both write
// values with pathsFromRoots, so a reference comes out as its object's path, or an empty string
// for null. setField's read side looks such a path up again with world.Find. A Reference view's
// refersTo string is what referenceChoices takes to list candidate objects.
const engine::WriteContext& pathsFromRoots() {
    static const engine::WriteContext wx{[](const engine::SceneObject* o) { return o ? o->path() : std::string(); }};
    return wx;
}

// The two built-in types are answered before the registry is asked; a type that the registry
// doesn't know gives an empty name.
std::string nameOf(std::type_index t) {
    if (t == typeid(engine::SceneObject)) return "SceneObject";
    if (t == typeid(engine::Transform)) return "Transform";
    const engine::TypeInfo* info = engine::types().find(t);
    return info ? info->name : "";
}

// Leaving off the first letter lets one search find both "color" and "Color", as in "tintColor" or
// "colour".
bool isColourName(const std::string& name) {
    return name.find("olor") != std::string::npos || name.find("olour") != std::string::npos;
}

}  // namespace

std::vector<FieldView> fieldViews(const engine::Component& c) {
    std::vector<FieldView> out;
    for (const engine::FieldInfo& f : c.type().fields) {
        FieldView v;
        v.field = &f;
        v.value = f.write(&c, pathsFromRoots());
        // The order of these tests decides the widget: enums go first because their JSON value
        // could also pass a later test, and a vec4 is tried as a colour before it counts as a
        // plain vector. What matches nothing keeps the default, Json.
        const auto* names = engine::types().enumNames(f.valueType);
        if (names) {
            v.widget = Widget::Enum;
            for (auto& [n, e] : *names) v.choices.push_back(n);
        } else if (f.kind == engine::FieldKind::Reference && f.refersTo != typeid(void) && !v.value.is_array()) {
            v.widget = Widget::Reference;
            v.refersTo = nameOf(f.refersTo);
        } else if (f.valueType == typeid(glm::vec4) && isColourName(f.name)) {
            v.widget = Widget::Colour;
        } else if (f.valueType == typeid(glm::vec2) || f.valueType == typeid(glm::vec3) || f.valueType == typeid(glm::vec4)) {
            v.widget = Widget::Vector;
        } else if (v.value.is_boolean()) {
            v.widget = Widget::Bool;
        } else if (v.value.is_number_integer() || v.value.is_number_unsigned()) {
            v.widget = Widget::Integer;
        } else if (v.value.is_number_float()) {
            v.widget = Widget::Number;
        } else if (v.value.is_string() && f.valueType == typeid(std::string)) {
            v.widget = Widget::Text;
        }
        out.push_back(std::move(v));
    }
    return out;
}

bool setField(engine::World& world, engine::Component& c, const engine::FieldInfo& field, const nlohmann::json& value,
              std::string& error) {
    auto read = [&](const nlohmann::json& j, engine::LoadContext& cx) {
        cx.file = "inspector";
        cx.contentDir = world.service<engine::Settings>().contentDir;
        cx.resolve = [&world](std::string_view path) { return world.Find(path); };
        field.read(&c, j, cx, "/" + field.name);
        // Fixups run before ok() is asked, so an error reported by one also counts as a refusal.
        for (std::size_t i = 0; i < cx.fixups.size(); ++i) cx.fixups[i](cx);
        cx.fixups.clear();
    };
    // Taken before the first read, since that read may already alter the field.
    const nlohmann::json before = field.write(&c, pathsFromRoots());
    engine::LoadContext cx;
    read(value, cx);
    if (cx.ok()) return true;
    // A refused value may have been taken in part (a list, a reference): put the old one back.
    engine::LoadContext undo;
    read(before, undo);
    // Drops the 11 characters of "inspector: ", the file name set in read plus its separator;
    // substr throws if the message is shorter than that.
    error = cx.errors.front().substr(std::string("inspector: ").size());
    return false;
}

std::vector<engine::SceneObject*> referenceChoices(engine::World& world, const std::string& refersTo) {
    std::vector<engine::SceneObject*> out;
    const bool any = refersTo == "SceneObject" || refersTo == "Transform";
    world.forEachObject([&](engine::SceneObject& o) {
        if (any || o.GetComponent(refersTo)) out.push_back(&o);
    });
    return out;
}

}  // namespace shipyard::inspector
