// engine/ui/register_types.cpp
#include "engine/ui/register_types.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_snap.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace engine {

// Gives the two image enums their text names, then names each UI component type once through
// typeOf. A new component needs its own line here to be registered by this call.
void registerUiTypes() {
    defineEnum<FillMethod>(
        {{"horizontal", FillMethod::horizontal}, {"vertical", FillMethod::vertical}, {"radial", FillMethod::radial}});
    // These names are capitalised, unlike the fill methods above.
    defineEnum<ImageType>({{"Simple", ImageType::Simple}, {"Sliced", ImageType::Sliced}, {"Filled", ImageType::Filled}});
    typeOf<RectTransform>();
    typeOf<Canvas>();
    typeOf<CanvasGroup>();
    typeOf<Image>();
    typeOf<RawImage>();
    typeOf<Text>();
    typeOf<Button>();
    typeOf<Slider>();
    typeOf<ScrollSnap>();
}

}  // namespace engine
