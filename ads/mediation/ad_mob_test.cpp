// The display-ad adapter: which unit each request loads, the interstitial slots, the
// shared rewarded video's handlers, the native-express hide switch, and the service's
// events reaching the handlers' log lines on later frames.
#include "ads/mediation/ad_mob.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/mediation/mediation_fixture.h"
#include "engine/services/ad_view.h"
#include "engine/services/interstitial_ad.h"
#include "engine/services/rewarded_video_ad.h"

namespace ads {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs the adapter against the display-ad service of the fixture's world. Tests set outcomes in
// `display`, call applyServices(), make requests, then step time with frames() or seconds() and
// compare the captured log lines. Events arrive on later frames, so a test has to step before it
// can expect a line. The fixture's own adMob requests nothing by itself; tests that need a fresh
// or short-lived adapter build another on the same world, and so on the same shared rewarded
// video.
class AdMobTest : public testing::MediationFixture {
protected:
    AdMob adMob{world};
    engine::DisplayAds& service = world.service<engine::DisplayAds>();
};

// Runs the five request functions under both build kinds, ten cases, and compares the unit that
// the requested object reports.
TEST_F(AdMobTest, DevelopmentBuildLoadsTheTestUnitOfEachKindReleaseBuildTheGivenId) {
    struct Case {
        const char* kind;
        // Makes the request and returns the unit of the object it produced; a lambda without
        // captures converts to this plain function pointer.
        std::string (*request)(AdMob&);
        const char* testUnit;
    };
    const Case cases[] = {
        {"banner",
         [](AdMob& a) {
             a.RequestBanner("my-banner", engine::AdSize::banner(), engine::AdPosition::Top);
             return a.bannerView->unit();
         },
         "test-banner"},
        {"native-express",
         [](AdMob& a) {
             a.RequestNativeExpressAdView("my-native", engine::AdPosition::Bottom);
             return a.nativeExpressAdView()->unit();
         },
         "test-native-express"},
        {"interstitial",
         [](AdMob& a) {
             a.RequestInterstitial("my-interstitial");
             return a.interstitial()->unit();
         },
         "test-interstitial"},
        {"house interstitial",
         [](AdMob& a) {
             // The house slot requests the same ad kind as the first one, hence the same expected
             // test unit.
             a.RequestHouseInterstitial("my-house");
             return a.houseInterstitial()->unit();
         },
         "test-interstitial"},
        {"rewarded",
         [](AdMob& a) {
             a.RequestRewardBasedVideo("my-rewarded");
             return a.rewardBasedVideo->unit();
         },
         "test-rewarded"},
    };
    // Parallel to `cases` by index: i = 3 is the house interstitial and "my-house". A new case
    // needs its entry here at the same position.
    const std::string given[] = {"my-banner", "my-native", "my-interstitial", "my-house", "my-rewarded"};
    // The shared rewarded video takes one load at a time: failing loads free it each frame.
    display.rewarded.fill = false;
    applyServices();
    for (bool dev : {true, false}) {
        int i = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.kind) + (dev ? " in a development build" : " in a release build"));
            // Has to come before the request, since the adapter picks the unit at that moment.
            developmentBuild(dev);
            // A new adapter per case; its destructor takes its listeners off the shared rewarded
            // video, so they do not pile up over the passes.
            AdMob fresh(world);
            EXPECT_EQ(c.request(fresh), dev ? std::string(c.testUnit) : given[i]);
            // The rewarded case comes round twice on one object, first expecting "test-rewarded",
            // then "my-rewarded"; this step ends the first load so the second can take its unit.
            frames();
            ++i;
        }
    }
}

TEST_F(AdMobTest, MissingTestUnitSettingIsNamedInAnErrorLine) {
    developmentBuild(true);
    // Only the key goes, the group stays, so the lookup fails at its second level. A value of the
    // wrong type would produce the "should be a string" wording instead.
    world.service<engine::Settings>().values["adTestUnits"].erase("interstitial");
    adMob.RequestInterstitial("my-interstitial");
    EXPECT_EQ(adMob.interstitial()->unit(), "");
    // ASSERT rather than EXPECT, because the next line reads the first element.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_THAT(log.errors()[0], ::testing::HasSubstr("\"adTestUnits\"/\"interstitial\" is not set"));
}

TEST_F(AdMobTest, BannerEventsReachTheHandlersOnLaterFramesOnly) {
    adMob.RequestBanner("my-banner", engine::AdSize::smartBanner(), engine::AdPosition::Bottom);
    // Nothing is logged inside the request call itself; the load event needs a frame.
    EXPECT_THAT(lines(), IsEmpty());
    frames();
    EXPECT_THAT(lines(), ElementsAre("OnAdLoaded event received."));

    // Drops the load line, so the lists below start with the click.
    log.clear();
    ASSERT_TRUE(adMob.bannerView->click());
    EXPECT_THAT(lines(), IsEmpty());
    frames();
    EXPECT_THAT(lines(), ElementsAre("HandleAdOpened event received", "HandleAdLeftApplication event received"));
    seconds(display.showSeconds);
    // The log is not cleared in between: the two earlier lines stay and the close joins them once
    // the show time has passed.
    EXPECT_THAT(lines(), ElementsAre("HandleAdOpened event received", "HandleAdLeftApplication event received",
                                     "HandleAdClosed event received"));
}

TEST_F(AdMobTest, ViewLoadFailureLogsTheServiceMessageAndRequestsNothingMore) {
    display.banner = {false, 0, "Network error"};
    display.nativeExpress = {false, 0, "No fill"};
    applyServices();
    adMob.RequestBanner("b", engine::AdSize::banner(), engine::AdPosition::Top);
    adMob.RequestNativeExpressAdView("n", engine::AdPosition::Top);
    // A failure needs one frame; the two extra ones would let a retry show up as further lines in
    // the exact match below.
    frames(3);
    EXPECT_THAT(lines(), ElementsAre("Interstitial Failed to load: Network error", "Interstitial Failed to load: No fill"));
}

TEST_F(AdMobTest, ShowAndHideActOnTheBanner) {
    adMob.RequestBanner("b", engine::AdSize::banner(), engine::AdPosition::Top);
    frames();
    // Hiding first means that the final visible state can only come from ShowAdmobBanner().
    adMob.HideAdmobBanner();
    EXPECT_FALSE(adMob.bannerView->isVisible());
    adMob.ShowAdmobBanner();
    EXPECT_TRUE(adMob.bannerView->isVisible());
}

TEST_F(AdMobTest, InterstitialSlotShowsOnlyALoadedAdAndEachRequestReplacesIt) {
    // Member pointers let the same steps run on both slots, so the two cannot drift apart
    // unnoticed.
    struct Slot {
        const char* name;
        void (AdMob::*request)(const std::string&);
        bool (AdMob::*show)();
        const std::shared_ptr<engine::InterstitialAd>& (AdMob::*get)() const;
    };
    for (const Slot& s : {Slot{"first", &AdMob::RequestInterstitial, &AdMob::ShowInterstitial, &AdMob::interstitial},
                          Slot{"house", &AdMob::RequestHouseInterstitial, &AdMob::ShowHouseInterstitial,
                               &AdMob::houseInterstitial}}) {
        SCOPED_TRACE(s.name);
        AdMob a(world);
        (a.*s.request)("unit");
        // The load completes on a later frame, so this show stops at the isLoaded() check and no
        // overlay appears.
        EXPECT_FALSE((a.*s.show)()) << "shown before its load completed";
        EXPECT_EQ(service.overlay(), nullptr);

        frames();
        // `auto` copies the shared_ptr although the getter returns a reference. A reference would
        // follow the slot to the new ad, and the copy also keeps the old ad alive, so its address
        // cannot be reused.
        auto loaded = (a.*s.get)();
        EXPECT_TRUE((a.*s.show)());
        ASSERT_NE(service.overlay(), nullptr);
        EXPECT_FALSE((a.*s.show)()) << "a shown ad is used up";

        (a.*s.request)("unit");
        EXPECT_NE((a.*s.get)(), loaded);
        seconds(display.showSeconds);   // the overlay closes before the next slot's turn
    }
}

TEST_F(AdMobTest, InterstitialLoadFailureLeavesNoLogLine) {
    display.interstitial.fill = false;
    applyServices();
    adMob.RequestInterstitial("i");
    adMob.RequestHouseInterstitial("h");
    frames(2);
    EXPECT_THAT(lines(), IsEmpty());
    // After a failed load the slot still holds an ad, so false comes from isLoaded() here, not
    // from the null check.
    EXPECT_FALSE(adMob.ShowInterstitial());
    EXPECT_FALSE(adMob.ShowHouseInterstitial());
}

TEST_F(AdMobTest, TwoRewardedRequestsThenOneRewardLogOneRewardLine) {
    adMob.RequestRewardBasedVideo("r");
    // Sent while the first load is still under way. Were the listeners attached again here, each
    // line below would appear twice.
    adMob.RequestRewardBasedVideo("r");
    frames();
    ASSERT_TRUE(adMob.rewardBasedVideo->isLoaded());
    adMob.rewardBasedVideo->show();
    seconds(display.showSeconds);
    EXPECT_THAT(lines(), ElementsAre("HandleRewardBasedVideoLoaded event received",
                                     "HandleRewardBasedVideoOpened event received",
                                     "HandleRewardBasedVideoStarted event received",
                                     "HandleRewardBasedVideoRewarded event received for 10 coins",
                                     "HandleRewardBasedVideoClosed event received"));
}

TEST_F(AdMobTest, RewardAmountIsWrittenInGeneralNumberFormat) {
    display.reward = {"gems", 2.5};
    applyServices();
    adMob.RequestRewardBasedVideo("r");
    frames();
    adMob.rewardBasedVideo->show();
    seconds(display.showSeconds);
    // A fractional amount keeps its decimals without padding zeros; the whole amount in the test
    // above reads "10".
    EXPECT_EQ(count("HandleRewardBasedVideoRewarded event received for 2.5 gems"), 1);
}

TEST_F(AdMobTest, RewardedLoadFailureAndLeavingTheAppAreLogged) {
    display.rewarded = {false, 0, "No fill"};
    applyServices();
    adMob.RequestRewardBasedVideo("r");
    frames();
    EXPECT_THAT(lines(), ElementsAre("HandleRewardBasedVideoFailedToLoad event received with message: No fill"));

    // The same adapter goes on after the failure: its listeners are still attached, so a second
    // request is enough.
    display.rewarded.fill = true;
    applyServices();
    adMob.RequestRewardBasedVideo("r");
    frames();
    adMob.rewardBasedVideo->show();
    frames();
    ASSERT_TRUE(service.clickOverlay());
    frames();
    EXPECT_EQ(count("HandleRewardBasedVideoLeftApplication event received"), 1);
}

TEST_F(AdMobTest, HideNativeDecidesWhetherTheLoadedNativeExpressViewStaysOnScreen) {
    for (bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hideNative" : "default");
        AdMob a(world);
        // Set before the frames below, in which the load event reads it.
        a.hideNative = hide;
        a.RequestNativeExpressAdView("n", engine::AdPosition::Center);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(a.nativeExpressAdView()->size(), (engine::AdSize{360, 320}));
        frames();
        EXPECT_TRUE(a.nativeExpressAdView()->isLoaded());
        EXPECT_EQ(a.nativeExpressAdView()->isVisible(), !hide);
    }
}

TEST_F(AdMobTest, AGoneAdapterHearsNothingAndLeavesTheSharedVideoToTheNextOne) {
    {
        // Destroyed at the end of this scope with both loads still under way; the frames that
        // follow would deliver their events.
        AdMob gone(world);
        gone.RequestRewardBasedVideo("r");
        gone.RequestBanner("b", engine::AdSize::banner(), engine::AdPosition::Top);
    }
    frames();
    EXPECT_THAT(lines(), IsEmpty());

    adMob.RequestRewardBasedVideo("r");   // already loaded: the service ignores the load
    adMob.rewardBasedVideo->show();
    seconds(display.showSeconds);
    EXPECT_EQ(count("HandleRewardBasedVideoRewarded event received for 10 coins"), 1);
    // Tells removal from mere silence: a listener that was guarded but left behind would make this
    // 2.
    EXPECT_EQ(adMob.rewardBasedVideo->onAdRewarded.listenerCount(), 1u);
}

}  // namespace
}  // namespace ads
