// game/shell/game_settings.cpp
#include "game/shell/game_settings.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "game/shell/frame_rate_readout.h"

namespace game {
namespace {

// The store's keys; the progress record's own ("level", "levelUnlock", ...) are not among them.
constexpr const char* kMusic = "musicVolume";
constexpr const char* kEffects = "effectsVolume";
constexpr const char* kMute = "mute";
constexpr const char* kSensitivity = "mouseSensitivity";
constexpr const char* kInvert = "invertLook";
constexpr const char* kFullscreen = "fullscreen";
constexpr const char* kFrameRate = "showFrameRate";

}  // namespace

// Starts from the struct's own initialisers, which double as the fallback for each missing number
// key: changing a default in the header changes what a store without that key loads.
GameSettings GameSettings::load(const engine::PrefsStore& store) {
    GameSettings s;
    // Clamped on reading, so a stored sensitivity of 0 loads as 10 and a volume of 250 as 100.
    auto ranged = [&](const char* key, int def, int lo, int hi) { return std::clamp(store.getInt(key, def), lo, hi); };
    // A missing flag reads as off whatever its initialiser says; any nonzero number counts as on.
    auto flag = [&](const char* key) { return store.getInt(key, 0) != 0; };
    s.musicVolume = ranged(kMusic, s.musicVolume, 0, 100);
    s.effectsVolume = ranged(kEffects, s.effectsVolume, 0, 100);
    s.mute = flag(kMute);
    s.mouseSensitivity = ranged(kSensitivity, s.mouseSensitivity, kMinSensitivity, kMaxSensitivity);
    s.invertLook = flag(kInvert);
    s.fullscreen = flag(kFullscreen);
    s.showFrameRate = flag(kFrameRate);
    return s;
}

// Values go out as they stand, with no range check; load() is what pulls them back into range.
void GameSettings::save(engine::PrefsStore& store) const {
    store.setInt(kMusic, musicVolume);
    store.setInt(kEffects, effectsVolume);
    store.setInt(kMute, mute ? 1 : 0);
    store.setInt(kSensitivity, mouseSensitivity);
    store.setInt(kInvert, invertLook ? 1 : 0);
    store.setInt(kFullscreen, fullscreen ? 1 : 0);
    store.setInt(kFrameRate, showFrameRate ? 1 : 0);
}

void GameSettings::apply(engine::World& world) const {
    auto& audio = world.service<engine::AudioSystem>();
    // The cast comes before the division: 50 gives 0.5, where whole-number division would give 0
    // for everything below 100.
    audio.setCategoryVolume(engine::AudioCategory::music, static_cast<float>(musicVolume) / 100);
    audio.setCategoryVolume(engine::AudioCategory::effects, static_cast<float>(effectsVolume) / 100);
    audio.setMuted(mute);
    auto& input = world.service<engine::Input>();
    // Scaled from the engine's constant, not from the current value, so applying twice does not
    // compound: 150 is 1.5 times the default each time.
    input.mouseSensitivity = engine::Input::kDefaultMouseSensitivity * static_cast<float>(mouseSensitivity) / 100;
    input.invertMouseY = invertLook;
    world.service<engine::Device>().setFullscreen(fullscreen);
    // Harmless to repeat, since show() leaves a readout that is already up alone.
    FrameRateReadout::show(world, showFrameRate);
}

void GameSettings::applyStored(engine::World& world) { load(world.service<engine::Prefs>().store()).apply(world); }

}  // namespace game
