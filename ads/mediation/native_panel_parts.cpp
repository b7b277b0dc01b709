// ads/mediation/native_panel_parts.cpp
#include "ads/mediation/native_panel_parts.h"

#include "ads/mediation/ad_pictures.h"
#include "ads/mediation/ad_settings.h"
#include "engine/core/world.h"

namespace ads {

// Supplies what the native panels share: a default test unit taken from the current world, and
// checked access to the image and picture elements they fill.
std::string defaultNativeTestUnit() {
    engine::World* world = engine::World::current();
    return world ? testUnitId(*world, engine::AdKind::Native) : std::string();
}

engine::Image& imageOf(const engine::Ref<engine::SceneObject>& slot) {
    engine::Image* image = slot->GetComponent<engine::Image>();
    // The path in the message tells which slot in the scene lacks its element.
    if (!image) throw engine::MissingReference("image slot " + slot->path() + " has no Image");
    return *image;
}

void showPicture(engine::RawImage& element, const engine::AdTexture* picture) {
    if (auto texture = decodeAdPicture(picture)) element.texture = engine::TextureAsset(texture);
}

}  // namespace ads
