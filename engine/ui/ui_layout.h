// engine/ui/ui_layout.h
// The laid-out UI: every element under a canvas, with its rectangle on screen, its group
// opacity, whether groups let it take taps, and its canvas sorting order. The hit test and
// the renderer read it. Nodes come in hierarchy order; a later node draws over an earlier
// one of the same sorting order.
//
// The node list is rebuilt only when the UI's shape changed: a UI component enabled,
// disabled or destroyed, or an object with one activated or deactivated (the components'
// hooks say so), or an object of the UI added, removed or moved in the hierarchy (seen by
// checking each node's place in its parent's children, a few loads). Fields are read
// afresh on every refresh, so changes made by code or tweens count at once; a node whose
// fields and parent are as they were keeps its rectangle.
#pragma once

#include <climits>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/world.h"

namespace engine {

class Button;
class Canvas;
class CanvasGroup;
class Image;
class RawImage;
class RectTransform;
class Screen;
class Text;

// A 2D affine map: an element's own rectangle space to screen points.
struct UiAffine {
    glm::vec2 x{1, 0}, y{0, 1}, origin{0};

    glm::vec2 apply(glm::vec2 p) const { return origin + x * p.x + y * p.y; }
    UiAffine operator*(const UiAffine& c) const {
        return {x * c.x.x + y * c.x.y, x * c.y.x + y * c.y.y, apply(c.origin)};
    }
    // False when the map is flat (an element scaled to zero): no point maps back.
    bool inverseApply(glm::vec2 p, glm::vec2& out) const;
};

struct UiNode {
    SceneObject* object = nullptr;
    Transform* transform = nullptr;
    RectTransform* rect = nullptr;   // null: the element fills its parent
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    Image* image = nullptr;
    RawImage* rawImage = nullptr;
    Text* text = nullptr;
    Button* button = nullptr;
    std::int32_t parent = -1;        // index of the parent node; -1 for a top-level canvas
    bool shown = false;              // active, and not a disabled canvas

    // Laid out by refresh() and hitTest().
    glm::vec2 min{0}, max{0};        // own rectangle, in its own space (pivot at 0, 0)
    UiAffine toScreen;
    glm::vec2 screenMin{0}, screenMax{0};   // bounding box on screen
    bool axisAligned = true;         // neither turned nor mirrored: the box is the rectangle
    float groupAlpha = 1;            // product of the enabled groups' opacities on the way down
    bool blocksRaycasts = true;      // false when a group on the way turns taps off
    std::int16_t sortingOrder = 0;   // of the nearest canvas
    glm::vec4 tint{1};               // product of the enabled buttons' state tints on the way down

    // A picture's or text's own colour as drawn: times the tint and the group opacity.
    glm::vec4 tinted(glm::vec4 color) const { return color * tint * glm::vec4(1, 1, 1, groupAlpha); }

    bool toLocal(glm::vec2 screen, glm::vec2& local) const { return toScreen.inverseApply(screen, local); }
    bool contains(glm::vec2 screen) const;
    glm::vec2 screenCenter() const { return toScreen.apply((min + max) * 0.5f); }
    // An active, enabled image, raw image or text with raycastTarget on.
    bool isTouchTarget() const;

    // What the rectangle was last worked out from. Most refreshes change nothing, so a node
    // whose parent stayed put and whose own fields are as they were keeps its rectangle.
    struct Basis {
        glm::vec2 anchorMin{0}, anchorMax{0}, pivot{0}, anchoredPosition{0};
        glm::vec2 sizeDelta{0};      // at a top canvas: the screen size
        glm::vec3 scale{0};
        glm::quat rotation{1, 0, 0, 0};
        bool valid = false;
    } basis;
    bool moved = true;               // its rectangle changed in the last refresh

    // Where the node stood when the list was built, to notice that it moved.
    struct Watch {
        Transform* parent = nullptr;
        const std::vector<Transform*>* siblings = nullptr;   // the parent node's children
        std::uint32_t siblingIndex = 0;
        std::uint32_t childCount = 0;
        bool leaf = false;           // children not listed: inactive, or a disabled canvas
    } watch;
};

class UiLayout final : public Service {
public:
    explicit UiLayout(World& world);

    // Rebuilds the node list if the UI's shape changed, then lays everything out for the
    // current screen size.
    const std::vector<UiNode>& refresh();
    // The node of an object shown on screen, from the last refresh; nullptr when the object
    // is inactive or not under an enabled canvas.
    const UiNode* find(const SceneObject& o) const;
    // refresh(), then find(o).
    const UiNode* locate(const SceneObject& o);
    // Refreshes, and gives the topmost touch target at a screen point (higher sorting order
    // first, then later in hierarchy order); nullptr when none is there.
    const UiNode* hitTest(glm::vec2 point);
    // Shown nodes with something to draw, back to front, after a refresh.
    const std::vector<const UiNode*>& drawList();

    void invalidate() { dirty_ = true; }
    // For the UI components' lifecycle hooks.
    static void changed(const Component& c);

private:
    // The best touch target so far of a hit test done while laying out.
    struct Pick {
        glm::vec2 point;
        const UiNode* best = nullptr;
        int order = INT_MIN;
    };
    // Lays every node out (and picks, with `pick`); false, part way, when a node is no
    // longer where the list has it.
    bool layoutAll(Pick* pick);
    static void consider(const UiNode& n, Pick& pick);
    bool inPlace(const UiNode& n) const;
    void place(UiNode& n);
    // Works out the rectangle and screen map from the parent's and the node's basis.
    void lay(UiNode& n, const UiNode* parent);
    void rebuild();
    void findCanvases(SceneObject& o);
    void addSubtree(SceneObject& o, std::int32_t parent, std::uint32_t siblingIndex);

    World& world_;
    Screen& screen_;
    std::vector<UiNode> nodes_;
    std::vector<const UiNode*> draw_;
    bool dirty_ = true;
};

}  // namespace engine
