// engine/ui/layout_check.cpp
#include "engine/ui/layout_check.h"

#include <algorithm>
#include <cstdio>

#include "engine/ui/event_system.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_layout.h"

namespace engine {
namespace {

constexpr float kSlack = 0.5f;   // pixels: boxes that only touch do not overlap
// Where an element is probed for what a tap there meets, as fractions of its rectangle.
constexpr float kProbes[] = {0.05f, 0.275f, 0.5f, 0.725f, 0.95f};

bool overlap(glm::vec2 aMin, glm::vec2 aMax, glm::vec2 bMin, glm::vec2 bMax) {
    return std::min(aMax.x, bMax.x) - std::max(aMin.x, bMin.x) > kSlack &&
           std::min(aMax.y, bMax.y) - std::max(aMin.y, bMin.y) > kSlack;
}

bool insideBox(const TappableElement& inner, const TappableElement& outer) {
    return inner.min.x >= outer.min.x - kSlack && inner.min.y >= outer.min.y - kSlack &&
           inner.max.x <= outer.max.x + kSlack && inner.max.y <= outer.max.y + kSlack;
}

std::string box(glm::vec2 min, glm::vec2 max) {
    char s[96];
    std::snprintf(s, sizeof s, "%.0f..%.0f x %.0f..%.0f", static_cast<double>(min.x), static_cast<double>(max.x),
                  static_cast<double>(min.y), static_cast<double>(max.y));
    return s;
}

// The screen as laid out now: which nodes are tappable elements and what a tap meets.
class Screenful {
public:
    explicit Screenful(World& world)
        : layout_(world.service<UiLayout>()), events_(world.service<EventSystem>()), nodes_(layout_.refresh()),
          screen_(world.service<Screen>().size()) {
        elementOf_.assign(nodes_.size(), -1);
        for (std::size_t i = 0; i < nodes_.size(); ++i) {
            const UiNode& n = nodes_[i];
            if (!n.shown || !n.blocksRaycasts || !n.object->activeInHierarchy()) continue;
            if (events_.receiverOf(*n.object) != n.object) continue;
            elementOf_[i] = static_cast<int>(all_.size());
            all_.push_back({{n.object, n.screenMin, n.screenMax}, static_cast<int>(i)});
        }
    }

    struct Candidate {
        TappableElement element;
        int node;
        bool visible = false;
        bool surface = false;
        int blockedBy = -1;   // a node in front that swallows part of its taps
    };

    // Probes every element for what a tap on it meets.
    void probe() {
        for (Candidate& c : all_) {
            const UiNode& n = nodes_[static_cast<std::size_t>(c.node)];
            if (const PointerHandler* h = events_.pointerHandlerOf(*n.object)) c.surface = h->holdsControls();
            bool self = false, other = false, blocked = false;
            for (float fx : kProbes)
                for (float fy : kProbes) {
                    const glm::vec2 p = n.toScreen.apply(n.min + (n.max - n.min) * glm::vec2(fx, fy));
                    if (p.x < 0 || p.y < 0 || p.x > screen_.x || p.y > screen_.y) continue;
                    const UiNode* hit = layout_.hitTest(p);
                    if (!hit) continue;
                    const int h = static_cast<int>(hit - nodes_.data());
                    const int r = receiver(h);
                    if (within(h, c.node) || r == c.node) {
                        self = true;
                    } else if (r >= 0 && !within(c.node, r)) {
                        other = true;   // another element: the overlap test names it
                    } else if (inFront(h, c.node)) {
                        blocked = true;
                        c.blockedBy = h;
                    }
                    // Else the tap went through a part of the element that takes none to what lies behind.
                }
            // Wholly covered, in part by a panel in front: hidden behind it (a dialog over a
            // menu). Wholly covered by other elements alone: on screen, and the overlap test's.
            c.visible = self || (other && !blocked);
            if (!self) c.blockedBy = -1;
        }
        std::erase_if(all_, [](const Candidate& c) { return !c.visible; });
    }

    std::vector<std::string> faults(const std::vector<KeepClearArea>& keepClear) const {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < all_.size(); ++i) {
            const Candidate& a = all_[i];
            const TappableElement& e = a.element;
            const std::string name = e.object->path();
            for (std::size_t j = i + 1; j < all_.size(); ++j) {
                const Candidate& b = all_[j];
                if (within(a.node, b.node) || within(b.node, a.node)) continue;
                if (!overlap(e.min, e.max, b.element.min, b.element.max)) continue;
                if (onSurface(b, a) || onSurface(a, b)) continue;
                out.push_back(name + " overlaps " + b.element.object->path());
            }
            if (a.blockedBy >= 0)
                out.push_back(name + " lies partly under " +
                              nodes_[static_cast<std::size_t>(a.blockedBy)].object->path() + ", which takes its taps");
            if (e.min.x < -kSlack || e.min.y < -kSlack || e.max.x > screen_.x + kSlack || e.max.y > screen_.y + kSlack) {
                char size[48];
                std::snprintf(size, sizeof size, "%.0fx%.0f", static_cast<double>(screen_.x), static_cast<double>(screen_.y));
                out.push_back(name + " lies partly off the screen (its box " + box(e.min, e.max) + ", the screen " + size +
                              ")");
            }
            // A drag surface may reach under the banner: the part under it is the banner's, the rest still drags.
            for (const KeepClearArea& area : keepClear)
                if (!a.surface && overlap(e.min, e.max, area.min, area.max))
                    out.push_back(name + " lies under " + area.name + " (" + box(area.min, area.max) + ")");
        }
        return out;
    }

    std::vector<TappableElement> elements() const {
        std::vector<TappableElement> out;
        for (const Candidate& c : all_) out.push_back(c.element);
        return out;
    }

private:
    // Whether node `n` is `ancestor` or lies under it.
    bool within(int n, int ancestor) const {
        for (; n >= 0; n = nodes_[static_cast<std::size_t>(n)].parent)
            if (n == ancestor) return true;
        return false;
    }
    // The node of the element that takes a press on node `n`, or -1.
    int receiver(int n) const {
        for (; n >= 0; n = nodes_[static_cast<std::size_t>(n)].parent)
            if (elementOf_[static_cast<std::size_t>(n)] >= 0) return n;
        return -1;
    }
    // Whether node `a` is drawn over node `b` and is no part of it.
    bool inFront(int a, int b) const {
        const UiNode& x = nodes_[static_cast<std::size_t>(a)];
        const UiNode& y = nodes_[static_cast<std::size_t>(b)];
        if (within(a, b)) return false;
        return x.sortingOrder != y.sortingOrder ? x.sortingOrder > y.sortingOrder : a > b;
    }
    // A control lying wholly inside a drag surface behind it.
    bool onSurface(const Candidate& control, const Candidate& surface) const {
        return surface.surface && insideBox(control.element, surface.element) && inFront(control.node, surface.node);
    }

    UiLayout& layout_;
    EventSystem& events_;
    const std::vector<UiNode>& nodes_;
    glm::vec2 screen_;
    std::vector<int> elementOf_;   // by node: the candidate index, or -1
    std::vector<Candidate> all_;
};

}  // namespace

std::vector<TappableElement> tappableElements(World& world) {
    Screenful s(world);
    s.probe();
    return s.elements();
}

std::vector<std::string> checkLayout(World& world, const std::vector<KeepClearArea>& keepClear) {
    Screenful s(world);
    s.probe();
    return s.faults(keepClear);
}

}  // namespace engine
