// engine/ui/rect_transform.h
// A UI element's rectangle, placed in its parent's rectangle by anchors: anchorMin/anchorMax
// pick a box in the parent (0..1 on each axis; equal anchors make a point), sizeDelta is
// the size beyond that box, pivot (0..1) is the point the element is placed and rotated by,
// and anchoredPosition is the pivot's offset from the anchor reference point (the point of
// the anchor box at the pivot's fraction). Pixels, y up.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace engine {

class RectTransform final : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 anchoredPosition{0};
    glm::vec2 sizeDelta{100};

    struct Placement {
        glm::vec2 pivotPosition;   // in the parent's rectangle space
        glm::vec2 size;
    };
    // Where this rectangle goes inside a parent rectangle [parentMin, parentMax].
    Placement placeIn(glm::vec2 parentMin, glm::vec2 parentMax) const {
        return place(parentMin, parentMax, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
    }
    static Placement place(glm::vec2 parentMin, glm::vec2 parentMax, glm::vec2 anchorMin, glm::vec2 anchorMax,
                           glm::vec2 pivot, glm::vec2 anchoredPosition, glm::vec2 sizeDelta) {
        const glm::vec2 parentSize = parentMax - parentMin;
        const glm::vec2 boxMin = parentMin + parentSize * anchorMin;
        const glm::vec2 boxMax = parentMin + parentSize * anchorMax;
        const glm::vec2 reference = boxMin + (boxMax - boxMin) * pivot;
        return {reference + anchoredPosition, boxMax - boxMin + sizeDelta};
    }

    static void reflect(Reflect<RectTransform>& r);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
