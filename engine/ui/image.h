// engine/ui/image.h
// A picture (or a plain colour when it has none) filling its rectangle, optionally only
// partly (fillAmount 0..1 along fillMethod). "Sliced" draws the picture as nine pieces by its
// border: the corners keep their size, the edges and the middle stretch, so one small skin
// makes a panel or button of any size. With raycastTarget on it takes taps, even when fully
// transparent.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/sprite.h"

namespace engine {

enum class FillMethod { horizontal, vertical, radial };
// Simple and Filled: the picture stretched, cut by fillAmount along fillMethod; Sliced: nine
// pieces by `border` (fillAmount does not apply).
enum class ImageType { Simple, Sliced, Filled };

class Image final : public Component {
public:
    glm::vec4 color{1, 1, 1, 1};   // r, g, b, a in 0..1
    Sprite sprite;
    float fillAmount = 1;          // drawn clamped into 0..1
    FillMethod fillMethod = FillMethod::horizontal;
    bool raycastTarget = true;
    bool preserveAspect = false;   // Simple and Filled: fit the sprite's shape, centred
    ImageType imageType = ImageType::Simple;
    // Sliced: left, bottom, right, top, in sprite pixels (= canvas units) kept unstretched; a
    // rectangle too small for two corners shrinks them.
    glm::vec4 border{0};

    void dumpState(nlohmann::json& out) const override;
    static void reflect(Reflect<Image>& r);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
