// engine/reflect/type_registry.cpp
#include "engine/reflect/type_registry.h"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/component.h"
#include "engine/log/log.h"

namespace engine {
namespace {

// Names of fields and operations are short: compared in place, without a library call.
bool sameName(const std::string& a, std::string_view b) {
    // Sizes must match first, which also keeps a[i] within range in the loop.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < b.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

std::string demangle(const char* mangled) {
    int status = 0;
    // The demangler allocates its result with malloc, so it is released with free and not delete;
    // on failure it is null, which free accepts.
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = (status == 0 && d) ? d : mangled;
    std::free(d);
    return name;
}

}  // namespace

// Returns a pointer into the fields vector, so registering another field afterwards may invalidate
// it. An unknown name gives null.
const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (sameName(f.name, n)) return &f;
    return nullptr;
}

// Name and argument kind must both match, which keeps overloads apart; among equal entries the
// first registered wins.
const OpInfo* TypeInfo::op(std::string_view n, ArgKind arg) const {
    for (auto& o : ops)
        if (o.arg == arg && sameName(o.name, n)) return &o;
    return nullptr;
}

std::vector<const OpInfo*> TypeInfo::ops_named(std::string_view n) const {
    std::vector<const OpInfo*> out;
    for (auto& o : ops)
        if (o.name == n) out.push_back(&o);
    return out;
}

const nlohmann::json& TypeInfo::defaults() const {
    if (!defaultsReady_) {
        // Built on first use and then kept, so fields registered after that do not appear in it.
        defaultsReady_ = true;
        defaults_ = nlohmann::json::object();
        // A fresh instance belongs to no scene, so there is no real path to give.
        WriteContext wx{[](const SceneObject*) { return std::string(); }};
        if (create) {
            auto c = create();
            for (auto& f : fields) defaults_[f.name] = f.write(c.get(), wx);
        } else if (createRecord) {
            auto r = createRecord();
            for (auto& f : fields) defaults_[f.name] = f.write(r.get(), wx);
        }
    }
    return defaults_;
}

// Adding a known type again returns its existing entry and ignores the new name.
TypeInfo& TypeRegistry::add(std::type_index type, std::string name) {
    if (auto it = byType_.find(type); it != byType_.end()) return *it->second;
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = type;
    TypeInfo* raw = info.get();
    // This map only points at the entry. Ownership goes to byName_ or unnamed_ below, and the heap
    // address stays the same when the pointer moves.
    byType_[type] = raw;
    if (auto taken = byName_.find(name); taken != byName_.end()) {
        // The first keeps the name: components and scenes may already hold it.
        log().error("types: \"" + name + "\" names both " + demangle(taken->second->type.name()) + " and " +
                    demangle(type.name()) + "; scenes and scripts get the first");
        // Keeps the entry alive for lookup by type; find by name and all() do not see it.
        unnamed_.push_back(std::move(info));
    } else {
        byName_[name] = std::move(info);
    }
    return *raw;
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::all() const {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : byName_) out.push_back(t.get());
    return out;
}

void TypeRegistry::defineEnum(std::type_index type, std::vector<std::pair<std::string, int>> names, bool namedOnly) {
    // A second definition for the same enum replaces the first.
    enums_[type] = std::move(names);
    namedOnly_[type] = namedOnly;
}

bool TypeRegistry::enumNamedOnly(std::type_index type) const {
    auto it = namedOnly_.find(type);
    return it != namedOnly_.end() && it->second;
}

const std::vector<std::pair<std::string, int>>* TypeRegistry::enumNames(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
}

// Created on first call, so code running during static initialisation can already register types.
TypeRegistry& types() {
    static TypeRegistry r;
    return r;
}

std::string shortTypeName(const std::type_info& t) {
    std::string name = demangle(t.name());
    // Drop namespaces, keep template arguments out of the picture.
    auto angle = name.find('<');
    // Searches backwards from the first '<', so qualifiers inside template arguments are left
    // alone: a::Holder<a::Hoist> becomes Holder<a::Hoist>.
    auto cut = name.rfind("::", angle == std::string::npos ? std::string::npos : angle);
    if (cut != std::string::npos) name = name.substr(cut + 2);
    return name;
}

const char* argKindName(ArgKind kind) {
    switch (kind) {
        case ArgKind::None: return "no argument";
        case ArgKind::Int: return "an int";
        case ArgKind::Float: return "a float";
        case ArgKind::String: return "a string";
        case ArgKind::Bool: return "a bool";
        case ArgKind::Object: return "an object path";
    }
    // Reached only for a value outside the enum.
    return "?";
}

}  // namespace engine
