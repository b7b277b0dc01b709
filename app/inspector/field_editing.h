// app/inspector/field_editing.h
// What the inspector shows of a component and how it changes it: every reflected field with
// the widget that suits it, read and written as a scene file holds it, so a value set here
// is checked exactly as the loader checks it.
#pragma once

#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/reflect/type_registry.h"

namespace shipyard::inspector {

enum class Widget {
    Bool,
    Integer,
    Number,
    Text,
    Colour,       // r, g, b, a in 0..1
    Vector,       // 2, 3 or 4 numbers
    Enum,         // one of `choices`
    Reference,    // an object of the hierarchy carrying `refersTo`, or none
    Json,         // anything else (lists, records, action lists, asset paths) as its JSON text
};

struct FieldView {
    const engine::FieldInfo* field = nullptr;
    Widget widget = Widget::Json;
    nlohmann::json value;               // as a scene file writes it; references as paths
    std::vector<std::string> choices;   // Enum: the names
    std::string refersTo;               // Reference: "SceneObject", "Transform" or a component type
};

// The component's fields in their registered order, hidden ones included.
std::vector<FieldView> fieldViews(const engine::Component& c);

// Sets a field from `value` as a scene file would give it (an object reference as its path
// from the scene roots, "/Canvas/Play"). A value the field refuses changes nothing and leaves
// the loader's message in `error`.
bool setField(engine::World& world, engine::Component& c, const engine::FieldInfo& field, const nlohmann::json& value,
              std::string& error);

// The objects a reference field may point at: those carrying `refersTo` (any object for a
// SceneObject or Transform reference), in hierarchy order.
std::vector<engine::SceneObject*> referenceChoices(engine::World& world, const std::string& refersTo);

}  // namespace shipyard::inspector
