// engine/anim/animator.h
// A state-machine animator reduced to what the game drives: named boolean parameters.
// The scene lists the parameter names; all start false. Setting a name that is not listed
// is harmless: the value is kept (GetBool reads it back) and the dump lists the name under
// "unknownParameters", so a mistyped name shows up without stopping anything.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace engine {

class Animator final : public Component {
public:
    std::vector<std::string> parameters;   // names of the bool parameters

    void SetBool(std::string_view name, bool value);
    // False for a parameter never set.
    bool GetBool(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    // "parameters" (the names) comes from reflection; this adds "values" (every name that
    // has a value: the listed ones and any unknown one that was set) and the unknown names.
    void dumpState(nlohmann::json& out) const override;

    static void reflect(Reflect<Animator>& r);

private:
    std::map<std::string, bool, std::less<>> values_;
};

}  // namespace engine
