// engine/ui/raw_image.h
// A texture stretched over its rectangle; a downloaded picture can be put straight in
// (rawImage.texture = Texture::decode(...)). With raycastTarget on it takes taps.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/texture_asset.h"

namespace engine {

class RawImage final : public Component {
public:
    glm::vec4 color{1, 1, 1, 1};
    TextureAsset texture;
    bool raycastTarget = true;

    void dumpState(nlohmann::json& out) const override;
    static void reflect(Reflect<RawImage>& r) {
        r.field("color", &RawImage::color)
         .field("texture", &RawImage::texture)
         .field("raycastTarget", &RawImage::raycastTarget);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
