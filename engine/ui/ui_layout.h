// engine/ui/ui_layout.h
// The laid-out UI: every element under a canvas, with its rectangle on screen, its group
// opacity, whether groups let it take taps, and its canvas sorting order. The hit test and
// the renderer read it. Nodes come in hierarchy order; a later node draws over an earlier
// one of the same sorting order.
//
// The node list is rebuilt only when the UI's shape changed: a UI component enabled,
// disabled or destroyed, or an object with one activated or deactivated (the components'
// hooks say so), or an object of the UI added, removed or moved in the hierarchy (seen by
// checking each node's place in its parent's children, a few loads, after anything in the
// world's hierarchy changed). So whether a component is active and enabled is taken once
// per rebuild; every other field (the rectangles, scale and rotation, raycastTarget,
// blocksRaycasts, sorting orders, the screen size) is read afresh on every refresh and hit
// test, so changes made by code or tweens count at once without anyone announcing them.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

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

struct alignas(64) UiNode {
    // What a hit test reads of each node it passes, in its first 64 bytes.
    std::int32_t parent = -1;        // index of the parent node; -1 for a top-level canvas
    std::uint32_t laidIn = 0;        // the layout pass that laid it out last
    bool shown = false;              // active, and not a disabled canvas
    // Active and enabled when the list was built; a change of that rebuilds it.
    enum On : std::uint8_t { kImage = 1, kRawImage = 2, kText = 4, kGroup = 8, kButton = 16 };
    std::uint8_t on = 0;
    bool blocksRaycasts = true;      // false when a group on the way turns taps off
    bool axisAligned = true;         // neither turned nor mirrored: the box is the rectangle
    std::int16_t sortingOrder = 0;   // of the nearest canvas
    Canvas* canvas = nullptr;
    CanvasGroup* group = nullptr;
    Image* image = nullptr;
    RawImage* rawImage = nullptr;
    Text* text = nullptr;
    Transform* transform = nullptr;

    // Where the node stood when the list was built, to notice that it moved.
    struct Watch {
        const std::vector<Transform*>* siblings = nullptr;   // the parent node's children
        Transform* parent = nullptr;
        std::uint32_t siblingIndex = 0;
        std::uint32_t childCount = 0;
        bool leaf = false;           // children not listed: inactive, or a disabled canvas
    } watch;

    // The rectangle, worked out by refresh() and hitTest(); a hit test lays out only the
    // touch targets it meets on its way down from the top, and their parents.
    RectTransform* rect = nullptr;   // null: the element fills its parent
    glm::vec2 min{0}, max{0};        // own rectangle, in its own space (pivot at 0, 0)
    glm::vec2 screenMin{0}, screenMax{0};   // bounding box on screen
    UiAffine toScreen;

    // Laid out by refresh() only: what drawing needs and a tap does not.
    float groupAlpha = 1;            // product of the enabled groups' opacities on the way down
    glm::vec4 tint{1};               // product of the enabled buttons' state tints on the way down
    SceneObject* object = nullptr;
    Button* button = nullptr;

    // A picture's or text's own colour as drawn: times the tint and the group opacity.
    glm::vec4 tinted(glm::vec4 color) const { return color * tint * glm::vec4(1, 1, 1, groupAlpha); }

    bool toLocal(glm::vec2 screen, glm::vec2& local) const { return toScreen.inverseApply(screen, local); }
    bool contains(glm::vec2 screen) const;
    glm::vec2 screenCenter() const { return toScreen.apply((min + max) * 0.5f); }
    // An active, enabled image, raw image or text with raycastTarget on.
    bool isTouchTarget() const;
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
    bool inPlace(const UiNode& n) const;
    // Whether every node is where the list has it; false, part way, when one is not.
    bool allInPlace();
    // Works out the tap state (raycast blocking, sorting order), the rectangle and the
    // screen map from the parent's.
    void lay(UiNode& n, glm::vec2 screen);
    // Starts a layout pass: nothing is laid out in it yet.
    void nextPass();
    // lay(), after whichever of its parents are not laid out in this pass.
    void layWithParents(UiNode& n, glm::vec2 screen);
    // Group opacities and button tints, for drawing.
    void paint();
    void rebuild();
    void findCanvases(SceneObject& o);
    void addSubtree(SceneObject& o, std::int32_t parent, std::uint32_t siblingIndex);

    World& world_;
    Screen& screen_;
    std::vector<UiNode> nodes_;
    std::vector<const UiNode*> draw_;
    std::vector<std::int32_t> canvases_;   // the shown nodes with a canvas
    std::vector<UiNode*> chain_;   // layWithParents' scratch
    std::uint64_t checkedAt_ = 0;  // the world's hierarchy changes when every node was last in place
    std::uint32_t pass_ = 0;       // counts layout passes, so a hit test lays each node once
    bool dirty_ = true;
};

}  // namespace engine
