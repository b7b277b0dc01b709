// engine/ui/text.cpp
#include "engine/ui/text.h"

#include <nlohmann/json.hpp>

#include "engine/ui/ui_layout.h"

namespace engine {

// Reports the string in state dumps and tells the layout when the text is enabled, disabled or
// destroyed.
void Text::dumpState(nlohmann::json& out) const { out["text"] = text; }

void Text::OnEnable() { UiLayout::changed(*this); }
void Text::OnDisable() { UiLayout::changed(*this); }
void Text::OnDestroy() { UiLayout::changed(*this); }

}  // namespace engine
