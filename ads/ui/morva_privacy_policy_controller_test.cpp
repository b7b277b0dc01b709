// The consent screen: the first start waits and stores nothing, continue stores the
// agreement before the next scene starts, later starts skip the screen, quit and any
// stored value but 1 bring it back, the policy link and its missing host, the screen at
// the end of the build list, and the shipped screen's buttons. Each start is a fresh
// world on the same preferences file.
#include "ads/ui/morva_privacy_policy_controller.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/ui/register_types.h"
#include "engine/audio/register_types.h"
#include "engine/core/mesh_filter.h"
#include "engine/core/settings.h"
#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/log/trace.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/scene_test_fixture.h"
#include "engine/testing/probe.h"
#include "engine/ui/button.h"
#include "engine/ui/register_types.h"

namespace ads {
namespace {

// The cases build a Phone, whose content folder and preferences file last for the case, and then
// one or more Start objects that load the consent scene from it. They call the controller
// directly, run frames, and read the outcome from the scene manager, the trace, the captured log,
// or the preferences file opened through a second store. The controller's own Start runs in the
// first frame, not during the load, so a case can still act between the two. The last case uses
// neither helper and loads the shipped content instead.
constexpr double kFrame = 1.0 / 60;
constexpr const char* kGateScene = R"({ "objects": [
  { "name": "Consent", "components": [ { "type": "MorvaPrivacyPolicyController" } ] } ] })";

// A phone's storage: the content folder and the preferences file outlive every start.
struct Phone {
    // Has to stay above prefsFile: members are initialized in declaration order, and the file's
    // path is built from content.root.
    engine::testing::ContentDir content;
    std::string prefsFile = (content.root / "prefs.db").string();

    // The list fixes the build indexes. By default Consent is 0 and Next is 1, so continue asks
    // for 0 + 1 = 1; other lists put Consent last or leave it out.
    explicit Phone(const char* buildList = R"({"scenes": ["Consent", "Next"]})") {
        registerAdsUiTypes();
        content.write("build.json", buildList);
        content.write("scenes/Consent.json", kGateScene);
        content.write("scenes/Next.json", R"({ "objects": [ { "name": "NextScreen" } ] })");
    }
    // What the file holds, read the way the next start reads it.
    std::optional<int> stored() const {
        // Opening the file through a separate store shows what was really written, not what a
        // running world holds in memory.
        engine::PrefsStore store(prefsFile);
        // A missing key and a stored 0 both mean "not agreed" to the controller, but the cases
        // tell them apart: nullopt proves that nothing was written.
        if (!store.hasKey(MorvaPrivacyPolicyController::kAgreedKey)) return std::nullopt;
        return store.getInt(MorvaPrivacyPolicyController::kAgreedKey);
    }
    void store(int value) const {
        engine::PrefsStore store(prefsFile);
        store.setInt(MorvaPrivacyPolicyController::kAgreedKey, value);
        // Written out here because the next Start opens the file through a store of its own.
        store.flush();
    }
};

// One start of the app: a world that loads the consent scene from the phone's storage.
struct Start {
    // Declared before the world, so it is built first and destroyed last, and is there for the
    // world's whole life.
    engine::LogCapture log;
    engine::World world;
    engine::SceneManager& scenes = world.service<engine::SceneManager>();

    // The settings and the preferences file are in place before the scene loads, since the
    // controller reads the stored agreement in its first frame. No frame runs here; the case calls
    // frames() when it is ready.
    explicit Start(const Phone& phone, const std::string& host = "privacy.example") {
        world.service<engine::Settings>().values["privacyHost"] = host;
        world.service<engine::Prefs>().open(phone.prefsFile);
        EXPECT_TRUE(scenes.setContent(phone.content.root));
        EXPECT_TRUE(scenes.loadNow("Consent")) << ::testing::PrintToString(log.errors());
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
    MorvaPrivacyPolicyController* gate() { return world.FindObjectOfType<MorvaPrivacyPolicyController>(); }
    std::vector<nlohmann::json> traced(const std::string& event) const {
        return world.findService<engine::Trace>()->events(event);
    }
    // Position of the first trace line of `event` (with `name`, when given); -1 when absent.
    long firstTraced(const std::string& event, const std::string& name = "") const {
        // Positions count the lines of the whole trace, so the results for two different events
        // can be compared to see which came first.
        auto& lines = world.findService<engine::Trace>()->lines();
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i]["event"] == event && (name.empty() || lines[i].value("name", "") == name))
                return static_cast<long>(i);
        return -1;
    }
    // The screen waits: still loaded, its object on, no further scene asked for.
    void expectScreenWaits() {
        EXPECT_EQ(scenes.currentName(), "Consent");
        // An ASSERT in a helper ends only the helper, not the calling case; here it keeps the next
        // line from using a null pointer.
        ASSERT_NE(gate(), nullptr);
        EXPECT_TRUE(gate()->gameObject().activeInHierarchy());
        EXPECT_EQ(traced("scene-load").size(), 1u) << "only the start's own load";
    }
};

TEST(MorvaPrivacyPolicyController, FirstStartShowsTheScreenAndStoresNothing) {
    Phone phone;
    {
        // The inner block ends this world before the file is checked, so a write made during
        // teardown would be caught too.
        Start start(phone);
        start.frames(10);
        start.expectScreenWaits();
        EXPECT_TRUE(start.traced("prefs-flush").empty());
        EXPECT_FALSE(start.world.service<engine::Prefs>().store().hasKey("PolicyAgreed"));
    }
    EXPECT_EQ(phone.stored(), std::nullopt);
}

TEST(MorvaPrivacyPolicyController, ContinueStoresTheAgreementBeforeTheNextSceneStarts) {
    Phone phone;
    Start start(phone);
    start.frames();
    // Called between frames, so the scene request only waits, while setInt and flush both finish
    // inside this call.
    start.gate()->OnClickContinueButton();
    EXPECT_EQ(phone.stored(), 1) << "on disk while the consent scene is still up";
    EXPECT_EQ(start.scenes.currentName(), "Consent") << "the switch waits for the end of the frame";
    start.frames();
    EXPECT_EQ(start.scenes.currentName(), "Next");
    EXPECT_EQ(start.scenes.currentBuildIndex(), 1);
    // firstTraced gives -1 for a missing event, and -1 would pass the less-than check below, so
    // the flush has to be proven present first.
    ASSERT_GE(start.firstTraced("prefs-flush"), 0);
    EXPECT_LT(start.firstTraced("prefs-flush"), start.firstTraced("scene-loaded", "Next"));
    EXPECT_TRUE(start.log.errors().empty()) << ::testing::PrintToString(start.log.errors());
}

TEST(MorvaPrivacyPolicyController, AfterAgreeingTheNextStartSkipsTheScreenWithoutAFrameOfIt) {
    Phone phone;
    {
        Start first(phone);
        first.frames();
        first.gate()->OnClickContinueButton();
        first.frames();
    }
    Start again(phone);
    // A probe beside the gate: it gets Update only if the screen's object stays on.
    engine::testing::Journal journal;
    // Added after the load but before the first frame, so the probe is in place when the
    // controller's Start switches the object off.
    auto* probe = again.gate()->gameObject().AddComponent<engine::testing::Probe>();
    probe->journal = &journal;
    again.frames();
    EXPECT_EQ(again.scenes.currentName(), "Next");
    EXPECT_THAT(journal, ::testing::Not(::testing::Contains("probe.Update")));
    // OnDisable shows that the probe was attached and active until the switch-off; without it, the
    // missing Update could just mean a probe that never ran.
    EXPECT_THAT(journal, ::testing::Contains("probe.OnDisable"));
    // The stored 1 leads from Start straight to loadNextScene, past the click handler that does
    // the storing.
    EXPECT_TRUE(again.traced("prefs-flush").empty()) << "nothing new to store";
}

TEST(MorvaPrivacyPolicyController, QuitStoresNothingSoTheNextStartShowsTheScreenAgain) {
    Phone phone;
    {
        Start first(phone);
        first.frames();
        first.gate()->OnClickQuitButton();
        EXPECT_TRUE(first.world.service<engine::Device>().quitRequested());
        EXPECT_EQ(first.traced("quit").size(), 1u);
        // The quit request does not stop this world, so one more frame gives a late write or scene
        // change the chance to happen.
        first.frames();
    }
    EXPECT_EQ(phone.stored(), std::nullopt);
    Start again(phone);
    again.frames(5);
    again.expectScreenWaits();
}

TEST(MorvaPrivacyPolicyController, OnlyAStoredOneCountsAsAgreed) {
    struct Case {
        int stored;
        bool skips;
    };
    // The controller compares with exactly 1. A check for "not zero" would wrongly skip the screen
    // for 2 and -1, and a check for "greater than zero" would do so for 2.
    for (Case c : {Case{0, false}, Case{2, false}, Case{-1, false}, Case{1, true}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        Phone phone;
        phone.store(c.stored);
        Start start(phone);
        start.frames(3);
        EXPECT_EQ(start.scenes.currentName(), c.skips ? "Next" : "Consent");
        EXPECT_EQ(phone.stored(), c.stored) << "the check writes nothing";
    }
}

TEST(MorvaPrivacyPolicyController, PolicyButtonOpensThePageAndTheScreenKeepsWaiting) {
    Phone phone;
    Start start(phone, "privacy.shipyard.example");
    start.frames();
    EXPECT_EQ(start.gate()->PrivacyPolicyLink(), "http://privacy.shipyard.example/privacy-policy.html");
    start.gate()->OnClickPrivayButton();
    // A scene change requested by the press would take effect in these frames, so the check below
    // would notice it.
    start.frames(3);
    auto opened = start.traced("url-opened");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["url"], "http://privacy.shipyard.example/privacy-policy.html");
    start.expectScreenWaits();
    EXPECT_EQ(phone.stored(), std::nullopt);
}

TEST(MorvaPrivacyPolicyController, PolicyLinkFollowsTheSettingWhenUsed) {
    Phone phone;
    Start start(phone, "first.example");
    start.frames();
    // Changed after the controller's Start has run: a link built or kept there would still name
    // first.example.
    start.world.service<engine::Settings>().values["privacyHost"] = "second.example";
    start.gate()->OnClickPrivayButton();
    auto opened = start.traced("url-opened");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["url"], "http://second.example/privacy-policy.html");
}

TEST(MorvaPrivacyPolicyController, PolicyButtonWithoutAHostLogsOneLineAndOpensNothing) {
    Phone phone;
    Start start(phone, "");
    start.frames();
    EXPECT_EQ(start.gate()->PrivacyPolicyLink(), "");
    start.gate()->OnClickPrivayButton();
    start.frames();
    // ElementsAre with one matcher demands exactly one error, so the link lookup above must stay
    // silent and only the button press logs.
    EXPECT_THAT(start.log.errors(), ::testing::ElementsAre(::testing::HasSubstr("privacyHost")));
    EXPECT_TRUE(start.traced("url-opened").empty());
    // The controller returns before it reaches the device, so there is no refused request either.
    EXPECT_TRUE(start.traced("url-refused").empty());
    start.expectScreenWaits();
}

TEST(MorvaPrivacyPolicyController, ContinueOnTheLastSceneOfTheBuildListStoresTheAgreementAndStays) {
    // Consent is index 1 of two here, so continue asks for 1 + 1 = 2, one past the end.
    Phone phone(R"({"scenes": ["Next", "Consent"]})");
    Start start(phone);
    start.frames();
    start.gate()->OnClickContinueButton();
    start.frames(2);
    EXPECT_EQ(start.scenes.currentName(), "Consent");
    EXPECT_THAT(start.log.errors(), ::testing::ElementsAre(::testing::HasSubstr("build index 2 is out of range")));
    // The failed load does not undo the agreement: loadNextScene returns nothing, and the click
    // handler goes on to store the 1.
    EXPECT_EQ(phone.stored(), 1);
}

TEST(MorvaPrivacyPolicyController, AScreenOutsideTheBuildListLoadsNoGuessedScene) {
    // The load by name still brings up Consent, but it has no build index. Adding 1 to an index of
    // -1 would give 0 and load Next by mistake.
    Phone phone(R"({"scenes": ["Next"]})");
    Start start(phone);
    start.frames();
    start.gate()->OnClickContinueButton();
    start.frames(2);
    EXPECT_EQ(start.scenes.currentName(), "Consent");
    EXPECT_THAT(start.log.errors(), ::testing::ElementsAre(::testing::HasSubstr("not in the build list")));
}

// The shipped consent scene's three buttons reach the three operations.
TEST(MorvaPrivacyPolicyController, ShippedScreenButtonsReachTheGate) {
    engine::registerCoreTypes();
    engine::registerUiTypes();
    engine::registerAudioTypes();   // the screen's buttons click
    registerAdsUiTypes();
    // Holds only the preferences file; the scenes come from the shipped content folder.
    engine::testing::ContentDir scratch;
    engine::LogCapture log;
    engine::World world;
    world.service<engine::Settings>().values["privacyHost"] = "privacy.example";
    world.service<engine::Prefs>().open((scratch.root / "prefs.db").string());
    auto& scenes = world.service<engine::SceneManager>();
    ASSERT_TRUE(scenes.setContent(SHIPYARD_CONTENT_DIR));
    ASSERT_TRUE(scenes.loadNow("Consent")) << ::testing::PrintToString(log.errors());
    world.frame(kFrame);
    EXPECT_EQ(scenes.currentName(), "Consent");
    // Invoking onClick runs whatever the scene file linked to the button, so this also covers the
    // operation names registered in reflect().
    auto click = [&](const char* path) {
        engine::SceneObject* o = world.Find(path);
        ASSERT_NE(o, nullptr) << path;
        o->GetComponent<engine::Button>()->onClick.Invoke();
    };
    auto& trace = *world.findService<engine::Trace>();
    click("/Canvas/Consent/Privacy");
    EXPECT_EQ(trace.events("url-opened").size(), 1u);
    click("/Canvas/Consent/Quit");
    EXPECT_TRUE(world.service<engine::Device>().quitRequested());
    // Pressed last because it asks for the next scene. No frame follows, so Consent stays loaded
    // and the checks below see the request itself.
    click("/Canvas/Consent/Continue");
    auto loads = trace.events("scene-load");
    // The first load is the loadNow above and the second is the continue button's; its index 1
    // means Consent sits at 0 in the shipped list.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[1]["index"], 1);
    EXPECT_EQ(world.service<engine::Prefs>().store().getInt("PolicyAgreed"), 1);
}

}  // namespace
}  // namespace ads
