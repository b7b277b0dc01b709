// engine/ui/rect_transform.cpp
#include "engine/ui/rect_transform.h"

#include "engine/ui/ui_layout.h"

namespace engine {

// Exposes the five placement fields by name to reflection, and notifies the UI layout when the
// component comes or goes; plain field writes send no notice from here.
void RectTransform::reflect(Reflect<RectTransform>& r) {
    r.field("anchorMin", &RectTransform::anchorMin)
     .field("anchorMax", &RectTransform::anchorMax)
     .field("pivot", &RectTransform::pivot)
     .field("anchoredPosition", &RectTransform::anchoredPosition)
     .field("sizeDelta", &RectTransform::sizeDelta);
}

void RectTransform::OnEnable() { UiLayout::changed(*this); }
void RectTransform::OnDisable() { UiLayout::changed(*this); }
void RectTransform::OnDestroy() { UiLayout::changed(*this); }

}  // namespace engine
