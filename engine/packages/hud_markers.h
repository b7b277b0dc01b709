// engine/packages/hud_markers.h
// The HUD-marker layer: one per scene. It lists the scene's HudMarkers and works out where
// each appears on the screen for its camera, for a front end to draw while `render` is on.
// The game switches drawing off on pause and at the level's end, and changes the camera
// when the player enters or leaves a vehicle.
#pragma once

#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/mesh_filter.h"
#include "engine/core/ref.h"
#include "engine/reflect/reflect.h"

namespace engine {

class HudMarker;

struct HudMarkerPlacement {
    HudMarker* marker = nullptr;
    glm::vec2 screen{0};    // pixels from the bottom-left corner; for a marker behind: on the edge, the side it lies
    float depth = 0;        // distance in front of the camera; negative behind it
    bool onScreen = false;  // inside the screen rectangle (a front end may pin the others to its edge)
    bool behind = false;    // behind the camera (or inside its near plane): the player has to turn round
};

class HudMarkers final : public Component {
public:
    bool render = true;    // the global drawing switch
    Ref<Camera> camera;    // the viewpoint; unset: the main camera at the time of placing

    // The layer that was first active last (its Awake) and still exists, or nullptr.
    static HudMarkers* instance();

    // Takes the current main camera as the viewpoint; asked after the cameras are switched.
    void ChangeCamera();
    // Takes `view` as the viewpoint (nullptr: follow the main camera).
    void ChangeCamera(Camera* view);
    Camera* viewCamera() const;

    const std::vector<HudMarker*>& markers() const;
    // Fills `out` with every marker, in the order of markers(): those in front of the camera
    // where they appear, those behind it on the screen's edge on their side, so no task's
    // place is lost from view. Empty while render is off or without a camera. Reuses out's
    // storage.
    void place(std::vector<HudMarkerPlacement>& out) const;

    void dumpState(nlohmann::json& out) const override;
    static void reflect(Reflect<HudMarkers>& r);

protected:
    void Awake() override;
    void OnDestroy() override;
};

}  // namespace engine
