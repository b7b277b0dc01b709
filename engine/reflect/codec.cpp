// engine/reflect/codec.cpp
#include "engine/reflect/codec.h"

#include "engine/core/component.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"

namespace engine {

// Does the parts of the codecs that need no template: checks and copies arrays of floats, queues
// object references, walks a record's fields, and words the error messages. A refused value is
// reported through the LoadContext at pointer `p` and the call returns normally, so one load can
// gather several errors. References take two steps: the JSON's shape is checked at once, while the
// path is looked up only when the queued closure runs. Rotations go through the three-float reader
// as Euler angles.
std::string describeJson(const nlohmann::json& j) {
    const std::string v = shortJson(j, 40);
    switch (j.type()) {
        case nlohmann::json::value_t::null: return "null";
        case nlohmann::json::value_t::boolean: return v;
        case nlohmann::json::value_t::string: return "the string " + v;
        case nlohmann::json::value_t::array: return "an array " + v;
        case nlohmann::json::value_t::object: return "an object " + v;
        default: return v;
    }
}


namespace detail {

namespace {

bool isFloats(const nlohmann::json& j, int n) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) return false;
    for (auto& e : j)
        if (!e.is_number()) return false;
    return true;
}

// 1e300 would become infinity in a float.
bool inFloatRange(const nlohmann::json& e) {
    return std::abs(e.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
}

}  // namespace

// Both checks cover the whole array before the first write, so a refusal leaves `out` as it was:
// [1, 2, 1e300] with n = 3 has the right shape, fails the range check and copies nothing.
bool tryReadFloats(const nlohmann::json& j, float* out, int n) {
    if (!isFloats(j, n)) return false;
    for (auto& e : j)
        if (!inFloatRange(e)) return false;
    for (int i = 0; i < n; ++i) out[i] = j[static_cast<std::size_t>(i)].get<float>();
    return true;
}

bool readFloats(const nlohmann::json& j, float* out, int n, LoadContext& cx, const std::string& p) {
    if (tryReadFloats(j, out, n)) return true;
    if (!isFloats(j, n)) {
        cx.error(p, "expected an array of " + std::to_string(n) + " numbers, got " + describeJson(j));
        return false;
    }
    // The shape is right, so some element is out of range. Only the first is reported, at its own
    // pointer: [1, 1e300, 2] at /pos gives an error at /pos/1.
    for (std::size_t i = 0; i < static_cast<std::size_t>(n); ++i)
        if (!inFloatRange(j[i])) {
            cx.error(jsonPointerChild(p, i), "number out of range, got " + describeJson(j[i]));
            break;
        }
    return false;
}

void deferObjectRef(const nlohmann::json& j, LoadContext& cx, const std::string& p,
                    std::function<bool(SceneObject&)> bind, const std::string& needs) {
    // Null binds nothing; Codec<Ref<T>> has already emptied the reference, so it stays empty.
    if (j.is_null()) return;
    if (!j.is_string()) {
        cx.error(p, "expected an object path or null, got " + describeJson(j));
        return;
    }
    std::string path = j.get<std::string>();
    // The closure keeps its own copies of the path, pointer and `needs`, as the references passed
    // in may be gone when it runs.
    cx.defer([path, p, bind = std::move(bind), needs](LoadContext& cx) {
        SceneObject* o = cx.resolve ? cx.resolve(path) : nullptr;
        if (!o) cx.error(p, "no object at path \"" + path + "\"");
        else if (!bind(*o)) cx.error(p, "object \"" + path + "\" has no " + needs + " component");
    });
}

nlohmann::json writeObjectRef(const SceneObject* o, const WriteContext& wx) {
    if (!o) return nullptr;
    return wx.pathOf ? wx.pathOf(o) : o->path();
}

SceneObject* ownerOf(Object* o) {
    if (!o) return nullptr;
    if (auto* so = dynamic_cast<SceneObject*>(o)) return so;
    if (auto* t = dynamic_cast<Transform*>(o)) return &t->gameObject();
    if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    return nullptr;
}

void readRecord(const TypeInfo& type, void* obj, const nlohmann::json& j, LoadContext& cx, const std::string& p) {
    if (!j.is_object()) {
        cx.error(p, "expected an object with the fields of " + type.name + ", got " + describeJson(j));
        return;
    }
    // Driven by the JSON, not by the type: a field the file leaves out keeps its present value,
    // and an unknown one is reported without stopping the rest.
    for (auto& [k, v] : j.items()) {
        const FieldInfo* f = type.field(k);
        if (!f) {
            cx.error(jsonPointerChild(p, k), "unknown field \"" + k + "\" of " + type.name);
            continue;
        }
        f->read(obj, v, cx, jsonPointerChild(p, k));
    }
}

nlohmann::json writeRecord(const TypeInfo& type, const void* obj, const WriteContext& wx) {
    nlohmann::json o = nlohmann::json::object();
    for (auto& f : type.fields) o[f.name] = f.write(obj, wx);
    return o;
}

}  // namespace detail

void Codec<glm::quat>::read(const nlohmann::json& j, glm::quat& out, LoadContext& cx, const std::string& p) {
    glm::vec3 e{0};
    if (detail::readFloats(j, &e[0], 3, cx, p)) out = Transform::fromEuler(e);
}

nlohmann::json Codec<glm::quat>::write(const glm::quat& q, const WriteContext& wx) {
    return Codec<glm::vec3>::write(Transform::toEuler(q), wx);
}

}  // namespace engine
