// engine/packages/register_types.cpp
#include "engine/packages/register_types.h"

#include "engine/packages/car_controller.h"
#include "engine/packages/creature_ai.h"
#include "engine/packages/first_person_controller.h"
#include "engine/packages/health.h"
#include "engine/packages/hud_marker.h"
#include "engine/packages/hud_markers.h"
#include "engine/packages/weapon.h"

namespace engine {

// Requests the type description of each package component and drops the result, since the call
// itself is what matters. Call it before loading a scene that names these types.
void registerPackagesTypes() {
    typeOf<HudMarkers>();
    typeOf<HudMarker>();
    typeOf<CarController>();
    typeOf<FirstPersonController>();
    typeOf<Health>();
    typeOf<Weapon>();
    typeOf<CreatureAI>();
}

}  // namespace engine
