// game/shell/settings_panel.h
// The settings panel (content/templates/Settings.json), from the main menu and the pause
// screen: sliders for the music and effects volume and the mouse sensitivity, switches for
// mute, inverted look, the frame-rate readout and, in a window, full screen. It shows the
// stored settings each time it opens; every change is stored (GameSettings) and applied at
// once, and the store is flushed when the panel closes.
#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/reflect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/shell/game_settings.h"

namespace game {

class SettingsPanel final : public engine::Component {
public:
    // The sliders' values are percent (their ranges are set with the scene: 0..100 for the
    // volumes, 10..300 for the sensitivity); their change events call the Set operations.
    engine::Ref<engine::Slider> music, effects, sensitivity;
    engine::Ref<engine::Text> musicValue, effectsValue, sensitivityValue;              // "80%"
    engine::Ref<engine::Text> muteValue, invertValue, frameRateValue, fullscreenValue;  // "On" / "Off"
    engine::Ref<engine::SceneObject> fullscreenRow;   // shown only where the game has a window

    void SetMusicVolume(float percent);
    void SetEffectsVolume(float percent);
    void SetMouseSensitivity(float percent);
    void ToggleMute();
    void ToggleInvertLook();
    void ToggleFrameRate();
    void ToggleFullscreen();
    void Open();
    void Close();

    const GameSettings& settings() const { return settings_; }

    static void reflect(engine::Reflect<SettingsPanel>& r);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void changed();   // stores and applies the settings, and shows them
    void show();

    GameSettings settings_;
    bool showing_ = false;   // the sliders are being set to the stored values, not moved by the player
};

}  // namespace game
