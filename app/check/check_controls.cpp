// app/check/check_controls.cpp
// Controls a player cannot reach: outside the screen, under the banner where the game shows
// it, or on a page of a scroll view that it never turns to. Every element is laid out as the
// UI lays it out (engine/ui/ui_layout), whatever its active flags, since a panel hidden at the
// start is shown later.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <glm/gtc/quaternion.hpp>

#include "app/check/check_context.h"
#include "engine/input/hold_button.h"
#include "engine/input/joystick.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_snap.h"
#include "engine/ui/slider.h"
#include "engine/ui/ui_layout.h"
#include "game/mission/game_manager.h"
#include "game/shell/main_menu_ui.h"

namespace shipyard::check {
namespace {

using engine::SceneObject;

struct UiFrame {
    engine::UiAffine toScreen;
    glm::vec2 min{0}, max{0};   // own rectangle, pivot at 0, 0
};

Box boxOf(const UiFrame& u) {
    const glm::vec2 corners[] = {u.toScreen.apply(u.min), u.toScreen.apply(u.max), u.toScreen.apply({u.min.x, u.max.y}),
                                 u.toScreen.apply({u.max.x, u.min.y})};
    Box b{corners[0], corners[0]};
    for (auto& c : corners) {
        b.min = glm::min(b.min, c);
        b.max = glm::max(b.max, c);
    }
    return b;
}

const engine::Component* controlOf(const SceneObject& o) {
    if (auto* c = o.GetComponent<engine::Button>()) return c;
    if (auto* c = o.GetComponent<engine::HoldButton>()) return c;
    if (auto* c = o.GetComponent<engine::Joystick>()) return c;
    if (auto* c = o.GetComponent<engine::Slider>()) return c;
    return nullptr;
}

class ScreenCheck {
public:
    ScreenCheck(const LoadedFile& f, const Facts& facts, Findings& out) : f_(f), facts_(facts), out_(out) {
        // Where the game shows the banner: the whole main menu, and its level-complete screens.
        forEachObject(f, [&](SceneObject& o) {
            menu_ = menu_ || o.GetComponent<game::MainMenuUI>() != nullptr;
            if (auto* gm = o.GetComponent<game::GameManager>()) {
                if (gm->pnLevelComplete) bannerPanels_.insert(gm->pnLevelComplete.get());
                // The statement panel waits above the screen and drops in to be read and tapped.
                if (gm->pnMission) droppedIn_[&gm->pnMission->gameObject()] = game::GameManager::kStatementShownY;
            }
            if (auto* s = o.GetComponent<engine::ScrollSnap>(); s && s->content)
                pagers_[&s->content->gameObject()] = Pager{{}, std::max(s->pages, 1), &o};
        });
    }

    void run() {
        for (SceneObject* root : f_.roots) findCanvases(*root);
    }

private:
    struct Pager {
        Box view;
        int pages = 1;
        const SceneObject* owner = nullptr;
    };
    struct Context {
        bool bannerUp = false;
        std::optional<Pager> pager;
    };

    void findCanvases(SceneObject& o) {
        if (o.GetComponent<engine::Canvas>()) {
            const UiFrame screen{{}, {0, 0}, facts_.screen};
            for (engine::Transform* t : o.transform().children()) layOut(t->gameObject(), screen, Context{menu_, {}});
            return;
        }
        for (engine::Transform* t : o.transform().children()) findCanvases(t->gameObject());
    }

    void layOut(SceneObject& o, const UiFrame& parent, Context cx) {
        UiFrame u = parent;
        if (auto* r = o.GetComponent<engine::RectTransform>()) {
            glm::vec2 anchored = r->anchoredPosition;
            // A scroll view's content is placed by its page, the first one at the start.
            if (pagers_.count(&o)) anchored.x = 0;
            if (auto d = droppedIn_.find(&o); d != droppedIn_.end()) anchored.y = d->second;
            const auto [pivotPosition, size] =
                engine::RectTransform::place(parent.min, parent.max, r->anchorMin, r->anchorMax, r->pivot, anchored, r->sizeDelta);
            u.min = -size * r->pivot;
            u.max = size + u.min;
            const glm::vec3 s = o.transform().localScale();
            const glm::quat q = o.transform().localRotation();
            const glm::vec3 ex = q * glm::vec3(s.x, 0, 0), ey = q * glm::vec3(0, s.y, 0);
            u.toScreen = parent.toScreen * engine::UiAffine{{ex.x, ex.y}, {ey.x, ey.y}, pivotPosition};
        }
        if (bannerPanels_.count(&o)) cx.bannerUp = true;
        if (auto p = pagers_.find(&o); p != pagers_.end()) {
            Pager pager = p->second;
            pager.view = views_[pager.owner];
            cx.pager = pager;
        }
        const Box box = boxOf(u);
        if (o.GetComponent<engine::ScrollSnap>()) views_[&o] = box;
        checkControl(o, box, cx);
        for (engine::Transform* t : o.transform().children()) layOut(t->gameObject(), u, cx);
    }

    void checkControl(const SceneObject& o, Box box, const Context& cx) {
        const engine::Component* control = controlOf(o);
        if (!control) return;
        const std::string what = control->typeName() + " on " + o.path();
        if (cx.pager) {
            // Pages stand side by side one view width apart; judge the control where its page shows.
            const float width = cx.pager->view.max.x - cx.pager->view.min.x;
            const int page = width > 0 ? static_cast<int>(std::floor((box.centre().x - cx.pager->view.min.x) / width)) : 0;
            if (page < 0 || page >= cx.pager->pages) {
                out_.report(o, control, "", what + " stands on page " + std::to_string(page + 1) + " of the scroll view " +
                                                cx.pager->owner->path() + ", which has " + std::to_string(cx.pager->pages) +
                                                ", so it never shows");
                return;
            }
            box.min.x -= static_cast<float>(page) * width;
            box.max.x -= static_cast<float>(page) * width;
        }
        const glm::vec2 screen = facts_.screen;
        constexpr float e = 0.5f;
        std::string edges;
        auto past = [&](float by, const char* edge) {
            if (by > e) edges += (edges.empty() ? "" : ", ") + std::to_string(static_cast<int>(std::ceil(by))) + " past the " + edge;
        };
        past(-box.min.x, "left edge");
        past(box.max.x - screen.x, "right edge");
        past(-box.min.y, "bottom edge");
        past(box.max.y - screen.y, "top edge");
        const std::string size = std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y));
        if (!edges.empty()) {
            out_.report(o, control, "", what + " (" + describe(box) + ") lies outside the " + size + " screen (" + edges + ")");
            return;
        }
        if (cx.bannerUp && facts_.banner && box.overlaps(*facts_.banner))
            out_.report(o, control, "", what + " (" + describe(box) + ") is under the banner (" + describe(*facts_.banner) +
                                            " on " + size + ", set by the ad manager in " + facts_.bannerFile +
                                            "), which is up on this screen");
    }

    const LoadedFile& f_;
    const Facts& facts_;
    Findings& out_;
    bool menu_ = false;
    std::set<const SceneObject*> bannerPanels_;
    std::map<const SceneObject*, float> droppedIn_;   // panels code moves into view: their anchored y there
    std::map<const SceneObject*, Pager> pagers_;      // by the scroll view's content
    std::map<const SceneObject*, Box> views_;         // each scroll view's own box on screen
};

}  // namespace

void checkControls(const LoadedFile& f, const Facts& facts, Findings& out) { ScreenCheck(f, facts, out).run(); }

}  // namespace shipyard::check
