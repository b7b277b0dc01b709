// game/shell/main_menu_ui.h
// The main menu scene's controller. Each visit resets the time scale and the audio pause,
// counts itself in the stored RateUs and shows the banner; the buttons switch between the
// menu's panels, open the ad manager's store links and quit. Every button clicks first.
#pragma once

#include "engine/audio/audio_clip_ref.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/reflect.h"

namespace engine {
class AudioSource;
}  // namespace engine

namespace game {

class MainMenuUI final : public engine::Component {
public:
    engine::AudioClipRef BtnClickClip;
    engine::Ref<engine::AudioSource> srcBtnClick;   // added to this object on the first frame
    engine::Ref<engine::SceneObject> MainMenu;
    engine::Ref<engine::SceneObject> panelLevel;
    engine::Ref<engine::SceneObject> helpScreen;
    engine::Ref<engine::SceneObject> exit_Panel;
    engine::Ref<engine::SceneObject> rate_Us_Panel;   // hidden on entry; only scene bindings show it

    // Every visit whose count reaches a multiple of this writes "in rateus".
    static constexpr int kRatePromptEvery = 8;

    void btn_Play();
    void btn_help();
    void btn_help_Back();
    void btn_More_Fun();
    void btn_rate_Now();
    void btn_rate_Later();
    void btn_Exit();
    void btn_Exit_Yes();
    void btn_Exit_No();
    // The click, from its start; level selection plays its clicks through this too.
    void PlaySound();

    static void reflect(engine::Reflect<MainMenuUI>& r);

protected:
    void Start() override;
};

}  // namespace game
