// The ad manager's test screen: the first frame's analytics, the click counter and its
// report, the buttons' requests to the manager, the back key's reload, and the screen
// without a manager. Every case gets a fresh world.
#include "ads/ui/sample.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/mediation/morva_sdk_fixture.h"
#include "ads/ui/register_types.h"
#include "engine/device/device.h"
#include "engine/input/input.h"
#include "engine/services/ad_view.h"

namespace ads {
namespace {

using ::testing::ElementsAre;
using testing::sequence;
using N = AdNetwork;

// The screen as a scene lays it out: the manager, the counter texts and the done panel.
constexpr const char* kScreen = R"({ "objects": [
  { "name": "MorvaSdk", "components": [ { "type": "MorvaSdk", "admobBanner": true,
      "adSequences": [ { "adSequence": ["EMPTY"] },
                       { "adSequence": ["ADMOBINTERSTITIAL"], "skipFirst": false },
                       { "adSequence": ["ADMOBREWARDEDVIDEO"], "skipFirst": false } ],
      "gpAdmobBannerID": "gp-banner", "gpAdmobInterstitialID": "gp-interstitial",
      "gpAdmobRewardedID": "gp-rewarded", "MorvaCrossPromo": "templates/CrossPromo.json" } ] },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Counter", "components": [ { "type": "Text" } ] },
      { "name": "Rewarded", "components": [ { "type": "Text" } ] },
      { "name": "Done", "active": false } ] },
  { "name": "Screen", "components": [ { "type": "Sample", "text": "/Canvas/Counter",
      "txtRewarded": "/Canvas/Rewarded", "pnDone": "/Canvas/Done" } ] } ] })";

// Without a manager: the same screen less its first object.
constexpr const char* kScreenWithoutManager = R"({ "objects": [
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Counter", "components": [ { "type": "Text" } ] },
      { "name": "Rewarded", "components": [ { "type": "Text" } ] },
      { "name": "Done", "active": false } ] },
  { "name": "Screen", "components": [ { "type": "Sample", "text": "/Canvas/Counter",
      "txtRewarded": "/Canvas/Rewarded", "pnDone": "/Canvas/Done" } ] } ] })";

// The constructor returns after the screen's first frame, so each case begins with Sample::Start
// already run and its "Main Menu" report already in the trace.
struct ScreenWorld : testing::SdkWorld {
    explicit ScreenWorld(const char* scene = kScreen) {
        registerAdsUiTypes();
        // The date is fixed before the screen's first frame because the reported age is turned
        // into a birth year. The scene is loaded only afterwards.
        world.service<engine::Device>().setClock([] { return engine::LocalDate{2020, 3, 1}; });
        content.write("scenes/Yard.json", scene);
        EXPECT_TRUE(world.service<engine::SceneManager>().loadNow("Yard")) << ::testing::PrintToString(log.errors());
        frames();   // the screen's first frame
    }
    // Dereferences the lookup without a check, so it may be called only while a scene with a
    // Sample is loaded.
    Sample& screen() { return *world.FindObjectOfType<Sample>(); }
    std::string textOf(const char* path) { return world.Find(path)->GetComponent<engine::Text>()->text; }
    // The analytics events' names, in order.
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        // The trace also holds other analytics calls, so only customEvent lines are kept; their
        // value is the name given to LogScreen.
        for (auto& e : traced("analytics"))
            if (e["call"] == "customEvent") out.push_back(e["value"]);
        return out;
    }
    std::vector<int> sequencesAsked() const {
        std::vector<int> out;
        for (auto& e : traced("ad-sequence")) out.push_back(e["sequence"]);
        return out;
    }
};

TEST(Sample, FirstFrameReportsTheMenuScreenAndAMale28YearOld) {
    ScreenWorld w;
    EXPECT_THAT(w.events(), ElementsAre("Main Menu"));
    auto& analytics = w.world.service<engine::Analytics>();
    EXPECT_EQ(analytics.userGender(), engine::Gender::Male);
    // The fixed clock says 2020 and the screen reports age 28: 2020 - 28 = 1992.
    EXPECT_EQ(analytics.userBirthYear(), 1992);
}

TEST(Sample, EachClickShowsTheEarlierCountReportsTheNewOneAndAsksForSequenceOne) {
    ScreenWorld w;
    Sample& s = w.screen();
    s.ButtonClick();
    // The text is set before the count goes up and the report is sent after it, so the first press
    // shows 0 and reports "Level : 1".
    EXPECT_EQ(w.textOf("/Canvas/Counter"), " Button Clicked 0");
    EXPECT_TRUE(w.world.Find("/Canvas/Done")->activeSelf());
    // The panel is hidden between the presses, so finding it active again proves that the second
    // press switched it on.
    s.resetDone();
    EXPECT_FALSE(w.world.Find("/Canvas/Done")->activeSelf());
    s.ButtonClick();
    EXPECT_EQ(w.textOf("/Canvas/Counter"), " Button Clicked 1");
    EXPECT_EQ(s.count, 2);
    EXPECT_TRUE(w.world.Find("/Canvas/Done")->activeSelf());
    EXPECT_THAT(w.events(), ElementsAre("Main Menu", "Level : 1", "Level : 2"));
    EXPECT_THAT(w.sequencesAsked(), ElementsAre(1, 1));
    // Sequence 1 in kScreen holds just the interstitial and has skipFirst off, so the first
    // request can already show it.
    EXPECT_EQ(w.onScreen(), "gp-interstitial") << "sequence 1's interstitial had loaded";
}

TEST(Sample, RewardButtonLogsAndAsksForSequenceTwo) {
    ScreenWorld w;
    // Drops the start-up lines, so front() below is the first line the press itself logs.
    w.log.clear();
    w.screen().btnReward();
    // Being first also depends on btnReward logging before it calls the manager.
    EXPECT_EQ(w.lines().front(), "rewarded video");
    EXPECT_THAT(w.sequencesAsked(), ElementsAre(2));
}

TEST(Sample, NativeButtonsShowAndHideTheBanner) {
    ScreenWorld w;
    MorvaSdk* sdk = MorvaSdk::Instance();
    // The lines below follow these pointers without further checks; the banner view is there
    // because kScreen sets admobBanner.
    ASSERT_TRUE(sdk && sdk->adMob->bannerView);
    // Hiding comes first, so the visible banner at the end can only be the show button's work.
    w.screen().btnHideNative();
    EXPECT_FALSE(sdk->adMob->bannerView->isVisible());
    w.screen().btnShowNative();
    EXPECT_TRUE(sdk->adMob->bannerView->isVisible());
}

TEST(Sample, RewardedTextShowsMoneyEveryFrame) {
    ScreenWorld w;
    EXPECT_EQ(w.textOf("/Canvas/Rewarded"), "0");
    // Stands in for other code writing to the text; one Update puts the unchanged money value, 0,
    // back.
    w.world.Find("/Canvas/Rewarded")->GetComponent<engine::Text>()->text = "overwritten";
    w.frames();
    EXPECT_EQ(w.textOf("/Canvas/Rewarded"), "0");
}

TEST(Sample, BackKeyAndReloadButtonLoadTheSceneAgainAndTheNewScreenReportsTheMenu) {
    struct Case {
        const char* how;
        bool key;
    };
    for (const Case c : {Case{"back key", true}, Case{"reload button", false}}) {
        SCOPED_TRACE(c.how);
        ScreenWorld w;
        // A Ref turns empty when its object is destroyed, which the check below relies on. A plain
        // pointer would be left dangling.
        engine::Ref<Sample> before = &w.screen();
        // Leaves a count of 1 and a filled counter text, so a reload that kept the old screen
        // would show in the checks below.
        before->ButtonClick();
        // Clears the captured log lines only; the events checked at the end still include those
        // from before this point.
        w.log.clear();
        if (c.key) {
            w.world.service<engine::Input>().keyPress("Escape");
            w.frames();
            EXPECT_THAT(w.lines(), ::testing::Contains("Reloading Level"));
        } else {
            // The button goes straight to the shared reload helper, and the log line belongs to
            // the key branch in Update, so it must not appear here.
            before->btnReloadScene();
            w.frames();
            EXPECT_THAT(w.lines(), ::testing::Not(::testing::Contains("Reloading Level")));
        }
        w.frames();   // the new screen's first frame
        EXPECT_FALSE(before) << "the old screen went with its scene";
        EXPECT_EQ(w.screen().count, 0);
        EXPECT_EQ(w.textOf("/Canvas/Counter"), "");
        // The first "Main Menu" and "Level : 1" come from the old screen, and the second "Main
        // Menu" from the Start of its replacement.
        EXPECT_THAT(w.events(), ElementsAre("Main Menu", "Level : 1", "Main Menu"));
        // The scene file brings a manager of its own on each load, so a reload that removed
        // neither copy would leave two.
        EXPECT_EQ(w.world.FindObjectsOfType<MorvaSdk>().size(), 1u) << "the reloaded copy of the manager went";
    }
}

TEST(Sample, WithoutAManagerTheScreenStillCountsAndAsksForNothing) {
    ScreenWorld w(kScreenWithoutManager);
    // The texts and the panel are linked as in the full screen, so a missing manager is the only
    // difference under test.
    Sample& s = w.screen();
    s.ButtonClick();
    s.btnReward();
    s.btnShowNative();
    s.btnHideNative();
    w.frames();
    EXPECT_EQ(w.textOf("/Canvas/Counter"), " Button Clicked 0");
    EXPECT_EQ(w.textOf("/Canvas/Rewarded"), "0");
    EXPECT_TRUE(w.world.Find("/Canvas/Done")->activeSelf());
    // The screen sends its reports through the manager, so even the "Main Menu" line of the first
    // frame is absent.
    EXPECT_TRUE(w.traced("analytics").empty());
    EXPECT_TRUE(w.sequencesAsked().empty());
    // Reward and banner presses end at the null check, so no ad network is asked for anything.
    EXPECT_TRUE(w.traced("ad-request").empty());
    EXPECT_TRUE(w.log.errors().empty()) << ::testing::PrintToString(w.log.errors());
}

}  // namespace
}  // namespace ads
