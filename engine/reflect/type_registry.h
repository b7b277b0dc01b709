// engine/reflect/type_registry.h
// The component type registry: each type once, with its name, factory, fields and bindable
// operations. The scene loader, action lists, schedules by name, the script's `call` and
// the world dump all go through it.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/reflect/arg.h"
#include "engine/reflect/load_context.h"

namespace engine {

class Component;

enum class FieldKind { Value, Reference, ActionList };

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Value;
    bool hidden = false;   // kept in files, not offered to level designers in docs
    // The member's C++ type (an enumeration's names are registered under it), and for an
    // object reference (or a list of them) the type it refers to; for editors.
    std::type_index valueType = typeid(void);
    std::type_index refersTo = typeid(void);
    std::function<void(void* obj, const nlohmann::json& value, LoadContext& cx, const std::string& pointer)> read;
    std::function<nlohmann::json(const void* obj, const WriteContext& wx)> write;
    // The field's name when `address` lies inside this field of `obj` ("levels[2]" inside an
    // element of a list), else "": how an error names the reference that was not set.
    std::function<std::string(const void* obj, const void* address)> locate;
};

// How an operation runs: a plain function made for the member function's type, given the
// member function itself, kept here beside it. A schedule fires through this, so a call is one
// indirect call and the member function's; a std::function would add its own empty check and
// pass the object through memory.
class OpCall {
public:
    // `fn` is the member function's bytes, as `of` stored them.
    using Run = void (*)(const void* fn, void* obj, const Arg& arg);

    OpCall() = default;
    template <class Member>
    static OpCall of(Member fn, Run run) {
        static_assert(sizeof(Member) <= sizeof(fn_), "a member function pointer is two words");
        OpCall c;
        c.run_ = run;
        std::memcpy(c.fn_, &fn, sizeof fn);
        return c;
    }
    // The member function `of` stored, as its own type again.
    template <class Member>
    static Member member(const void* fn) {
        Member m;
        std::memcpy(&m, fn, sizeof m);
        return m;
    }

    void operator()(void* obj, const Arg& arg) const { run_(fn_, obj, arg); }

private:
    Run run_ = nullptr;
    alignas(void*) unsigned char fn_[2 * sizeof(void*)] = {};
};

struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    OpCall call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    bool isComponent = false;
    std::function<std::unique_ptr<Component>()> create;   // components only
    std::function<std::shared_ptr<void>()> createRecord;  // records only, for defaults
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;

    const FieldInfo* field(std::string_view name) const;
    const OpInfo* op(std::string_view name, ArgKind arg) const;
    std::vector<const OpInfo*> ops_named(std::string_view name) const;
    // Every field's value on a default-constructed instance, as written to files.
    const nlohmann::json& defaults() const;

private:
    mutable nlohmann::json defaults_;
    mutable bool defaultsReady_ = false;
};

class TypeRegistry {
public:
    TypeInfo& add(std::type_index type, std::string name);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    std::vector<const TypeInfo*> all() const;

    // Enumerations are read by name or by number. With `namedOnly` a number must be one of
    // the named values (an enumeration whose other numbers mean nothing); without it any
    // number is kept (where the component gives other numbers a meaning).
    void defineEnum(std::type_index type, std::vector<std::pair<std::string, int>> names, bool namedOnly = false);
    const std::vector<std::pair<std::string, int>>* enumNames(std::type_index type) const;
    bool enumNamedOnly(std::type_index type) const;

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::vector<std::unique_ptr<TypeInfo>> unnamed_;   // later types whose name was taken
    std::map<std::type_index, TypeInfo*> byType_;
    std::map<std::type_index, std::vector<std::pair<std::string, int>>> enums_;
    std::map<std::type_index, bool> namedOnly_;
};

TypeRegistry& types();

// "engine::MissionAI" -> "MissionAI": the registered name of a C++ type.
std::string shortTypeName(const std::type_info& t);

template <class T>
class Reflect;

// How a field type is read from and written to files (codec.h).
template <class T, class Enable = void>
struct Codec;

// The TypeInfo of T, registered on first use (with T::reflect when T has one).
template <class T>
const TypeInfo& typeOf();

template <class E>
void defineEnum(std::vector<std::pair<std::string, E>> names, bool namedOnly = false) {
    std::vector<std::pair<std::string, int>> v;
    for (auto& [n, e] : names) v.emplace_back(n, static_cast<int>(e));
    types().defineEnum(typeid(E), std::move(v), namedOnly);
}

}  // namespace engine

#include "engine/reflect/reflect.h"
