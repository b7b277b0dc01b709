// game/shell/settings_panel.cpp
#include "game/shell/settings_panel.h"

#include <cmath>
#include <string>

#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace game {

// Keeps a working copy of the settings between the panel's widgets and the preferences store.
// OnEnable loads the copy and shows it; each Set or Toggle operation alters one field and calls
// changed(), which saves, applies and shows the result. Showing moves the sliders, whose change
// events lead back into the Set operations, so showing_ is raised meanwhile to make those return
// at once.
void SettingsPanel::reflect(engine::Reflect<SettingsPanel>& r) {
    r.field("music", &SettingsPanel::music)
     .field("effects", &SettingsPanel::effects)
     .field("sensitivity", &SettingsPanel::sensitivity)
     .field("musicValue", &SettingsPanel::musicValue)
     .field("effectsValue", &SettingsPanel::effectsValue)
     .field("sensitivityValue", &SettingsPanel::sensitivityValue)
     .field("muteValue", &SettingsPanel::muteValue)
     .field("invertValue", &SettingsPanel::invertValue)
     .field("frameRateValue", &SettingsPanel::frameRateValue)
     .field("fullscreenValue", &SettingsPanel::fullscreenValue)
     .field("fullscreenRow", &SettingsPanel::fullscreenRow)
     .op<float>("SetMusicVolume", &SettingsPanel::SetMusicVolume)
     .op<float>("SetEffectsVolume", &SettingsPanel::SetEffectsVolume)
     .op<float>("SetMouseSensitivity", &SettingsPanel::SetMouseSensitivity)
     .op("ToggleMute", &SettingsPanel::ToggleMute)
     .op("ToggleInvertLook", &SettingsPanel::ToggleInvertLook)
     .op("ToggleFrameRate", &SettingsPanel::ToggleFrameRate)
     .op("ToggleFullscreen", &SettingsPanel::ToggleFullscreen)
     .op("Open", &SettingsPanel::Open)
     .op("Close", &SettingsPanel::Close);
}

namespace {

// Rounds to the nearest whole number rather than cutting off: 42.4 gives 42, 42.6 gives 43.
int percent(float value) { return static_cast<int>(std::lround(value)); }

// A text that the scene left unbound is skipped, so a panel may lack some of its labels.
void say(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (t) t->text = s;
}

}  // namespace

void SettingsPanel::SetMusicVolume(float v) {
    // The slider is being moved by show(); going on would save values that were only loaded, and
    // enter show() again from within itself.
    if (showing_) return;
    settings_.musicVolume = percent(v);
    changed();
}

void SettingsPanel::SetEffectsVolume(float v) {
    if (showing_) return;
    settings_.effectsVolume = percent(v);
    changed();
}

void SettingsPanel::SetMouseSensitivity(float v) {
    if (showing_) return;
    settings_.mouseSensitivity = percent(v);
    changed();
}

void SettingsPanel::ToggleMute() {
    // Toggles need no showing_ check, as show() writes only their texts and calls none of them.
    settings_.mute = !settings_.mute;
    changed();
}

void SettingsPanel::ToggleInvertLook() {
    settings_.invertLook = !settings_.invertLook;
    changed();
}

void SettingsPanel::ToggleFrameRate() {
    settings_.showFrameRate = !settings_.showFrameRate;
    changed();
}

void SettingsPanel::ToggleFullscreen() {
    settings_.fullscreen = !settings_.fullscreen;
    changed();
}

void SettingsPanel::Open() { gameObject().SetActive(true); }

void SettingsPanel::Close() { gameObject().SetActive(false); }

void SettingsPanel::OnEnable() {
    // Read anew at each opening: save() later writes the whole copy, so a stale one would
    // overwrite newer stored values.
    settings_ = GameSettings::load(world().service<engine::Prefs>().store());
    if (fullscreenRow) fullscreenRow->SetActive(world().service<engine::Device>().hasWindow());
    show();
}

// The sliders store with every step of a drag; the file is written once, as the panel goes.
void SettingsPanel::OnDisable() { world().service<engine::Prefs>().store().flush(); }

void SettingsPanel::changed() {
    settings_.save(world().service<engine::Prefs>().store());
    settings_.apply(world());
    // Comes last to put the rounded value back on the slider: a drag to 42.4 stores 42, and the
    // slider then moves to 42 with its event ignored.
    show();
}

void SettingsPanel::show() {
    // Must be raised before the first setValue and lowered after the last, since setValue fires
    // the change event even when called from code.
    showing_ = true;
    if (music) music->setValue(static_cast<float>(settings_.musicVolume));
    if (effects) effects->setValue(static_cast<float>(settings_.effectsVolume));
    if (sensitivity) sensitivity->setValue(static_cast<float>(settings_.mouseSensitivity));
    showing_ = false;
    say(musicValue, std::to_string(settings_.musicVolume) + "%");
    say(effectsValue, std::to_string(settings_.effectsVolume) + "%");
    say(sensitivityValue, std::to_string(settings_.mouseSensitivity) + "%");
    auto onOff = [](bool on) { return std::string(on ? "On" : "Off"); };
    say(muteValue, onOff(settings_.mute));
    say(invertValue, onOff(settings_.invertLook));
    say(frameRateValue, onOff(settings_.showFrameRate));
    say(fullscreenValue, onOff(settings_.fullscreen));
}

}  // namespace game
