// engine/ui/ui_layout.cpp
#include "engine/ui/ui_layout.h"

#include <algorithm>
#include <climits>
#include <cmath>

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
    // As the list was built: a component switched on while its object is off says nothing,
    // and stays off here until the object comes back, which its hook announces.
    return ((on & kImage) && image->raycastTarget) || ((on & kRawImage) && rawImage->raycastTarget) ||
           ((on & kText) && text->raycastTarget);
}

UiLayout::UiLayout(World& world) : world_(world), screen_(world.service<Screen>()) {}

void UiLayout::changed(const Component& c) {
    if (auto* l = c.world().findService<UiLayout>()) l->invalidate();
}

const std::vector<UiNode>& UiLayout::refresh() {
    if (dirty_ || !allInPlace()) rebuild();
    const glm::vec2 screen = screen_.size();
    nextPass();
    for (UiNode& n : nodes_)
        if (n.shown) lay(n, screen);
    paint();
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

bool UiLayout::allInPlace() {
    // Only a change to the hierarchy can move a node: without one, nothing is looked at.
    const std::uint64_t changes = world_.hierarchyChanges();
    if (changes == checkedAt_) return true;
    for (const UiNode& n : nodes_)
        if (!inPlace(n)) return false;
    checkedAt_ = changes;
    return true;
}

void UiLayout::rebuild() {
    nodes_.clear();
    canvases_.clear();
    checkedAt_ = world_.hierarchyChanges();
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
    // The object is active here, so enabled is active and enabled.
    auto flag = [](const Component* c, std::uint8_t bit) { return c && c->enabled() ? bit : std::uint8_t{0}; };
    n.on = flag(n.image, UiNode::kImage) | flag(n.rawImage, UiNode::kRawImage) | flag(n.text, UiNode::kText) |
           flag(n.group, UiNode::kGroup) | flag(n.button, UiNode::kButton);
    if (n.canvas && !n.canvas->enabled()) return;
    n.shown = true;
    if (n.canvas) canvases_.push_back(index);
    n.watch.leaf = false;
    const auto& children = o.transform().children();
    n.watch.childCount = static_cast<std::uint32_t>(children.size());
    // `n` may move as the list grows; the children use the index.
    for (std::uint32_t i = 0; i < children.size(); ++i) addSubtree(children[i]->gameObject(), index, i);
}

void UiLayout::lay(UiNode& n, glm::vec2 screen) {
    n.laidIn = pass_;
    const UiNode* p = n.parent < 0 ? nullptr : &nodes_[static_cast<std::size_t>(n.parent)];
    const bool blocks = !(n.on & UiNode::kGroup) || n.group->blocksRaycasts;
    n.blocksRaycasts = p ? p->blocksRaycasts && blocks : blocks;
    n.sortingOrder = n.canvas ? n.canvas->sortingOrder : p ? p->sortingOrder : 0;
    if (!p) {
        n.min = {0, 0};
        n.max = n.screenMax = screen;
        n.screenMin = {0, 0};
        n.toScreen = {};
        n.axisAligned = true;
        return;
    }
    // Worked out afresh each time: a few multiplications, cheaper than telling whether
    // anything they come from changed.
    const RectTransform* r = n.rect;
    const auto [pivotPosition, size] =
        r ? RectTransform::place(p->min, p->max, r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition, r->sizeDelta)
          : RectTransform::place(p->min, p->max, glm::vec2(0), glm::vec2(1), glm::vec2(0.5f), glm::vec2(0), glm::vec2(0));
    const glm::vec2 pivot = r ? r->pivot : glm::vec2(0.5f);
    n.min = -size * pivot;
    n.max = size + n.min;
    const glm::vec3 scale = n.transform->localScale();
    const glm::quat rotation = n.transform->localRotation();
    if (p->axisAligned && rotation.w == 1.0f && scale.x > 0 && scale.y > 0) {
        // Most of a UI: unturned, so the map is a scale and a shift.
        const glm::vec2 parentScale(p->toScreen.x.x, p->toScreen.y.y);
        const glm::vec2 s = parentScale * glm::vec2(scale);
        const glm::vec2 origin = p->toScreen.origin + parentScale * pivotPosition;
        n.toScreen = {{s.x, 0}, {0, s.y}, origin};
        n.axisAligned = true;
        n.screenMin = origin + s * n.min;
        n.screenMax = origin + s * n.max;
        return;
    }
    n.toScreen = p->toScreen * localMap(scale, rotation, pivotPosition);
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

void UiLayout::paint() {
    for (UiNode& n : nodes_) {
        if (!n.shown) continue;
        const UiNode* p = n.parent < 0 ? nullptr : &nodes_[static_cast<std::size_t>(n.parent)];
        const float alpha = n.on & UiNode::kGroup ? n.group->alpha : 1.0f;
        n.groupAlpha = p ? p->groupAlpha * alpha : alpha;
        n.tint = p ? p->tint : glm::vec4(1);
        if (n.on & UiNode::kButton) n.tint *= n.button->tint();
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

void UiLayout::nextPass() {
    if (++pass_ != 0) return;
    // Wrapped round: no node may look laid out already.
    for (UiNode& n : nodes_) n.laidIn = 0;
    pass_ = 1;
}

void UiLayout::layWithParents(UiNode& n, glm::vec2 screen) {
    if (n.parent < 0 || nodes_[static_cast<std::size_t>(n.parent)].laidIn == pass_) {
        lay(n, screen);
        return;
    }
    // Parents first; iterative, since nothing bounds how deep a scene nests its elements.
    chain_.clear();
    for (UiNode* up = &n; up->laidIn != pass_; up = &nodes_[static_cast<std::size_t>(up->parent)]) {
        chain_.push_back(up);
        if (up->parent < 0) break;
    }
    for (auto it = chain_.rbegin(); it != chain_.rend(); ++it) lay(**it, screen);
}

const UiNode* UiLayout::hitTest(glm::vec2 point) {
    if (dirty_ || !allInPlace()) rebuild();
    // Nothing can come over a hit at the highest sorting order of any canvas.
    int top = INT_MIN;
    for (const std::int32_t i : canvases_) top = std::max<int>(top, nodes_[static_cast<std::size_t>(i)].canvas->sortingOrder);
    // From the top down, laying out only the touch targets met on the way (and their
    // parents): once one is hit, only a higher sorting order can still come over it.
    const glm::vec2 screen = screen_.size();
    nextPass();
    const UiNode* best = nullptr;
    int order = INT_MIN;
    for (auto it = nodes_.rbegin(); it != nodes_.rend() && order < top; ++it) {
        UiNode& n = *it;
        if (!n.shown || !n.isTouchTarget()) continue;
        layWithParents(n, screen);
        const bool inBox = (point.x >= n.screenMin.x) & (point.y >= n.screenMin.y) & (point.x <= n.screenMax.x) &
                           (point.y <= n.screenMax.y);
        if (!inBox || !n.blocksRaycasts || n.sortingOrder <= order || (!n.axisAligned && !n.contains(point))) continue;
        best = &n;
        order = n.sortingOrder;
    }
    return best;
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
