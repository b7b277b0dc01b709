// engine/ui/scroll_snap.cpp
#include "engine/ui/scroll_snap.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/ui/ui_layout.h"

namespace engine {

// Turns sideways drags into page changes. While the finger moves, place() shifts the content by
// the pull; on release a page is chosen through GoToScreen, which clamps it, clears the pull and
// places again. With no content or no layout node nothing moves, but the page number still
// changes.
void ScrollSnap::GoToScreen(int page) {
    currentPage_ = std::clamp(page, 0, lastPage());
    dragOffset_ = 0;
    place();
}

// A loaded page may be out of range: 7 of 3 pages becomes 2.
void ScrollSnap::Awake() { currentPage_ = std::clamp(currentPage_, 0, lastPage()); }

void ScrollSnap::onDrag(const PointerEvent& e) {
    dragOffset_ = e.position.x - e.pressPosition.x;
    place();
}

void ScrollSnap::onPointerUp(const PointerEvent& e) {
    const float dx = e.position.x - e.pressPosition.x;
    // With threshold 100, -120 turns to the next page, while 40 goes back to the current one and
    // drops the pull.
    if (dx <= -swipeThreshold) NextScreen();
    else if (dx >= swipeThreshold) PreviousScreen();
    else GoToScreen(currentPage_);
}

void ScrollSnap::place() {
    if (!content) return;
    const UiNode* node = world().service<UiLayout>().locate(gameObject());
    if (!node) return;
    const float pageWidth = node->max.x - node->min.x;
    // Page 2 of width 1280 pulled 40 to the right gives -2520.
    content->anchoredPosition.x = -static_cast<float>(currentPage_) * pageWidth + dragOffset_;
    // The pages stand one view-width apart at whatever width the screen gives the view.
    float x = 0;
    for (Transform* page : content->transform().children()) {
        // A child without a RectTransform is skipped and leaves no gap.
        if (auto* r = page->gameObject().GetComponent<RectTransform>()) {
            r->anchoredPosition.x = x;
            x += pageWidth;
        }
    }
}

void ScrollSnap::dumpState(nlohmann::json& out) const { out["currentPage"] = currentPage_; }

void ScrollSnap::reflect(Reflect<ScrollSnap>& r) {
    r.field("pages", &ScrollSnap::pages)
     .field("currentPage", &ScrollSnap::currentPage_)
     .field("content", &ScrollSnap::content)
     .field("swipeThreshold", &ScrollSnap::swipeThreshold)
     .op("NextScreen", &ScrollSnap::NextScreen)
     .op("PreviousScreen", &ScrollSnap::PreviousScreen)
     .op("GoToScreen", &ScrollSnap::GoToScreen);
}

}  // namespace engine
