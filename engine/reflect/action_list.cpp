// engine/reflect/action_list.cpp
#include "engine/reflect/action_list.h"

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// An action list may also switch its target object on or off.
constexpr std::string_view kObjectType = "SceneObject";

}  // namespace

namespace detail {

// Lives here because the header only forward-declares Component, so its AddListener template
// cannot call a member of it.
Handle handleOf(const Component& c) { return c.handle(); }

// Looks the owner up by handle when the error happens, since the component may have been destroyed
// after the listener was added. A live owner goes through World::reportException. Otherwise the
// line is built here: op "Ring" gives "action list listener Ring: no bell", an empty op gives
// "action list listener: boom".
void reportListenerError(Handle owner, const std::string& op, std::exception_ptr e) {
    if (auto* c = static_cast<Component*>(Object::resolve(owner))) {
        World::reportException(c, op, e);
        return;
    }
    // Kept as it is when the thrown value is not a std::exception. Rethrowing is the way to get at
    // the type behind an exception_ptr.
    std::string what = "unknown exception";
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
    }
    log().error("action list listener" + (op.empty() ? std::string() : " " + op) + ": " + what);
}

// The target, component and operation are looked up anew on each call, so anything removed since
// loading is noticed here. Each failure logs and returns, which lets Event::Invoke go on to the
// next entry.
void invokePersistent(const PersistentCall& call, const Arg* dynamicArg) {
    SceneObject* target = call.target.get();
    std::string where = call.component + "." + call.op;
    if (!target) {
        log().error("action list: " + where + ": the target object is missing or destroyed");
        return;
    }
    // A dynamic entry holds only the kind in its own arg, so the value must come from the event.
    // An entry without an argument on a one-value event is not dynamic and keeps its own arg.
    const Arg& arg = call.dynamic && dynamicArg ? *dynamicArg : call.arg;
    // Handled before the component lookup because the object itself is not one of its components.
    if (call.component == kObjectType) {
        if (call.op == "SetActive") target->SetActive(arg.b);
        return;
    }
    Component* c = target->GetComponent(call.component);
    if (!c) {
        log().error("action list: " + where + ": " + target->path() + " has no " + call.component);
        return;
    }
    // The argument's kind picks the overload, so the kind stored while reading must be the one the
    // operation was found with.
    const OpInfo* op = c->type().op(call.op, arg.kind);
    if (!op) {
        log().error("action list: " + where + ": no such operation taking " + argKindName(arg.kind));
        return;
    }
    World::guarded(c, call.op, [&] { op->call(c, arg); });
}

// Works in two steps: entries are checked and filled now, while object paths are queued with
// deferObjectRef and resolved later. A bad entry is reported and skipped without stopping the
// others. If the value is no array, the old list stays untouched.
void readPersistentCalls(const nlohmann::json& j, std::vector<PersistentCall>& out, LoadContext& cx,
                         const std::string& p, ArgKind dynamicKind) {
    if (!j.is_array()) {
        cx.error(p, "expected an array of {target, component, op, arg} entries, got " + describeJson(j));
        return;
    }
    out.clear();
    // The full size is set before any entry is filled, because the deferred callbacks keep
    // pointers to elements. Growing or clearing the vector before they have run would leave those
    // pointers dangling. A rejected entry keeps its place in the list, so indexes match the JSON.
    out.resize(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
        const auto& e = j[i];
        std::string ep = jsonPointerChild(p, i);
        if (!e.is_object()) {
            cx.error(ep, "expected an object {target, component, op, arg}, got " + describeJson(e));
            continue;
        }
        // Collects all key problems of the entry before giving up on it: an unknown key and a
        // missing "op" give two errors.
        bool ok = true;
        for (auto& [k, v] : e.items())
            if (k != "target" && k != "component" && k != "op" && k != "arg") {
                cx.error(jsonPointerChild(ep, k), "unknown key \"" + k + "\" (expected target, component, op, arg)");
                ok = false;
            }
        for (const char* key : {"target", "component", "op"})
            if (!e.contains(key) || !e[key].is_string()) {
                cx.error(jsonPointerChild(ep, key), std::string("expected a string \"") + key + "\"");
                ok = false;
            }
        if (!ok) continue;
        PersistentCall& call = out[i];
        call.component = e["component"].get<std::string>();
        call.op = e["op"].get<std::string>();
        bool isObject = call.component == kObjectType;
        const TypeInfo* type = types().find(call.component);
        if (!isObject && (!type || !type->isComponent)) {
            cx.error(jsonPointerChild(ep, "component"), "unknown component type \"" + call.component + "\"");
            continue;
        }
        // Which overload: the fixed argument's JSON type decides; none means the event's value.
        ArgKind kind = ArgKind::None;
        const nlohmann::json* arg = e.contains("arg") ? &e["arg"] : nullptr;
        // Tells whether the operation has an overload for a kind. It may use `type` without a
        // check because the test above has turned away a null one unless the entry names the
        // object itself.
        auto has = [&](ArgKind k) {
            return isObject ? (call.op == "SetActive" && k == ArgKind::Bool) : type->op(call.op, k) != nullptr;
        };
        // An overload without argument wins over the event's value. For an Event<float>, Hit() is
        // called plainly, Scale(float) becomes dynamic, and Say(string) is an error.
        if (!arg) {
            if (has(ArgKind::None)) {
                kind = ArgKind::None;
            } else if (dynamicKind != ArgKind::None && has(dynamicKind)) {
                kind = dynamicKind;
                call.dynamic = true;
            } else {
                cx.error(jsonPointerChild(ep, "op"), "no operation " + call.component + "." + call.op +
                                                         " taking no argument (does it need an \"arg\"?)");
                continue;
            }
        } else if (arg->is_boolean()) kind = ArgKind::Bool;
        else if (arg->is_number_integer()) kind = has(ArgKind::Int) || !has(ArgKind::Float) ? ArgKind::Int : ArgKind::Float;
        else if (arg->is_number()) kind = ArgKind::Float;
        else if (arg->is_string()) kind = has(ArgKind::Object) ? ArgKind::Object : ArgKind::String;
        else {
            cx.error(jsonPointerChild(ep, "arg"), "expected a number, string or bool argument, got " + describeJson(*arg));
            continue;
        }
        // Catches kinds set from the JSON type alone. An integer becomes Float only when there is
        // a Float overload and no Int one: 2 suits Scale(float), while 3 stays Int for Add(int). A
        // string is taken as an object path if an Object overload exists.
        if (!has(kind)) {
            cx.error(jsonPointerChild(ep, "op"),
                     "no operation " + call.component + "." + call.op + " taking " + argKindName(kind));
            continue;
        }
        if (arg && !call.dynamic) {
            switch (kind) {
                case ArgKind::Bool: call.arg = Arg::of(arg->get<bool>()); break;
                case ArgKind::Int: call.arg = Arg::of(arg->get<int>()); break;
                case ArgKind::Float: call.arg = Arg::of(arg->get<float>()); break;
                case ArgKind::String: call.arg = Arg::of(arg->get<std::string>()); break;
                case ArgKind::Object: {
                    // The kind is set at once and the handle is filled in when the path is
                    // resolved.
                    call.arg.kind = ArgKind::Object;
                    Arg* slot = &call.arg;
                    deferObjectRef(*arg, cx, jsonPointerChild(ep, "arg"), [slot](SceneObject& o) {
                        slot->object = o.handle();
                        return true;
                    }, "");
                    break;
                }
                case ArgKind::None: break;
            }
        } else if (call.dynamic) {
            // Only the kind is known now; Invoke supplies the value.
            call.arg.kind = kind;
        }
        // The callback reads the component name through the slot when it runs, and returns false
        // if the object found lacks that component. An entry for the object itself needs no such
        // check.
        PersistentCall* slot = &call;
        deferObjectRef(e["target"], cx, jsonPointerChild(ep, "target"), [slot, isObject](SceneObject& o) {
            slot->target = &o;
            return isObject || o.GetComponent(slot->component) != nullptr;
        }, call.component);
    }
}

// The reverse of readPersistentCalls. Dynamic entries and those of kind None get no "arg", and
// reading them again makes the same choice between the two. Numbers follow the stored kind, so a 2
// read for a Float operation is written as 2.0.
nlohmann::json writePersistentCalls(const std::vector<PersistentCall>& calls, const WriteContext& wx) {
    nlohmann::json a = nlohmann::json::array();
    for (auto& c : calls) {
        nlohmann::json e;
        e["target"] = writeObjectRef(c.target.get(), wx);
        e["component"] = c.component;
        e["op"] = c.op;
        if (!c.dynamic) {
            switch (c.arg.kind) {
                case ArgKind::Bool: e["arg"] = c.arg.b; break;
                case ArgKind::Int: e["arg"] = c.arg.i; break;
                case ArgKind::Float: e["arg"] = c.arg.f; break;
                case ArgKind::String: e["arg"] = c.arg.s; break;
                case ArgKind::Object:
                    // The handle is resolved at the time of writing, so the reference follows the
                    // object's present state and not the path first read.
                    e["arg"] = writeObjectRef(static_cast<SceneObject*>(Object::resolve(c.arg.object)), wx);
                    break;
                case ArgKind::None: break;
            }
        }
        a.push_back(std::move(e));
    }
    return a;
}

}  // namespace detail
}  // namespace engine
