// The player's settings: stored under their own keys, read back within their ranges, put
// into the engine; the panel that shows and changes them; the frame-rate readout.
#include <functional>

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/world.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/shell/frame_rate_readout.h"
#include "game/shell/game_settings.h"
#include "game/shell/settings_panel.h"

namespace game {
namespace {

// Tests the settings from the inside out: GameSettings alone with the store, then its effect on
// the audio, input and device services, then the panel that drives both. The Settings fixture
// supplies a world and its store; Panel adds a hand-built panel whose sliders are wired to the Set
// operations as a scene would do it. World time moves only when a test calls world.frame, so the
// frame counts below give exact readings.
constexpr double kFrame = 1.0 / 60;

class Settings : public ::testing::Test {
protected:
    engine::World world;
    // Refers to a service of world, so it must stay declared after it: members are initialised in
    // order of declaration.
    engine::PrefsStore& store = world.service<engine::Prefs>().store();   // in memory
};

TEST_F(Settings, StoredValuesAreReadWithinTheirRanges) {
    // One row stores a raw number and names the value load() must return. Numbers out of range go
    // to the nearest limit, not to the default: 250 is read as 100, and -5 as 0.
    struct Case {
        const char* key;
        int stored;
        // A pointer to member lets a single loop check different fields, through .* below.
        int GameSettings::*field;
        int read;
    };
    const Case cases[] = {
        {"musicVolume", 40, &GameSettings::musicVolume, 40},
        {"musicVolume", 250, &GameSettings::musicVolume, 100},
        {"effectsVolume", -5, &GameSettings::effectsVolume, 0},
        {"mouseSensitivity", 0, &GameSettings::mouseSensitivity, GameSettings::kMinSensitivity},
        {"mouseSensitivity", 99999, &GameSettings::mouseSensitivity, GameSettings::kMaxSensitivity},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.key) + " " + std::to_string(k.stored));
        // Removes the key of the row before, so that each row is read from a store holding one
        // value.
        store.deleteAll();
        store.setInt(k.key, k.stored);
        EXPECT_EQ(GameSettings::load(store).*k.field, k.read);
    }
    // With nothing stored, load() must supply the defaults: 100 percent and all four switches off.
    store.deleteAll();
    const GameSettings fresh = GameSettings::load(store);
    EXPECT_EQ(fresh.musicVolume, 100);
    EXPECT_EQ(fresh.mouseSensitivity, 100);
    EXPECT_FALSE(fresh.mute || fresh.invertLook || fresh.fullscreen || fresh.showFrameRate);
}

TEST_F(Settings, SavedUnderTheirOwnKeysBesideTheProgress) {
    // Two keys that are not settings; saving must leave them as they are.
    store.setInt("level", 4);
    store.setInt("levelUnlock", 5);
    GameSettings s;
    s.musicVolume = 30;
    s.mute = true;
    s.mouseSensitivity = 250;
    s.showFrameRate = true;
    s.save(store);
    const GameSettings back = GameSettings::load(store);
    EXPECT_EQ(back.musicVolume, 30);
    EXPECT_TRUE(back.mute);
    EXPECT_EQ(back.mouseSensitivity, 250);
    EXPECT_TRUE(back.showFrameRate);
    EXPECT_FALSE(back.invertLook);
    const auto all = store.all();
    EXPECT_EQ(all.at("level"), 4);
    EXPECT_EQ(all.at("levelUnlock"), 5);
    // save() writes all seven settings, also those left at their defaults, so 2 + 7 = 9. A new
    // stored setting raises this number.
    EXPECT_EQ(all.size(), 9u) << "two progress keys and the seven settings";
}

TEST_F(Settings, AppliedToSoundInputWindowAndReadout) {
    GameSettings s;
    s.musicVolume = 25;
    s.effectsVolume = 80;
    s.mute = true;
    s.mouseSensitivity = 200;
    s.invertLook = true;
    s.fullscreen = true;
    s.showFrameRate = true;
    s.apply(world);
    auto& audio = world.service<engine::AudioSystem>();
    EXPECT_FLOAT_EQ(audio.categoryVolume(engine::AudioCategory::music), 0.25f);
    EXPECT_FLOAT_EQ(audio.categoryVolume(engine::AudioCategory::effects), 0.8f);
    EXPECT_TRUE(audio.muted());
    auto& input = world.service<engine::Input>();
    // The engine's factor is a thousandth of the percentage: 200 gives 0.2, and 150 gives 0.15.
    EXPECT_FLOAT_EQ(input.mouseSensitivity, 0.2f);
    // Ten units of pointer movement times 0.2 make 2, and invertLook turns the sign, hence -2. The
    // axis is read after a frame has taken in the movement.
    input.pointerMoved({0, 10});
    world.frame(kFrame);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -2) << "moving up looks down";
    EXPECT_TRUE(world.service<engine::Device>().fullscreen());
    ASSERT_NE(world.FindObjectOfType<FrameRateReadout>(), nullptr);
    // Applied again while a readout exists: it must be kept, not joined by a second one.
    s.apply(world);
    EXPECT_EQ(world.FindObjectsOfType<FrameRateReadout>().size(), 1u) << "one readout, however often applied";
    s.showFrameRate = false;
    s.apply(world);
    // Looked for only after another frame, so the readout need not vanish within apply() itself.
    world.frame(kFrame);
    EXPECT_EQ(world.FindObjectOfType<FrameRateReadout>(), nullptr);
}

TEST_F(Settings, ReadoutCountsFramesOverHalfASecondAndStaysAcrossLoads) {
    FrameRateReadout::show(world, true);
    auto* readout = world.FindObjectOfType<FrameRateReadout>();
    ASSERT_NE(readout, nullptr);
    // One frame to start and 30 counted ones take 30/60 = 0.5 seconds; 30 frames in 0.5 seconds
    // are 60 a second.
    for (int i = 0; i < 31; ++i) world.frame(kFrame);   // the first frame starts the reading
    EXPECT_EQ(readout->text->text, "60 fps");
    // Frames of twice the length: 15 of them fill the next half second, and 15 / 0.5 = 30.
    for (int i = 0; i < 15; ++i) world.frame(2 * kFrame);   // the game slows to 30 frames a second
    EXPECT_EQ(readout->text->text, "30 fps");
    // Being in the keep scene is what carries the readout across scene loads.
    EXPECT_EQ(readout->gameObject().scene(), &world.keepScene());
}

// A settings panel as the template builds it: three sliders with their value texts and four
// switches' texts.
class Panel : public Settings {
protected:
    SettingsPanel* panel = nullptr;
    engine::SceneObject* fullscreenRow = nullptr;

    void SetUp() override {
        engine::SceneObject& root = world.CreateObject("Settings");
        // Inactive while it is put together, so that OnEnable runs at Open(), once the widgets are
        // bound and the test has stored its values.
        root.SetActive(false);
        panel = root.AddComponent<SettingsPanel>();
        auto slider = [&](const char* name, float lo, float hi, void (SettingsPanel::*set)(float)) {
            auto* s = world.CreateObject(name, &root.transform()).AddComponent<engine::Slider>();
            s->minValue = lo;
            s->maxValue = hi;
            // Binds the panel as the object of the call and leaves the float open, which the
            // slider's event fills in.
            s->onValueChanged.AddListener(std::bind_front(set, panel));
            return s;
        };
        auto label = [&](const char* name) {
            return world.CreateObject(name, &root.transform()).AddComponent<engine::Text>();
        };
        panel->music = slider("Music", 0, 100, &SettingsPanel::SetMusicVolume);
        panel->effects = slider("Effects", 0, 100, &SettingsPanel::SetEffectsVolume);
        panel->sensitivity = slider("Sensitivity", 10, 300, &SettingsPanel::SetMouseSensitivity);
        // The effects, invert and frame-rate texts stay unbound, so these tests also run show()
        // with labels absent.
        panel->musicValue = label("MusicValue");
        panel->sensitivityValue = label("SensitivityValue");
        panel->muteValue = label("MuteValue");
        panel->fullscreenValue = label("FullscreenValue");
        fullscreenRow = &world.CreateObject("FullscreenRow", &root.transform());
        panel->fullscreenRow = fullscreenRow;
    }
};

TEST_F(Panel, OpensOnTheStoredSettingsWithoutWritingThem) {
    GameSettings stored;
    stored.musicVolume = 35;
    stored.mute = true;
    stored.save(store);
    // Leaves nothing pending before the panel opens; a pending write found afterwards can then
    // come only from the panel.
    store.flush();
    panel->Open();
    EXPECT_FLOAT_EQ(panel->music->value(), 35);
    EXPECT_FLOAT_EQ(panel->sensitivity->value(), 100);
    EXPECT_EQ(panel->musicValue->text, "35%");
    EXPECT_EQ(panel->muteValue->text, "On");
    EXPECT_FALSE(store.hasPending()) << "showing the stored values is no change";
    EXPECT_FALSE(fullscreenRow->activeSelf()) << "no window, no full screen";

    panel->Close();
    // The row is set in OnEnable alone, so the panel has to be closed and opened again to notice
    // the window.
    world.service<engine::Device>().setHasWindow(true);
    panel->Open();
    EXPECT_TRUE(fullscreenRow->activeSelf());
}

TEST_F(Panel, ChangesAreStoredAndAppliedAtOnceAndWrittenOnClosing) {
    panel->Open();
    // Runs the whole round: the event calls SetMusicVolume(42.4), which stores 42, and show() sets
    // the slider to 42.
    panel->music->setValue(42.4f);            // a finger on the slider
    panel->sensitivity->setValue(150);
    panel->ToggleMute();
    panel->ToggleFullscreen();
    EXPECT_EQ(store.getInt("musicVolume"), 42);
    EXPECT_EQ(panel->musicValue->text, "42%");
    EXPECT_FLOAT_EQ(panel->music->value(), 42) << "the slider shows the stored whole percent";
    EXPECT_EQ(panel->sensitivityValue->text, "150%");
    EXPECT_EQ(panel->muteValue->text, "On");
    EXPECT_EQ(panel->fullscreenValue->text, "On");
    EXPECT_FLOAT_EQ(world.service<engine::AudioSystem>().categoryVolume(engine::AudioCategory::music), 0.42f);
    EXPECT_TRUE(world.service<engine::AudioSystem>().muted());
    EXPECT_FLOAT_EQ(world.service<engine::Input>().mouseSensitivity, 0.15f);
    EXPECT_TRUE(world.service<engine::Device>().fullscreen());
    // Stored but not yet flushed: that is left to OnDisable, which Close() brings about.
    EXPECT_TRUE(store.hasPending());
    panel->Close();
    EXPECT_FALSE(panel->gameObject().activeSelf());
    EXPECT_FALSE(store.hasPending()) << "closing the panel writes the file";
}

}  // namespace
}  // namespace game
