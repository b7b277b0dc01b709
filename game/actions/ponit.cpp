// game/actions/ponit.cpp
#include "game/actions/ponit.h"

namespace game {

// Clears the reflected flag on the first enable only; later enables keep it.
void Ponit::reflect(engine::Reflect<Ponit>& r) { r.field("Assigned", &Ponit::Assigned); }

void Ponit::OnEnable() {
    if (enabledBefore_) return;
    enabledBefore_ = true;
    Assigned = false;
}

}  // namespace game
