// engine/ui/ui_layout.cpp
#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"

namespace engine {
namespace {

// The 3D transform's rotation and scale turn and size the element about its pivot, seen
// straight on; its position is not used (anchoredPosition places UI elements).
UiAffine localMap(glm::vec3 s, glm::quat q, glm::vec2 pivotPosition) {
    const glm::vec3 ex = q * glm::vec3(s.x, 0, 0);
    const glm::vec3 ey = q * glm::vec3(0, s.y, 0);
    return {{ex.x, ex.y}, {ey.x, ey.y}, pivotPosition};
}

// The UI component types are final, so the registered type tells them apart; cheaper than
// a dynamic_cast, which matters when a big UI is rebuilt.
template <class T>
T* as(Component* c) {
    return &c->type() == &typeOf<T>() ? static_cast<T*>(c) : nullptr;
}

// Bitwise sameness of float data: any change shows; only -0 against +0, or a NaN, costs a
// needless recompute.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

bool UiAffine::inverseApply(glm::vec2 p, glm::vec2& out) const {
    const float det = x.x * y.y - y.x * x.y;
    if (std::abs(det) < 1e-12f) return false;
    const glm::vec2 d = p - origin;
    out = {(d.x * y.y - d.y * y.x) / det, (x.x * d.y - x.y * d.x) / det};
    return true;
}

bool UiNode::contains(glm::vec2 screen) const {
    glm::vec2 l;
    return toLocal(screen, l) && l.x >= min.x && l.x <= max.x && l.y >= min.y && l.y <= max.y;
}

bool UiNode::isTouchTarget() const {
    // Active and enabled, not just enabled: a component switched on while its object is
    // off says nothing, so the node list may still hold it.
    return (image && image->raycastTarget && image->isActiveAndEnabled()) ||
           (rawImage && rawImage->raycastTarget && rawImage->isActiveAndEnabled()) ||
           (text && text->raycastTarget && text->isActiveAndEnabled());
}

UiLayout::UiLayout(World& world) : world_(world), screen_(world.service<Screen>()) {}

void UiLayout::changed(const Component& c) {
    if (auto* l = c.world().findService<UiLayout>()) l->invalidate();
}

const std::vector<UiNode>& UiLayout::refresh() {
    if (dirty_ || !layoutAll(nullptr)) {
        rebuild();
        layoutAll(nullptr);
    }
    return nodes_;
}

bool UiLayout::inPlace(const UiNode& n) const {
    // A node is known alive when it still stands in its parent node's children (the parent
    // was checked first), or, for a top canvas, because its canvas would have said it went.
    // An object in a dead one's place is alive too; had it UI components they would have said.
    // Activation needs no check here: switching an object on or off reaches the UI
    // components in and under it, whose hooks say so; without any, nothing shows or hits.
    if (const auto* siblings = n.watch.siblings) {
        if (n.watch.siblingIndex >= siblings->size() || (*siblings)[n.watch.siblingIndex] != n.transform) return false;
    } else if (n.transform->parent() != n.watch.parent) {
        return false;
    }
    // A child moved in from outside the UI shows in the count.
    return n.watch.leaf || n.transform->children().size() == n.watch.childCount;
}

bool UiLayout::layoutAll(Pick* pick) {
    for (UiNode& n : nodes_) {
        if (!inPlace(n)) return false;
        if (!n.shown) continue;
        place(n);
        if (pick) consider(n, *pick);
    }
    return true;
}

void UiLayout::consider(const UiNode& n, Pick& pick) {
    // The cheap tests first: the box is in the node itself, the touch-target flags are not.
    const glm::vec2 p = pick.point;
    if (n.sortingOrder < pick.order || !n.blocksRaycasts || p.x < n.screenMin.x || p.y < n.screenMin.y ||
        p.x > n.screenMax.x || p.y > n.screenMax.y)
        return;
    if ((!n.axisAligned && !n.contains(p)) || !n.isTouchTarget()) return;
    pick.best = &n;
    pick.order = n.sortingOrder;
}

void UiLayout::rebuild() {
    nodes_.clear();
    for (const auto& scene : world_.scenes())
        for (SceneObject* root : scene->roots()) findCanvases(*root);
    for (SceneObject* root : world_.keepScene().roots()) findCanvases(*root);
    dirty_ = false;
}

void UiLayout::findCanvases(SceneObject& o) {
    if (!o.activeInHierarchy()) return;   // its canvases announce themselves when it comes back
    const bool canvas = std::any_of(o.components().begin(), o.components().end(),
                                    [](const auto& c) { return as<Canvas>(c.get()) != nullptr; });
    if (canvas) {
        const Transform* p = o.transform().parent();
        addSubtree(o, -1, p ? static_cast<std::uint32_t>(o.transform().GetSiblingIndex()) : 0);
        return;
    }
    for (Transform* child : o.transform().children()) findCanvases(child->gameObject());
}

void UiLayout::addSubtree(SceneObject& o, std::int32_t parent, std::uint32_t siblingIndex) {
    const auto index = static_cast<std::int32_t>(nodes_.size());
    UiNode& n = nodes_.emplace_back();
    n.object = &o;
    n.transform = &o.transform();
    n.parent = parent;
    n.watch.parent = o.transform().parent();
    if (parent >= 0) n.watch.siblings = &n.watch.parent->children();
    n.watch.siblingIndex = siblingIndex;
    n.watch.leaf = true;
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components()) {
        Component* p = c.get();
        if (!n.rect) n.rect = as<RectTransform>(p);
        if (!n.canvas) n.canvas = as<Canvas>(p);
        if (!n.group) n.group = as<CanvasGroup>(p);
        if (!n.image) n.image = as<Image>(p);
        if (!n.rawImage) n.rawImage = as<RawImage>(p);
        if (!n.text) n.text = as<Text>(p);
        if (!n.button) n.button = as<Button>(p);
    }
    if (n.canvas && !n.canvas->enabled()) return;
    n.shown = true;
    n.watch.leaf = false;
    const auto& children = o.transform().children();
    n.watch.childCount = static_cast<std::uint32_t>(children.size());
    // `n` may move as the list grows; the children use the index.
    for (std::uint32_t i = 0; i < children.size(); ++i) addSubtree(children[i]->gameObject(), index, i);
}

void UiLayout::place(UiNode& n) {
    const bool groupOn = n.group && n.group->enabled();
    const float alpha = groupOn ? n.group->alpha : 1.0f;
    const bool blocks = !groupOn || n.group->blocksRaycasts;
    const UiNode* p = n.parent < 0 ? nullptr : &nodes_[static_cast<std::size_t>(n.parent)];
    n.groupAlpha = p ? p->groupAlpha * alpha : alpha;
    n.blocksRaycasts = p ? p->blocksRaycasts && blocks : blocks;
    n.sortingOrder = n.canvas ? n.canvas->sortingOrder : p ? p->sortingOrder : 0;
    n.tint = p ? p->tint : glm::vec4(1);
    if (n.button && n.button->isActiveAndEnabled()) n.tint *= n.button->tint();

    UiNode::Basis& b = n.basis;
    if (!p) {
        const glm::vec2 screen = screen_.size();
        n.moved = !b.valid || !sameBits(screen, b.sizeDelta);
        if (n.moved) {
            b.sizeDelta = screen;
            b.valid = true;
            lay(n, nullptr);
        }
        return;
    }
    const glm::vec3 scale = n.transform->localScale();
    const glm::quat rotation = n.transform->localRotation();
    const RectTransform* r = n.rect;
    n.moved = !b.valid || p->moved || !sameBits(scale, b.scale) || !sameBits(rotation, b.rotation) ||
              (r && !(sameBits(r->anchorMin, b.anchorMin) && sameBits(r->anchorMax, b.anchorMax) &&
                      sameBits(r->pivot, b.pivot) && sameBits(r->anchoredPosition, b.anchoredPosition) &&
                      sameBits(r->sizeDelta, b.sizeDelta)));
    if (!n.moved) return;
    if (r) b = {r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition, r->sizeDelta, scale, rotation, true};
    else b = {glm::vec2(0), glm::vec2(1), glm::vec2(0.5f), glm::vec2(0), glm::vec2(0), scale, rotation, true};
    lay(n, p);
}

void UiLayout::lay(UiNode& n, const UiNode* p) {
    const UiNode::Basis& b = n.basis;
    if (!p) {
        n.min = {0, 0};
        n.max = b.sizeDelta;
        n.toScreen = {};
    } else {
        const auto [pivotPosition, size] = RectTransform::place(p->min, p->max, b.anchorMin, b.anchorMax, b.pivot,
                                                                b.anchoredPosition, b.sizeDelta);
        n.min = -size * b.pivot;
        n.max = size + n.min;
        if (p->axisAligned && b.rotation.w == 1.0f && b.scale.x > 0 && b.scale.y > 0) {
            // Most of a UI: unturned, so the map is a scale and a shift.
            const glm::vec2 parentScale(p->toScreen.x.x, p->toScreen.y.y);
            const glm::vec2 scale = parentScale * glm::vec2(b.scale);
            const glm::vec2 origin = p->toScreen.origin + parentScale * pivotPosition;
            n.toScreen = {{scale.x, 0}, {0, scale.y}, origin};
            n.axisAligned = true;
            n.screenMin = origin + scale * n.min;
            n.screenMax = origin + scale * n.max;
            return;
        }
        n.toScreen = p->toScreen * localMap(b.scale, b.rotation, pivotPosition);
    }
    const UiAffine& m = n.toScreen;
    n.axisAligned = m.x.y == 0 && m.y.x == 0 && m.x.x > 0 && m.y.y > 0;
    const glm::vec2 a = m.apply(n.min), c = m.apply(n.max);
    if (n.axisAligned) {
        n.screenMin = a;
        n.screenMax = c;
    } else {
        const glm::vec2 d = m.apply({n.min.x, n.max.y}), e = m.apply({n.max.x, n.min.y});
        n.screenMin = glm::min(glm::min(a, c), glm::min(d, e));
        n.screenMax = glm::max(glm::max(a, c), glm::max(d, e));
    }
}

const UiNode* UiLayout::find(const SceneObject& o) const {
    for (const UiNode& n : nodes_)
        if (n.object == &o) return n.shown && o.activeInHierarchy() ? &n : nullptr;
    return nullptr;
}

const UiNode* UiLayout::locate(const SceneObject& o) {
    refresh();
    if (const UiNode* n = find(o)) return n;
    // A plain object (no UI component in or under it) switched on or added goes unnoticed
    // by the cheap check; a miss looks again from scratch.
    if (!o.activeInHierarchy()) return nullptr;
    invalidate();
    refresh();
    return find(o);
}

const UiNode* UiLayout::hitTest(glm::vec2 point) {
    // Picked while laying out: one walk over the nodes, not two.
    Pick pick{point};
    if (dirty_ || !layoutAll(&pick)) {
        rebuild();
        pick = {point};
        layoutAll(&pick);
    }
    return pick.best;
}

const std::vector<const UiNode*>& UiLayout::drawList() {
    draw_.clear();
    for (const UiNode& n : nodes_) {
        if (!n.shown) continue;
        const bool drawn = (n.image && n.image->isActiveAndEnabled()) ||
                           (n.rawImage && n.rawImage->isActiveAndEnabled()) || (n.text && n.text->isActiveAndEnabled());
        if (drawn) draw_.push_back(&n);
    }
    // Nodes sit in one array in hierarchy order, so their addresses break ties.
    std::sort(draw_.begin(), draw_.end(), [](const UiNode* a, const UiNode* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder : a < b;
    });
    return draw_;
}

}  // namespace engine
