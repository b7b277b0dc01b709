// engine/anim/animator.cpp
#include "engine/anim/animator.h"

#include <algorithm>

#include <nlohmann/json.hpp>

namespace engine {

// Values live in a map that gains an entry only when SetBool is called, so an absent name reads as
// false. Neither SetBool nor GetBool consults the listed parameters; the dump does, merging both
// sets of names and reporting those set but not listed.
void Animator::SetBool(std::string_view name, bool value) {
    auto it = values_.find(name);
    if (it == values_.end()) values_.emplace(std::string(name), value);
    else it->second = value;
}

bool Animator::GetBool(std::string_view name) const {
    auto it = values_.find(name);
    return it != values_.end() && it->second;
}

bool Animator::hasParameter(std::string_view name) const {
    return std::find(parameters.begin(), parameters.end(), name) != parameters.end();
}

void Animator::dumpState(nlohmann::json& out) const {
    nlohmann::json values = nlohmann::json::object();
    // Reading through GetBool shows a listed parameter that was never set as false.
    for (auto& p : parameters) values[p] = GetBool(p);
    nlohmann::json unknown = nlohmann::json::array();
    for (auto& [name, v] : values_)
        if (!hasParameter(name)) {
            values[name] = v;
            unknown.push_back(name);
        }
    out["values"] = std::move(values);
    if (!unknown.empty()) out["unknownParameters"] = std::move(unknown);
}

void Animator::reflect(Reflect<Animator>& r) { r.field("parameters", &Animator::parameters); }

}  // namespace engine
