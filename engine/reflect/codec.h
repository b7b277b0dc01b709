// engine/reflect/codec.h
// Codec<T>: how one field type is read from and written to a scene file. Each read checks
// the JSON it gets and reports what it expected at that JSON pointer; nothing throws.
#pragma once

#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/reflect/json_input.h"
#include "engine/reflect/load_context.h"
#include "engine/reflect/type_registry.h"

namespace engine {

// Converts field values to JSON and back, with the Codec specialization picked at compile time
// from the field's type. Vectors and maps hand each element to its own codec and extend the
// pointer `p`, so an error names the exact element. A scalar that is refused leaves the target
// unchanged; a container of the right shape is cleared first and then filled. A reference is
// emptied at once and bound later by a deferred closure that holds its address, so whatever
// contains it must stay in place until the deferred work has run.
class SceneObject;
class Transform;
class Component;

// "a number", "the string \"x\"", "an array [1,2]": what a JSON value is, for messages; at
// most 40 bytes of the value, however big it is.
std::string describeJson(const nlohmann::json& j);


template <>
struct Codec<bool> {
    static constexpr FieldKind kind = FieldKind::Value;
    static void read(const nlohmann::json& j, bool& out, LoadContext& cx, const std::string& p) {
        if (j.is_boolean()) out = j.get<bool>();
        else cx.error(p, "expected true or false, got " + describeJson(j));
    }
    static nlohmann::json write(bool v, const WriteContext&) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr FieldKind kind = FieldKind::Value;
    static void read(const nlohmann::json& j, T& out, LoadContext& cx, const std::string& p) {
        if (j.is_number_integer() || j.is_number_unsigned()) {
            // Unsigned values are compared as 64-bit unsigned, because one above the signed
            // maximum would turn negative as an int64_t: 18446744073709551615 fits a std::uint64_t
            // field and is refused for an int.
            if (j.is_number_unsigned()) {
                auto v = j.get<std::uint64_t>();
                if (v <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) { out = static_cast<T>(v); return; }
            } else {
                auto v = j.get<std::int64_t>();
                // The lower bound is tested first and `v < 0` ends the upper test early; cast to
                // unsigned, a negative would look huge. For a signed 8-bit T, -128 passes and -129
                // fails; for an unsigned T, -1 fails against a minimum of 0.
                if (v >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
                    (v < 0 || static_cast<std::uint64_t>(v) <= static_cast<std::uint64_t>(std::numeric_limits<T>::max()))) {
                    out = static_cast<T>(v);
                    return;
                }
            }
            cx.error(p, "integer out of range, got " + describeJson(j));
        } else if (j.is_number_float() && std::trunc(j.get<double>()) == j.get<double>()) {
            // A whole number written as a float; range-checked first, as the cast of an
            // out-of-range double is undefined.
            const double d = j.get<double>();
            // The upper bound is exclusive because the maximum of a 64-bit type has no exact
            // double. For std::int64_t it rounds up to 2^63, and adding 1.0 leaves it there, so
            // `<` still refuses 2^63 itself. For a 32-bit int the bound is 2147483648.0, which
            // lets 2147483647.0 through.
            if (d >= static_cast<double>(std::numeric_limits<T>::min()) &&
                d < static_cast<double>(std::numeric_limits<T>::max()) + 1.0)
                out = static_cast<T>(d);
            else
                cx.error(p, "integer out of range, got " + describeJson(j));
        } else {
            cx.error(p, "expected an integer, got " + describeJson(j));
        }
    }
    static nlohmann::json write(T v, const WriteContext&) { return v; }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static constexpr FieldKind kind = FieldKind::Value;
    static void read(const nlohmann::json& j, T& out, LoadContext& cx, const std::string& p) {
        if (!j.is_number()) {
            cx.error(p, "expected a number, got " + describeJson(j));
            return;
        }
        // 1e300 would become infinity in a float.
        const double d = j.get<double>();
        // The limit is that of T, so 1e300 is refused for a float and accepted for a double.
        if (std::abs(d) > static_cast<double>(std::numeric_limits<T>::max())) {
            cx.error(p, "number out of range, got " + describeJson(j));
            return;
        }
        out = static_cast<T>(d);
    }
    static nlohmann::json write(T v, const WriteContext&) { return v; }
};

template <>
struct Codec<std::string> {
    static constexpr FieldKind kind = FieldKind::Value;
    static void read(const nlohmann::json& j, std::string& out, LoadContext& cx, const std::string& p) {
        if (j.is_string()) out = j.get<std::string>();
        else cx.error(p, "expected a string, got " + describeJson(j));
    }
    static nlohmann::json write(const std::string& v, const WriteContext&) { return v; }
};

namespace detail {
bool readFloats(const nlohmann::json& j, float* out, int n, LoadContext& cx, const std::string& p);
// The same without a word when `j` is not an array of n numbers in a float's range: false,
// `out` left alone.
bool tryReadFloats(const nlohmann::json& j, float* out, int n);
}

template <int N>
struct Codec<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static constexpr FieldKind kind = FieldKind::Value;
    static void read(const nlohmann::json& j, V& out, LoadContext& cx, const std::string& p) {
        V v = out;
        // readFloats fills N consecutive floats from the first component of the copy, and `out`
        // changes only when all of them were good.
        if (detail::readFloats(j, &v[0], N, cx, p)) out = v;
    }
    static nlohmann::json write(const V& v, const WriteContext&) {
        nlohmann::json a = nlohmann::json::array();
        for (int i = 0; i < N; ++i) a.push_back(v[i]);
        return a;
    }
};

// Rotations are Euler degrees in files.
template <>
struct Codec<glm::quat> {
    static constexpr FieldKind kind = FieldKind::Value;
    static void read(const nlohmann::json& j, glm::quat& out, LoadContext& cx, const std::string& p);
    static nlohmann::json write(const glm::quat& q, const WriteContext& wx);
};

// Takes a number or a registered name. With no registered names, any number within the bounds
// below is accepted; with a named-only enum, the number must also belong to one of the names.
template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr FieldKind kind = FieldKind::Value;
    static void read(const nlohmann::json& j, E& out, LoadContext& cx, const std::string& p) {
        const auto* names = types().enumNames(typeid(E));
        const bool namedOnly = names && types().enumNamedOnly(typeid(E));
        using Under = std::underlying_type_t<E>;
        // The bounds are the overlap of int, which the name table uses, and the underlying type.
        // An enum over std::uint8_t takes 0 to 255; 256 would wrap to 0 in the cast, so it goes on
        // to the error instead.
        const long long lowest = std::max<long long>(INT_MIN, std::numeric_limits<Under>::min());
        const long long highest = std::min<long long>(INT_MAX, static_cast<long long>(std::numeric_limits<Under>::max()));
        if (j.is_number_integer() && j.get<long long>() >= lowest && j.get<long long>() <= highest) {
            const int number = j.get<int>();
            bool named = !namedOnly;
            // Searches only for a named-only enum. With names for 0 and 2, the number 1 is refused
            // there but accepted for an enum that isn't named-only.
            for (std::size_t i = 0; namedOnly && i < names->size(); ++i) named = named || (*names)[i].second == number;
            if (named) {
                out = static_cast<E>(number);
                return;
            }
        }
        if (j.is_string() && names) {
            for (auto& [n, v] : *names)
                if (n == j.get<std::string>()) { out = static_cast<E>(v); return; }
        }
        std::string expected = "a number";
        if (names) {
            expected = "one of";
            // For a named-only enum with Low = 0 and High = 1, the value 7 gives: expected one of
            // "Low" (0) "High" (1), by name or number, got 7. Otherwise the numbers are left out
            // and the list ends in "or a number".
            for (auto& [n, v] : *names) expected += " \"" + n + "\"" + (namedOnly ? " (" + std::to_string(v) + ")" : "");
            expected += namedOnly ? ", by name or number" : " or a number";
        }
        cx.error(p, "expected " + expected + ", got " + describeJson(j));
    }
    static nlohmann::json write(E v, const WriteContext&) {
        // The first name with a matching number wins when several share it; a value with no name
        // is written as its number.
        if (const auto* names = types().enumNames(typeid(E)))
            for (auto& [n, e] : *names)
                if (e == static_cast<int>(v)) return n;
        return static_cast<int>(v);
    }
};

template <class T>
struct Codec<std::vector<T>> {
    // Passes on the element's kind, so a vector of references counts as a Reference field.
    static constexpr FieldKind kind = Codec<T>::kind;
    static void read(const nlohmann::json& j, std::vector<T>& out, LoadContext& cx, const std::string& p) {
        if (!j.is_array()) {
            cx.error(p, "expected an array, got " + describeJson(j));
            return;
        }
        // Sized first: deferred reference fixups keep pointers into the elements.
        out.clear();
        out.resize(j.size());
        // A bad element is reported and keeps its default while the rest are still read: [1, "x",
        // 3] into a vector of int gives 1, 0, 3 and one error at index 1.
        for (std::size_t i = 0; i < j.size(); ++i) Codec<T>::read(j[i], out[i], cx, jsonPointerChild(p, i));
    }
    static nlohmann::json write(const std::vector<T>& v, const WriteContext& wx) {
        nlohmann::json a = nlohmann::json::array();
        for (auto& e : v) a.push_back(Codec<T>::write(e, wx));
        return a;
    }
};

template <class T>
struct Codec<std::map<std::string, T>> {
    static constexpr FieldKind kind = Codec<T>::kind;
    static void read(const nlohmann::json& j, std::map<std::string, T>& out, LoadContext& cx, const std::string& p) {
        if (!j.is_object()) {
            cx.error(p, "expected an object of names to values, got " + describeJson(j));
            return;
        }
        out.clear();
        // `out[k]` makes the entry before its value is read, so a refused value still leaves a
        // default under that key. Map entries don't move when others are added, which keeps the
        // addresses held by deferred references valid.
        for (auto& [k, v] : j.items()) Codec<T>::read(v, out[k], cx, jsonPointerChild(p, k));
    }
    static nlohmann::json write(const std::map<std::string, T>& m, const WriteContext& wx) {
        nlohmann::json o = nlohmann::json::object();
        for (auto& [k, v] : m) o[k] = Codec<T>::write(v, wx);
        return o;
    }
};

namespace detail {
// Resolves `path` for a Ref field after every object of the file exists.
void deferObjectRef(const nlohmann::json& j, LoadContext& cx, const std::string& p,
                    std::function<bool(SceneObject&)> bind, const std::string& needs);
nlohmann::json writeObjectRef(const SceneObject* o, const WriteContext& wx);
SceneObject* ownerOf(Object* o);
}  // namespace detail

template <class T>
struct Codec<Ref<T>> {
    static constexpr FieldKind kind = FieldKind::Reference;
    static void read(const nlohmann::json& j, Ref<T>& out, LoadContext& cx, const std::string& p) {
        // Emptied before any check, so null, JSON of the wrong type or a path that resolves to
        // nothing leaves no old target behind.
        out.reset();
        Ref<T>* slot = &out;
        std::string needs;
        // The name goes into the "has no ... component" message. The binds for SceneObject and
        // Transform return true for any object, so they can't reach that message and the name
        // stays empty.
        if constexpr (!std::is_same_v<T, SceneObject> && !std::is_same_v<T, Transform>) needs = typeOf<T>().name;
        detail::deferObjectRef(j, cx, p, [slot](SceneObject& o) {
            if constexpr (std::is_same_v<T, SceneObject>) { *slot = &o; return true; }
            else if constexpr (std::is_same_v<T, Transform>) { *slot = &o.transform(); return true; }
            else { T* c = o.template GetComponent<T>(); *slot = c; return c != nullptr; }
        }, needs);
    }
    // Writes the path of the owning object even when the reference is to a component; on reading,
    // T tells which component to take from that object.
    static nlohmann::json write(const Ref<T>& r, const WriteContext& wx) { return detail::writeObjectRef(detail::ownerOf(r.get()), wx); }
};

// Records (a mission task, an ad sequence): plain structs with a static reflect.
namespace detail {
void readRecord(const TypeInfo& type, void* obj, const nlohmann::json& j, LoadContext& cx, const std::string& p);
nlohmann::json writeRecord(const TypeInfo& type, const void* obj, const WriteContext& wx);
}  // namespace detail

// Matches a class with a static `reflect` that accepts a Reflect<T>. Types derived from Component
// are kept out, so they can't be embedded by value as records.
template <class T>
struct Codec<T, std::enable_if_t<std::is_class_v<T> && !std::is_base_of_v<Component, T> &&
                                 requires(Reflect<T>& r) { T::reflect(r); }>> {
    static constexpr FieldKind kind = FieldKind::Value;
    static void read(const nlohmann::json& j, T& out, LoadContext& cx, const std::string& p) {
        detail::readRecord(typeOf<T>(), &out, j, cx, p);
    }
    static nlohmann::json write(const T& v, const WriteContext& wx) { return detail::writeRecord(typeOf<T>(), &v, wx); }
};

}  // namespace engine
