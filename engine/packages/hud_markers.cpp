// engine/packages/hud_markers.cpp
#include "engine/packages/hud_markers.h"

#include <nlohmann/json.hpp>

#include "engine/core/world.h"
#include "engine/packages/hud_marker.h"
#include "engine/packages/hud_marker_registry.h"
#include "engine/packages/screen_projection.h"
#include "engine/ui/screen.h"

namespace engine {
namespace {

// A Ref, not a pointer: it reads null once the layer is gone, also after its world closed.
Ref<HudMarkers> g_instance;

}  // namespace

// ChangeCamera is registered twice under one name, once without an argument and once with a
// Camera*, matching the two overloads.
void HudMarkers::reflect(Reflect<HudMarkers>& r) {
    r.field("render", &HudMarkers::render)
     .field("camera", &HudMarkers::camera)
     .op("ChangeCamera", &HudMarkers::ChangeCamera)
     .op<Camera*>("ChangeCamera", &HudMarkers::ChangeCamera);
}

HudMarkers* HudMarkers::instance() { return g_instance.get(); }

void HudMarkers::Awake() { g_instance = this; }

void HudMarkers::OnDestroy() {
    // Clears the slot only if it still names this layer: when A wakes, then B, destroying A must
    // leave B in place.
    if (g_instance == this) g_instance.reset();
}

// Fixes the camera that is main now; a later change of main camera is not followed until this is
// called again or `camera` is unset.
void HudMarkers::ChangeCamera() { camera = Camera::main(world()); }

void HudMarkers::ChangeCamera(Camera* view) { camera = view; }

Camera* HudMarkers::viewCamera() const {
    if (Camera* c = camera.get()) return c;
    return Camera::main(world());
}

const std::vector<HudMarker*>& HudMarkers::markers() const { return world().service<HudMarkerRegistry>().markers(); }

void HudMarkers::place(std::vector<HudMarkerPlacement>& out) const {
    out.clear();
    // With render off the view counts as missing, so `out` stays empty after the clear.
    const Camera* view = render ? viewCamera() : nullptr;
    if (!view) return;
    const glm::vec2 size = world().service<Screen>().size();
    for (HudMarker* m : markers()) {
        const glm::vec3 at = m->transform().position();
        if (auto p = worldToScreen(*view, size, at)) {
            // The borders count as inside. On a screen 1920 wide, x = 1920 is on screen, while x =
            // -5 is still listed with that position but with onScreen false.
            const bool inside = p->x >= 0 && p->x <= size.x && p->y >= 0 && p->y <= size.y;
            // The projection's z goes into depth.
            out.push_back({m, glm::vec2(*p), p->z, inside, false});
        } else if (auto edge = edgeTowards(*view, size, at)) {
            out.push_back({m, glm::vec2(*edge), edge->z, false, true});
        }
    }
}

// Runs place() afresh, so the dump shows current positions, and an empty `placed` array while
// render is off.
void HudMarkers::dumpState(nlohmann::json& out) const {
    std::vector<HudMarkerPlacement> placed;
    place(placed);
    nlohmann::json list = nlohmann::json::array();
    for (const HudMarkerPlacement& p : placed)
        list.push_back({{"path", p.marker->gameObject().path()},
                        {"label", p.marker->label},
                        {"screen", {p.screen.x, p.screen.y}},
                        {"onScreen", p.onScreen},
                        {"behind", p.behind}});
    out["render"] = render;
    out["placed"] = std::move(list);
}

}  // namespace engine
