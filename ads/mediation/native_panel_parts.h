// ads/mediation/native_panel_parts.h
// Small steps the native ad panels share: their default unit, the picture of a slot, the
// scene objects to register with an ad.
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/services/ad_types.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"

namespace ads {

// The display-ad service's test unit for native ads, from the settings of the world being
// built; "" when no world exists yet (a type's defaults worked out before any world).
std::string defaultNativeTestUnit();

// The Image element of an image slot; a slot without one is a scene error (thrown as
// engine::MissingReference, which the engine logs).
engine::Image& imageOf(const engine::Ref<engine::SceneObject>& slot);

// Decodes `picture` into the raw image; a missing or broken picture leaves it as it was.
void showPicture(engine::RawImage& element, const engine::AdTexture* picture);

// The scene objects behind a list of references, dead ones left out.
template <class T>
std::vector<engine::SceneObject*> objectsOf(const std::vector<engine::Ref<T>>& refs) {
    std::vector<engine::SceneObject*> out;
    for (const auto& r : refs) {
        if constexpr (std::is_same_v<T, engine::SceneObject>) {
            if (r) out.push_back(r.get());
        } else {
            if (r) out.push_back(&r->gameObject());
        }
    }
    return out;
}

}  // namespace ads
