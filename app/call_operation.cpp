// app/call_operation.cpp
#include "app/call_operation.h"

#include "engine/core/component.h"
#include "engine/reflect/type_registry.h"

namespace shipyard {

// Resolves a call in stages: the object by path, the component by type name, the overload by the
// kind of the JSON value, and only then runs it. A stage that fails writes `error` and returns
// false before the operation starts. On success `error` keeps whatever the caller had in it.
bool callOperation(engine::World& world, const std::string& path, const std::string& type, const std::string& op,
                   const std::optional<nlohmann::json>& arg, std::string& error) {
    engine::SceneObject* o = world.Find(path);
    if (!o) {
        error = "call: no object at \"" + path + "\"";
        return false;
    }
    // As in an action list, the object itself takes SetActive(bool).
    if (type == "SceneObject") {
        if (op != "SetActive" || !arg || !arg->is_boolean()) {
            error = "call: SceneObject has one operation, SetActive taking true or false";
            return false;
        }
        o->SetActive(arg->get<bool>());
        return true;
    }
    engine::Component* comp = o->GetComponent(type);
    if (!comp) {
        error = "call: " + path + " has no " + type + " component";
        return false;
    }
    const engine::TypeInfo& info = comp->type();
    engine::Arg value;
    const engine::OpInfo* chosen = nullptr;
    if (!arg) {
        chosen = info.op(op, engine::ArgKind::None);
    } else if (arg->is_boolean()) {
        value = engine::Arg::of(arg->get<bool>());
        chosen = info.op(op, engine::ArgKind::Bool);
    } else if (arg->is_number()) {
        // With the argument 5 the int overload is tried first, and if there is none the float one
        // gets 5.0. With 5.5 the int overload is not even looked up, so the fraction is never cut
        // off.
        if (arg->is_number_integer() && (chosen = info.op(op, engine::ArgKind::Int))) value = engine::Arg::of(arg->get<int>());
        else if ((chosen = info.op(op, engine::ArgKind::Float))) value = engine::Arg::of(arg->get<float>());
    } else if (arg->is_string()) {
        if ((chosen = info.op(op, engine::ArgKind::String))) {
            value = engine::Arg::of(arg->get<std::string>());
        } else if ((chosen = info.op(op, engine::ArgKind::Object))) {
            engine::SceneObject* target = world.Find(arg->get<std::string>());
            if (!target) {
                error = "call: no object at \"" + arg->get<std::string>() + "\"";
                return false;
            }
            value = engine::Arg::ofObject(target->handle());
        }
    }
    // An array, a JSON object or an explicit null matches no branch above and ends here as well. A
    // null is not the same as no argument: it does not select the overload without arguments.
    if (!chosen) {
        error = "call: " + type + " has no operation " + op + (arg ? " taking " + arg->dump() : " without arguments");
        return false;
    }
    engine::World::guarded(comp, op, [&] { chosen->call(comp, value); });
    return true;
}

}  // namespace shipyard
