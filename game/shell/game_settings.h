// game/shell/game_settings.h
// The player's settings, kept in the preferences store under keys of their own beside the
// progress record: music and effects volume, mute, mouse sensitivity, inverted look, full
// screen (in a window) and the frame-rate readout. apply() puts them into the engine: the
// app does so at start-up, the settings panel on every change.
#pragma once

namespace engine {
class PrefsStore;
class World;
}  // namespace engine

namespace game {

struct GameSettings {
    int musicVolume = 100;        // percent, 0..100
    int effectsVolume = 100;      // percent, 0..100
    bool mute = false;
    int mouseSensitivity = 100;   // percent of the engine's default look speed, 10..300
    bool invertLook = false;      // moving the mouse (or a finger) up looks down
    bool fullscreen = false;      // a window only
    bool showFrameRate = false;

    static constexpr int kMinSensitivity = 10, kMaxSensitivity = 300;

    // Missing keys give the defaults; a stored value out of its range is taken at the
    // nearest end of it, so a damaged file cannot silence or freeze the game.
    static GameSettings load(const engine::PrefsStore& store);
    // Writes every key; they reach the file with the store's next flush.
    void save(engine::PrefsStore& store) const;
    void apply(engine::World& world) const;
    // The stored settings applied, as at start-up.
    static void applyStored(engine::World& world);
};

}  // namespace game
