// engine/ui/scroll_snap.h
// A paging scroll view: one page shows at a time, pages counted from 0. A sideways swipe of
// at least swipeThreshold pixels turns one page (to the left: the next one); paging stops at
// the first and the last page. When `content` is set, its anchored x is moved so that the
// current page shows, and its children (the pages) are set side by side one view-width
// apart (each one's anchored x), so that pages stretched over the content fit any width.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/pointer_handler.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class ScrollSnap final : public Component, public PointerHandler {
public:
    int pages = 1;
    Ref<RectTransform> content;
    float swipeThreshold = 100;

    int currentPage() const { return currentPage_; }
    void NextScreen() { GoToScreen(currentPage_ + 1); }
    void PreviousScreen() { GoToScreen(currentPage_ - 1); }
    // Clamped into 0..pages-1.
    void GoToScreen(int page);

    void dumpState(nlohmann::json& out) const override;
    static void reflect(Reflect<ScrollSnap>& r);

protected:
    void Awake() override;
    void Start() override { place(); }
    void onDrag(const PointerEvent& e) override;
    void onPointerUp(const PointerEvent& e) override;
    bool holdsControls() const override { return true; }

private:
    int currentPage_ = 0;
    float dragOffset_ = 0;   // pixels the finger has pulled the pages aside
    int lastPage() const { return pages > 1 ? pages - 1 : 0; }
    void place();
};

}  // namespace engine
