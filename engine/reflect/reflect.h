// engine/reflect/reflect.h
// Reflect<T>: the registration builder a type's `static void reflect(Reflect<T>&)` gets.
//   r.field("count", &MissionAI::count).op("MissionDone", &MissionAI::MissionDone);
// Overloads with the same name are told apart by their argument kind:
//   r.op<float>("LevelComplete", &GameManager::LevelComplete).op("LevelComplete", &GameManager::LevelComplete);
#pragma once

#include <concepts>
#include <typeindex>
#include <vector>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/reflect/codec.h"
#include "engine/reflect/type_registry.h"

namespace engine {

class Component;
class SceneObject;

namespace detail {

template <class A>
constexpr ArgKind argKindOf() {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return ArgKind::Int;
    else if constexpr (std::is_floating_point_v<D>) return ArgKind::Float;
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return ArgKind::String;
    else if constexpr (std::is_pointer_v<D>) return ArgKind::Object;
    else static_assert(sizeof(D) == 0, "operation arguments are int, float, string, bool or an object pointer");
}

// The object named by an Arg, as the pointer type the operation takes (nullptr when the
// object is gone or lacks that component).
template <class P>
P objectArg(const Arg& a);

template <class A>
decltype(auto) argValue(const Arg& a) {
    using D = std::remove_cvref_t<A>;
    if constexpr (std::is_same_v<D, bool>) return a.b;
    else if constexpr (std::is_enum_v<D>) return static_cast<D>(a.i);
    else if constexpr (std::is_integral_v<D>) return static_cast<D>(a.i);
    else if constexpr (std::is_floating_point_v<D>) return static_cast<D>(a.f);
    else if constexpr (std::is_same_v<D, std::string> || std::is_same_v<D, std::string_view>) return D(a.s);
    else return objectArg<D>(a);
}

template <class T>
concept HasReflect = requires(Reflect<T>& r) { T::reflect(r); };

// What a Ref<T> field, or a list of them, refers to: typeid(T); void for other fields.
template <class M>
struct RefersTo {
    static std::type_index get() { return typeid(void); }
};
template <class T>
struct RefersTo<Ref<T>> {
    static std::type_index get() { return typeid(T); }
};
template <class T>
struct RefersTo<std::vector<T>> {
    static std::type_index get() { return RefersTo<T>::get(); }
};

template <class M>
struct IsVector : std::false_type {};
template <class E, class A>
struct IsVector<std::vector<E, A>> : std::true_type {};

// Where `address` lies in `m`: "" for m itself, "[i]..." inside element i of a list; nullopt
// when outside.
template <class M>
std::optional<std::string> locateIn(const M& m, const void* address) {
    const auto* p = static_cast<const char*>(address);
    const auto* begin = reinterpret_cast<const char*>(&m);
    if (p >= begin && p < begin + sizeof(M)) return std::string();
    if constexpr (IsVector<M>::value) {
        for (std::size_t i = 0; i < m.size(); ++i)
            if (auto inner = locateIn(m[i], address)) return "[" + std::to_string(i) + "]" + *inner;
    }
    return std::nullopt;
}

}  // namespace detail

template <class T>
class Reflect {
public:
    explicit Reflect(TypeInfo& info) : info_(info) {}

    template <class M>
    Reflect& field(std::string name, M T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.kind = Codec<M>::kind;
        f.valueType = typeid(M);
        f.refersTo = detail::RefersTo<M>::get();
        f.read = [member](void* obj, const nlohmann::json& j, LoadContext& cx, const std::string& ptr) {
            Codec<M>::read(j, static_cast<T*>(obj)->*member, cx, ptr);
        };
        f.write = [member](const void* obj, const WriteContext& wx) {
            return Codec<M>::write(static_cast<const T*>(obj)->*member, wx);
        };
        f.locate = [member, name = f.name](const void* obj, const void* address) {
            auto at = detail::locateIn(static_cast<const T*>(obj)->*member, address);
            return at ? name + *at : std::string();
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field kept in files but not listed for level designers.
    template <class M>
    Reflect& hiddenField(std::string name, M T::*member) {
        field(std::move(name), member);
        info_.fields.back().hidden = true;
        return *this;
    }

    // The calls below are not checked by UBSan's vptr check: through a member of a second
    // base (op("Enter", &Ledger::Enter) on a type that also derives from Ledger) the call's
    // adjusted `this` is the base, which GCC's check then takes for a T of the wrong type.
    template <class R>
    Reflect& op(std::string name, R (T::*fn)()) {
        using Fn = decltype(fn);
        info_.ops.push_back({std::move(name), ArgKind::None, OpCall::of(fn, [](const void* f, void* obj, const Arg&)
                                                                                 __attribute__((no_sanitize("vptr"))) {
                                 (static_cast<T*>(obj)->*OpCall::member<Fn>(f))();
                             })});
        return *this;
    }
    // Not a template, so that it wins the tie when the name also has overloads with an
    // argument: op("LevelComplete", &GameManager::LevelComplete) picks LevelComplete().
    Reflect& op(std::string name, void (T::*fn)()) { return op<void>(std::move(name), fn); }

    template <class A, class R>
    Reflect& op(std::string name, R (T::*fn)(A)) {
        using Fn = decltype(fn);
        info_.ops.push_back({std::move(name), detail::argKindOf<A>(), OpCall::of(fn, [](const void* f, void* obj, const Arg& a)
                                                                                        __attribute__((no_sanitize("vptr"))) {
                                 (static_cast<T*>(obj)->*OpCall::member<Fn>(f))(detail::argValue<A>(a));
                             })});
        return *this;
    }

    TypeInfo& info() { return info_; }

private:
    TypeInfo& info_;
};

template <class T>
const TypeInfo& typeOf() {
    static const TypeInfo* info = [] {
        if (const TypeInfo* known = types().find(std::type_index(typeid(T)))) return known;
        TypeInfo& t = types().add(typeid(T), shortTypeName(typeid(T)));
        if constexpr (std::is_base_of_v<Component, T>) {
            t.isComponent = true;
            if constexpr (std::is_default_constructible_v<T>) t.create = [] { return std::unique_ptr<Component>(new T()); };
        } else if constexpr (std::is_default_constructible_v<T>) {
            t.createRecord = [] { return std::static_pointer_cast<void>(std::make_shared<T>()); };
        }
        if constexpr (detail::HasReflect<T>) {
            Reflect<T> r(t);
            T::reflect(r);
        }
        return static_cast<const TypeInfo*>(&t);
    }();
    return *info;
}

// Registers T under its C++ name (or `name`), so scenes can create it by name before any
// code has touched the type.
template <class T>
const TypeInfo& registerType() {
    return typeOf<T>();
}

}  // namespace engine

#include "engine/reflect/object_arg.h"
