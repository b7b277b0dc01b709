// engine/ui/button.cpp
#include "engine/ui/button.h"

#include <nlohmann/json.hpp>

namespace engine {

void Button::dumpState(nlohmann::json& out) const { out["interactable"] = interactable; }

}  // namespace engine
