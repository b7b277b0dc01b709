// engine/ui/canvas_group.cpp
#include "engine/ui/canvas_group.h"

#include <nlohmann/json.hpp>

#include "engine/ui/ui_layout.h"

namespace engine {

// Dumps the alpha but not blocksRaycasts, and reports being enabled, disabled or destroyed to
// UiLayout through the three hooks below.
void CanvasGroup::dumpState(nlohmann::json& out) const { out["alpha"] = alpha; }

void CanvasGroup::OnEnable() { UiLayout::changed(*this); }
void CanvasGroup::OnDisable() { UiLayout::changed(*this); }
void CanvasGroup::OnDestroy() { UiLayout::changed(*this); }

}  // namespace engine
