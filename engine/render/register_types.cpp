// engine/render/register_types.cpp
#include "engine/render/register_types.h"

#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "engine/render/water.h"

namespace engine {

// Gives the enum values their text names, then passes each component type through `typeOf`. The
// render test fixture calls this for every scene it builds, so repeated calls in one process must
// stay harmless.
void registerRenderTypes() {
    defineEnum<LightType>({{"Directional", LightType::Directional}, {"Point", LightType::Point}, {"Spot", LightType::Spot}});
    defineEnum<LightShadows>({{"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}});
    defineEnum<FogMode>({{"Linear", FogMode::Linear}, {"Exponential", FogMode::Exponential}});
    typeOf<Light>();
    typeOf<RenderSettings>();
    typeOf<Water>();
}

}  // namespace engine
