// ads/ui/sample.h
// The ad manager's test screen: buttons for show sequences, the banner and scene reloads,
// a click counter, and the analytics calls a game makes on its menu.
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/text.h"

namespace ads {

// Operations that need the ad manager do nothing without one; the screen's own texts and
// panel still change. Back (Escape) reloads the current scene.
class Sample final : public engine::Component {
public:
    engine::Ref<engine::Text> text;          // the click counter
    engine::Ref<engine::Text> txtRewarded;   // shows `money`
    std::int32_t count = 0;                  // ButtonClick presses so far
    engine::Ref<engine::SceneObject> pnDone;
    std::int32_t money = 0;                  // nothing changes it

    void ButtonClick();
    void resetDone();
    void btnReward();
    void btnShowNative();
    void btnHideNative();
    void btnReloadScene();

    static void reflect(engine::Reflect<Sample>& r);

protected:
    void Start() override;
    void Update() override;
};

}  // namespace ads
