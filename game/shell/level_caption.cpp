// game/shell/level_caption.cpp
#include "game/shell/level_caption.h"

#include "engine/ui/text.h"
#include "game/shell/preferences.h"

namespace game {

void LevelCaption::reflect(engine::Reflect<LevelCaption>& r) {
    r.field("names", &LevelCaption::names)
     .field("tips", &LevelCaption::tips)
     .field("title", &LevelCaption::title)
     .field("tip", &LevelCaption::tip);
}

void LevelCaption::Start() {
    const int index = Preferences::Instance()->Level() - 1;
    // Must come before the cast: a stored level of 0 gives -1, which would turn into a huge
    // unsigned index and pick an arbitrary tip.
    if (index < 0) return;
    const auto i = static_cast<std::size_t>(index);
    if (title && i < names.size()) title->text = names[i];
    // The empty check also prevents a remainder by zero.
    if (tip && !tips.empty()) tip->text = tips[i % tips.size()];
}

}  // namespace game
