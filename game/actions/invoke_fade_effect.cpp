// game/actions/invoke_fade_effect.cpp
#include "game/actions/invoke_fade_effect.h"

#include "engine/core/ref.h"
#include "engine/log/log.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/image.h"
#include "game/mission/game_manager.h"

namespace game {

namespace {
constexpr float kFadeSeconds = 1;   // each way
constexpr float kHoldSeconds = 1;   // fully black before the fade back
}  // namespace

void InvokeFadeEffect::reflect(engine::Reflect<InvokeFadeEffect>& r) {
    r.field("wait", &InvokeFadeEffect::wait)
     .field("OnInvoke", &InvokeFadeEffect::OnInvoke)
     .op("_Invoke", &InvokeFadeEffect::_Invoke)
     .op("DoThis", &InvokeFadeEffect::DoThis)
     .op("Done", &InvokeFadeEffect::Done);
}

// The callbacks hold Refs: if this component or the black screen goes mid-fade, the rest
// of the sequence quietly does not happen. Default ease (out-quad) both ways.
void InvokeFadeEffect::_Invoke() {
    engine::Image& black = *GameManager::instance->blackscreen;
    engine::tween::alpha(black, 1, kFadeSeconds)
        .onComplete([self = engine::Ref<InvokeFadeEffect>(this), image = engine::Ref<engine::Image>(&black)] {
            if (!image) return;
            engine::tween::alpha(*image, 0, kFadeSeconds).setDelay(kHoldSeconds).onStart([self] {
                if (self) self->OnInvoke.Invoke();
            });
        });
}

void InvokeFadeEffect::DoThis() { Schedule("Done", wait); }

void InvokeFadeEffect::Done() {
    OnInvoke.Invoke();
    engine::log().info("Done");
}

}  // namespace game
