// The ad manager: creation and the single instance, initialisation and its first requests,
// the show-sequence rotation with skip-first and fall-back chains, banners, both services'
// rewarded video, analytics, and the links. Every table case gets a world of its own.
#include "ads/mediation/morva_sdk.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/mediation/morva_sdk_fixture.h"
#include "engine/device/device.h"
#include "engine/services/ad_view.h"

namespace ads {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using testing::sequence;
using testing::SdkWorld;
using N = AdNetwork;

TEST(MorvaSdk, FirstManagerBecomesTheInstanceAndKeepsItsPromotionPanelAcrossLoads) {
    SdkWorld w;
    MorvaSdk& sdk = w.sdk();
    EXPECT_EQ(MorvaSdk::Instance(), &sdk);
    EXPECT_TRUE(sdk.initialized);
    EXPECT_EQ(sdk.bundleIdentifier, "com.example.shipyard");
    ASSERT_TRUE(sdk.crossPromo);
    engine::SceneObject& panel = sdk.crossPromo->transform().parent()->gameObject();   // the template's root
    EXPECT_EQ(panel.name(), "MorvaCrossPromo");
    EXPECT_EQ(panel.transform().parent(), &sdk.transform());
    EXPECT_EQ(panel.transform().position(), glm::vec3(0)) << "made at the world origin";
    EXPECT_TRUE(sdk.gameObject().keptAcrossLoads());

    // An ordinary object would go with its scene. The panel survives because it hangs below the
    // manager's object, which is kept across loads, so reparenting the panel elsewhere would break
    // the last check.
    ASSERT_TRUE(w.world.service<engine::SceneManager>().loadNow("Yard"));
    EXPECT_EQ(MorvaSdk::Instance(), &sdk);
    EXPECT_TRUE(sdk.crossPromo);
}

TEST(MorvaSdk, ALaterCopyDestroysItsOwnObject) {
    SdkWorld w;
    MorvaSdk& first = w.sdk({sequence({N::ADMOBINTERSTITIAL})});
    // Counted before the copy exists. The copy gets the same sequence as the first manager, so if
    // it ran its own initialisation, one more interstitial request would show up here.
    const auto requestsBefore = w.displayRequests();
    // Held through a Ref because the copy is expected to die: a Ref turns false once its object is
    // gone, while a plain reference would dangle.
    engine::Ref<MorvaSdk> copy = &w.sdk({sequence({N::ADMOBINTERSTITIAL})});
    w.frames();
    EXPECT_FALSE(copy);
    EXPECT_EQ(MorvaSdk::Instance(), &first);
    EXPECT_EQ(w.displayRequests(), requestsBefore) << "the copy requested nothing";
}

TEST(MorvaSdk, InstanceIsNoneWithoutAManager) {
    SdkWorld w;
    EXPECT_EQ(MorvaSdk::Instance(), nullptr);
    MorvaSdk& sdk = w.sdk();
    // Destroyed at once, not at the end of a frame, so the next line may expect no instance
    // without running any frames.
    w.world.DestroyImmediate(sdk.gameObject());
    EXPECT_EQ(MorvaSdk::Instance(), nullptr);
}

TEST(MorvaSdk, InitialisationRequestsEachDisplayKindOnceInTheOrderTheyFirstAppear) {
    SdkWorld w;
    // The banner comes first because it is switched on apart from the sequences. The first
    // sequence then gives rewarded and interstitial from its entries and house from its fall-back.
    // The second one names interstitial and rewarded again, which adds nothing. EMPTY and
    // MORVAINTERSTITIAL need no display request, and the two video networks go to the other
    // service.
    MorvaSdk& sdk = w.sdk({sequence({N::ADMOBREWARDEDVIDEO, N::EMPTY, N::ADMOBINTERSTITIAL}, N::ADMOBHOUSEINTERSTITIAL,
                                    N::UnityVideo),
                           sequence({N::ADMOBINTERSTITIAL, N::MORVAINTERSTITIAL}, N::UnityRewardedVideo, N::ADMOBREWARDEDVIDEO)},
                          [](MorvaSdk& s) { s.admobBanner = true; });
    EXPECT_THAT(w.displayRequests(),
                ElementsAre("banner gp-banner", "rewarded gp-rewarded", "interstitial gp-interstitial", "interstitial gp-house"));
    auto& video = w.world.service<engine::VideoAds>();
    EXPECT_TRUE(video.isInitialized());
    EXPECT_EQ(video.gameId(), "game-1");
    EXPECT_TRUE(sdk.initAdmobBanner && sdk.initAdmobRewarded && sdk.initAdmobInterstitial && sdk.initAdmobHouseInterstitial);

    // Asking for the instance must stay a plain lookup. Were it to initialise again, the counts
    // below would grow.
    for (int i = 0; i < 3; ++i) MorvaSdk::Instance();
    EXPECT_EQ(w.displayRequests().size(), 4u) << "initialised once";
    // The total covers both services: the four display requests above plus one entry from the
    // video service.
    EXPECT_EQ(w.traced("ad-request").size(), 5u) << "the video service once too";
}

TEST(MorvaSdk, StoreDecidesTheLinksAndTheUnitIds) {
    struct Case {
        AndroidStore store;
        const char* rate;
        const char* moreFun;
        const char* interstitial;
        const char* videoGame;
    };
    const Case cases[] = {
        {AndroidStore::Google, "https://play.example.com/store/apps/details?id=com.example.shipyard",
         "https://play.example.com/store/apps/developer?id=Maker", "interstitial gp-interstitial", "game-1"},
        {AndroidStore::Amazon, "https://apps.example.com/gp/mas/dl/android?p=com.example.shipyard",
         "https://apps.example.com/gp/mas/dl/android?p=com.example.shipyard&showAll=1", "interstitial am-interstitial", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.store == AndroidStore::Google ? "Google" : "Amazon");
        SdkWorld w;
        // The store is chosen in the setup step because the unit ids are picked during
        // initialisation, and a change made afterwards would come too late for the first request.
        MorvaSdk& sdk = w.sdk({sequence({N::ADMOBINTERSTITIAL}, N::UnityVideo)}, [&](MorvaSdk& s) { s.androidStore = c.store; });
        EXPECT_EQ(sdk.RateUsURL(), c.rate);
        EXPECT_EQ(sdk.MoreFunURL(), c.moreFun);
        // One request only, although the sequence names two networks: UnityVideo is served by the
        // video service and leaves no display request.
        EXPECT_THAT(w.displayRequests(), ElementsAre(c.interstitial));
        EXPECT_EQ(sdk.unityAdsID, c.videoGame);
        EXPECT_TRUE(w.world.service<engine::Device>().OpenURL(sdk.RateUsURL())) << "the device's allow-list takes it";
    }
}

TEST(MorvaSdk, MissingStoreHostIsNamedInAnErrorLine) {
    SdkWorld w;
    // Only the host of the store not in use is removed, so the Google link below still comes out
    // whole while the gap is reported.
    w.world.service<engine::Settings>().values["storeHosts"].erase("amazon");
    MorvaSdk& sdk = w.sdk();
    EXPECT_EQ(sdk.RateUsURL(), "https://play.example.com/store/apps/details?id=com.example.shipyard");
    // Exactly one line, even after a link was asked for, so the gap is not reported again on use.
    ASSERT_EQ(w.log.errors().size(), 1u);
    EXPECT_THAT(w.log.errors()[0], HasSubstr("\"storeHosts\"/\"amazon\" is not set"));
}

TEST(MorvaSdk, DevelopmentBuildRequestsTheTestUnits) {
    SdkWorld w;
    w.developmentBuild(true);
    // The house and the ordinary interstitial share one test unit but are still requested
    // separately, which is why the same line is expected twice. Their order follows the sequence,
    // after the banner.
    w.sdk({sequence({N::ADMOBINTERSTITIAL, N::ADMOBHOUSEINTERSTITIAL, N::ADMOBREWARDEDVIDEO})},
          [](MorvaSdk& s) { s.admobBanner = true; });
    EXPECT_THAT(w.displayRequests(), ElementsAre("banner test-banner", "interstitial test-interstitial",
                                                 "interstitial test-interstitial", "rewarded test-rewarded"));
}

TEST(MorvaSdk, SequencePositionsRotateAndSkipFirstSkipsOnlyTheFirstRequest) {
    struct Case {
        const char* name;
        AdSequence sequence;
        // Per request: the new position and the candidate, or nothing for a skipped request.
        std::vector<std::vector<std::string>> heads;
    };
    // The position is moved on before it is logged, so it is one ahead of the candidate: entry 0
    // is logged with position 1, entry 1 with 2, and entry 2 with (2 + 1) % 3 = 0. With skip-first
    // the second request starts at entry 0, so the skipped one used up no entry.
    const auto three = std::vector<N>{N::ADMOBINTERSTITIAL, N::ADMOBHOUSEINTERSTITIAL, N::ADMOBREWARDEDVIDEO};
    const std::vector<std::string> a = {"1", "ADMOBINTERSTITIAL"}, b = {"2", "ADMOBHOUSEINTERSTITIAL"},
                                   c = {"0", "ADMOBREWARDEDVIDEO"};
    const Case cases[] = {
        {"three, seven requests", sequence(three), {a, b, c, a, b, c, a}},
        {"three, skip first", sequence(three, N::EMPTY, N::EMPTY, true), {{}, a, b, c, a}},
        {"one network keeps position 0", sequence({N::ADMOBINTERSTITIAL}), {{"0", "ADMOBINTERSTITIAL"}, {"0", "ADMOBINTERSTITIAL"}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SdkWorld w;
        // With no fills, no full-screen ad stays up between requests, so up to seven can follow
        // each other without waiting for a show to end.
        w.display.interstitial.fill = w.display.rewarded.fill = false;   // every candidate fails over to EMPTY
        w.applyServices();
        MorvaSdk& sdk = w.sdk({k.sequence});
        w.frames();
        for (std::size_t i = 0; i < k.heads.size(); ++i) {
            SCOPED_TRACE("request " + std::to_string(i + 1));
            auto got = w.request(sdk, 0);
            // Cuts off the failure and fall-back lines, which are not the subject here. The
            // minimum matters for a skipped request: resizing an empty list straight to 2 would
            // pad it with two blank strings and it would no longer equal the empty head.
            got.resize(std::min<std::size_t>(got.size(), 2));
            EXPECT_EQ(got, k.heads[i]);
        }
    }
}

TEST(MorvaSdk, SkippedFirstRequestShowsAndAsksForNothingAndLeavesThePosition) {
    SdkWorld w;
    MorvaSdk& sdk = w.sdk({sequence({N::ADMOBINTERSTITIAL}, N::EMPTY, N::EMPTY, true)});
    w.frames();
    EXPECT_THAT(w.request(sdk, 0), IsEmpty());
    EXPECT_EQ(sdk.adSequences[0].Count(), 0);
    EXPECT_EQ(w.onScreen(), "");
    // The single request is the one made by initialisation. A skipped request neither shows that
    // ad nor asks for another.
    EXPECT_EQ(w.displayRequestsFor("gp-interstitial"), 1);

    EXPECT_THAT(w.request(sdk, 0), ElementsAre("0", "ADMOBINTERSTITIAL"));
    EXPECT_EQ(w.onScreen(), "gp-interstitial");
    EXPECT_EQ(w.displayRequestsFor("gp-interstitial"), 2) << "a new interstitial after the show";
}

TEST(MorvaSdk, WithoutSkipFirstTheFirstMarkerIsLeftUnread) {
    SdkWorld w;
    MorvaSdk& sdk = w.sdk({sequence({N::EMPTY, N::MORVAINTERSTITIAL})});
    // The first request moves the position from 0 to 1 and leaves the skip marker alone. The
    // marker is looked at only while skipFirst is on, so the next request is still taken as the
    // first to skip. The one after resumes at entry 1, and (1 + 1) % 2 brings the position back to
    // 0.
    EXPECT_THAT(w.request(sdk, 0), ElementsAre("1", "EMPTY"));
    sdk.adSequences[0].skipFirst = true;   // switched on later, it still skips one request
    EXPECT_THAT(w.request(sdk, 0), IsEmpty());
    EXPECT_THAT(w.request(sdk, 0), ElementsAre("0", "MORVAINTERSTITIAL"));
}

TEST(MorvaSdk, EachSequenceKeepsItsOwnPosition) {
    SdkWorld w;
    MorvaSdk& sdk = w.sdk({sequence({N::EMPTY, N::MORVAINTERSTITIAL}), sequence({N::MORVAINTERSTITIAL, N::EMPTY, N::EMPTY})});
    // The calls are interleaved on purpose. Sequence 0 goes 1, then 0, around two steps of
    // sequence 1, which goes 1, then 2. A position shared between them would give 2 on the second
    // call and pick the wrong entry.
    EXPECT_THAT(w.request(sdk, 0), ElementsAre("1", "EMPTY"));
    EXPECT_THAT(w.request(sdk, 1), ElementsAre("1", "MORVAINTERSTITIAL"));
    EXPECT_THAT(w.request(sdk, 1), ElementsAre("2", "EMPTY"));
    EXPECT_THAT(w.request(sdk, 0), ElementsAre("0", "MORVAINTERSTITIAL"));
}

TEST(MorvaSdk, EmptyEntryShowsNothingAndRunsNoFallBack) {
    SdkWorld w;
    w.display.interstitial.fill = false;
    w.applyServices();
    MorvaSdk& sdk = w.sdk({sequence({N::EMPTY, N::ADMOBINTERSTITIAL}, N::UnityVideo)});
    w.frames();
    // Two entries take two requests, so each round ends back at position 0, and the second round
    // proves that a fall-back in the first did not disturb the rotation.
    for (int round = 0; round < 2; ++round) {
        // No failure or fall-over line follows, although a fall-back is set: an EMPTY entry is a
        // finished request, not a failed one.
        EXPECT_THAT(w.request(sdk, 0), ElementsAre("1", "EMPTY"));
        EXPECT_THAT(w.request(sdk, 0), ElementsAre("0", "ADMOBINTERSTITIAL", "Failed: ADMOBINTERSTITIAL",
                                                   "Unity ID: game-1", "fail over result True"));
        // Plays the fall-back's video to its end so that it is not still up when the next round
        // asks for one.
        w.seconds(w.video.showSeconds);
    }
}

TEST(MorvaSdk, FallBackChains) {
    struct Case {
        const char* name;
        AdSequence sequence;
        bool interstitialFills;
        bool videoReady;
        std::vector<std::string> lines;
        std::string onScreen;        // display unit or video placement; "" for nothing
        // Usually 2: the request from initialisation and a new one after the interstitial was
        // tried, whether it showed or not. A chain that tries the interstitial twice reaches 3.
        int interstitialRequests;    // by the end of the request, initialisation's one included
    };
    const std::string failed = "Failed: ADMOBINTERSTITIAL", unity = "Unity ID: game-1";
    // How the lines read: a candidate that does not show logs its failure, then the first
    // fall-back runs and its result is logged. True ends the chain, False leads to the second
    // fall-back, whose result is not logged. That is why the case where both fail ends on a bare
    // video line, and why a second fall-back that shows is visible only in onScreen. A first
    // fall-back equal to the candidate stops everything, even with a ready second one.
    const Case cases[] = {
        {"candidate shown: no fall-back", sequence({N::ADMOBINTERSTITIAL}, N::UnityVideo), true, true,
         {"0", "ADMOBINTERSTITIAL"}, "gp-interstitial", 2},
        {"first fall-back shows; the second is not tried", sequence({N::ADMOBINTERSTITIAL}, N::UnityVideo, N::ADMOBHOUSEINTERSTITIAL),
         false, true, {"0", "ADMOBINTERSTITIAL", failed, unity, "fail over result True"}, "video", 2},
        {"fall-back equal to the candidate ends it", sequence({N::ADMOBINTERSTITIAL}, N::ADMOBINTERSTITIAL, N::UnityVideo),
         false, true, {"0", "ADMOBINTERSTITIAL", failed}, "", 2},
        {"promotion fall-back counts as shown", sequence({N::ADMOBINTERSTITIAL}, N::MORVAINTERSTITIAL, N::UnityVideo),
         false, true, {"0", "ADMOBINTERSTITIAL", failed, "no ads available", "fail over result True"}, "", 2},
        {"empty fall-back counts as shown", sequence({N::ADMOBINTERSTITIAL}, N::EMPTY, N::UnityVideo), false, true,
         {"0", "ADMOBINTERSTITIAL", failed, "fail over result True"}, "", 2},
        {"both fall-backs fail", sequence({N::ADMOBINTERSTITIAL}, N::UnityVideo, N::UnityRewardedVideo), false, false,
         {"0", "ADMOBINTERSTITIAL", failed, unity, "fail over result False", unity}, "", 2},
        {"second fall-back equal to the first is not tried", sequence({N::ADMOBINTERSTITIAL}, N::UnityVideo, N::UnityVideo),
         false, false, {"0", "ADMOBINTERSTITIAL", failed, unity, "fail over result False"}, "", 2},
        {"second fall-back equal to the candidate tries it again", sequence({N::ADMOBINTERSTITIAL}, N::UnityVideo, N::ADMOBINTERSTITIAL),
         false, false, {"0", "ADMOBINTERSTITIAL", failed, unity, "fail over result False"}, "", 3},
        {"second fall-back shows", sequence({N::ADMOBINTERSTITIAL}, N::UnityVideo, N::ADMOBREWARDEDVIDEO), false, false,
         {"0", "ADMOBINTERSTITIAL", failed, unity, "fail over result False"}, "gp-rewarded", 2},
        {"video candidate not ready", sequence({N::UnityRewardedVideo}, N::ADMOBINTERSTITIAL), true, false,
         {"0", "UnityRewardedVideo", unity, "Failed: UnityRewardedVideo", "fail over result True"}, "gp-interstitial", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SdkWorld w;
        w.display.interstitial.fill = c.interstitialFills;
        // Both placements switch together, so a case with videoReady false makes UnityVideo and
        // UnityRewardedVideo fail alike.
        w.video.placements = {{"video", c.videoReady}, {"rewardedVideo", c.videoReady}};
        w.applyServices();
        MorvaSdk& sdk = w.sdk({c.sequence});
        w.frames();
        ASSERT_TRUE(sdk.crossPromo);
        sdk.crossPromo->network = true;   // fed, but no picture yet: the panel says so when asked
        EXPECT_EQ(w.request(sdk, 0), c.lines);
        EXPECT_EQ(w.onScreen(), c.onScreen);
        EXPECT_EQ(w.displayRequestsFor("gp-interstitial"), c.interstitialRequests);
    }
}

// A ready ad that the service will not show because another full-screen ad is up did not
// show: the sequence falls back, and the ad on the screen stays the one it was.
TEST(MorvaSdk, ShowRefusedWhileAnotherFullScreenAdIsUpFallsBack) {
    struct Case {
        const char* name;
        N first, second;
        std::string firstUnit;
    };
    const Case cases[] = {
        {"interstitial while a rewarded video is up", N::ADMOBREWARDEDVIDEO, N::ADMOBINTERSTITIAL, "gp-rewarded"},
        {"house interstitial while an interstitial is up", N::ADMOBINTERSTITIAL, N::ADMOBHOUSEINTERSTITIAL, "gp-interstitial"},
        {"rewarded video while an interstitial is up", N::ADMOBINTERSTITIAL, N::ADMOBREWARDEDVIDEO, "gp-interstitial"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SdkWorld w;
        // Sequence 0 puts the first ad up and sequence 1 then asks for the second. Both are loaded
        // by the frames below, so the failure comes from the occupied screen and not from a
        // missing ad.
        MorvaSdk& sdk = w.sdk({sequence({c.first}), sequence({c.second}, N::UnityVideo)});
        w.frames();
        w.request(sdk, 0);
        ASSERT_EQ(w.onScreen(), c.firstUnit);
        const std::string name = adNetworkName(c.second);
        EXPECT_EQ(w.request(sdk, 1),
                  (std::vector<std::string>{"0", name, "Failed: " + name, "Unity ID: game-1", "fail over result True"}));
        // The two services keep separate overlays. The fall-back's video can therefore be up while
        // the display service still holds its own ad, which the next line checks.
        EXPECT_NE(w.world.service<engine::VideoAds>().overlay(), nullptr) << "the fall-back's video is up";
        EXPECT_EQ(w.world.service<engine::DisplayAds>().overlay()->unit, c.firstUnit);
    }
}

// The manager replaces its interstitial right after showing it; the trace still ends the
// show, marked early when the player closed it.
TEST(MorvaSdk, InterstitialClosedEarlyLeavesItsEarlyLine) {
    for (const bool early : {true, false}) {
        SCOPED_TRACE(early ? "closed early" : "ended on time");
        SdkWorld w;
        MorvaSdk& sdk = w.sdk({sequence({N::ADMOBINTERSTITIAL})});
        w.frames();
        w.request(sdk, 0);
        ASSERT_EQ(w.onScreen(), "gp-interstitial");
        w.frames();
        if (early) {
            EXPECT_TRUE(w.world.service<engine::DisplayAds>().closeOverlay());
        }
        // An early close is already done by closeOverlay, so no time needs to pass. Otherwise the
        // full show time has to run out before the service closes the ad itself.
        w.seconds(early ? 0 : w.display.showSeconds);
        EXPECT_EQ(w.onScreen(), "");
        std::vector<nlohmann::json> closed;
        for (auto& e : w.traced("ad-event"))
            if (e["result"] == "closed") closed.push_back(e);
        // Exactly one closing entry: the replacement interstitial requested during the show must
        // neither swallow it nor add one of its own.
        ASSERT_EQ(closed.size(), 1u);
        EXPECT_EQ(closed[0]["unit"], "gp-interstitial");
        // The default of false lets an entry without an early mark count as ended on time.
        EXPECT_EQ(closed[0].value("early", false), early);
    }
}

TEST(MorvaSdk, IdsOutsideTheListAndEmptySequencesShowNothing) {
    SdkWorld w;
    MorvaSdk& sdk = w.sdk({sequence({N::ADMOBINTERSTITIAL}), sequence({})});
    w.frames();
    // There are two sequences, so 2 is the first id past the end, 7 lies well beyond and -1 lies
    // before the start. Id 1 is within the list, but its sequence has no entries to pick from or
    // rotate through.
    for (int id : {2, 7, -1, 1}) {
        SCOPED_TRACE(id);
        EXPECT_THAT(w.request(sdk, id), IsEmpty());
    }
    EXPECT_EQ(w.onScreen(), "");
    EXPECT_EQ(w.displayRequestsFor("gp-interstitial"), 1);
    EXPECT_EQ(sdk.adSequences[0].Count(), 0);
}

TEST(MorvaSdk, BannerSwitchedOffMakesShowAndHideDoNothing) {
    SdkWorld w;
    MorvaSdk& sdk = w.sdk();
    w.frames();
    // The banner switch is off unless a test's setup turns it on, so no view exists here. Both
    // calls must cope with that, and must not create a view on demand.
    sdk.ShowBanner();
    sdk.HideBanner();
    w.frames();
    EXPECT_THAT(w.displayRequests(), IsEmpty());
    EXPECT_FALSE(sdk.adMob->bannerView);
    EXPECT_THAT(w.lines(), ::testing::Not(::testing::Contains("OnAdLoaded event received.")));
}

TEST(MorvaSdk, BannerIsRequestedOnceThenShownAndHidden) {
    SdkWorld w;
    MorvaSdk& sdk = w.sdk({}, [](MorvaSdk& s) {
        s.admobBanner = true;
        s.admobBannerPosition = engine::AdPosition::Bottom;
    });
    ASSERT_TRUE(sdk.adMob->bannerView);
    EXPECT_EQ(sdk.adMob->bannerView->size(), engine::AdSize::smartBanner());
    EXPECT_EQ(sdk.adMob->bannerView->position(), engine::AdPosition::Bottom);
    EXPECT_FALSE(w.log.contains("OnAdLoaded event received."));
    w.frames();
    EXPECT_TRUE(w.log.contains("OnAdLoaded event received.")) << "the service's event reaches the adapter a frame later";

    sdk.HideBanner();
    EXPECT_FALSE(sdk.adMob->bannerView->isVisible());
    sdk.ShowBanner();
    EXPECT_TRUE(sdk.adMob->bannerView->isVisible());
    // Called a second time by hand. The request list below must still hold a single banner, which
    // also shows that hiding and showing reuse the existing view.
    sdk.initializeAdmobBanner();
    EXPECT_THAT(w.displayRequests(), ElementsAre("banner gp-banner"));
}

TEST(MorvaSdk, BannerSizeSelectsTheServicesSizeOfTheSameName) {
    struct Case {
        BannerSize size;
        std::optional<engine::AdSize> expected;
    };
    // The last value matches no enumerator. It stands for a size stored in a scene that the switch
    // over sizes does not know, and no view may come of it.
    const Case cases[] = {{BannerSize::Banner, engine::AdSize::banner()},
                          {BannerSize::MediumRectangle, engine::AdSize::mediumRectangle()},
                          {BannerSize::IABBanner, engine::AdSize::iabBanner()},
                          {BannerSize::Leaderboard, engine::AdSize::leaderboard()},
                          {BannerSize::SmartBanner, engine::AdSize::smartBanner()},
                          {static_cast<BannerSize>(9), std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.size));
        SdkWorld w;
        MorvaSdk& sdk = w.sdk({}, [&](MorvaSdk& s) {
            s.admobBanner = true;
            s.admobBannerSize = c.size;
        });
        // Holds even for the unknown size: the flag records that banner initialisation has run,
        // not that there is a banner. Code that needs the view has to test bannerView itself.
        EXPECT_TRUE(sdk.initAdmobBanner);
        if (c.expected) {
            ASSERT_TRUE(sdk.adMob->bannerView);
            EXPECT_EQ(sdk.adMob->bannerView->size(), *c.expected);
        } else {
            EXPECT_FALSE(sdk.adMob->bannerView);
            EXPECT_THAT(w.displayRequests(), IsEmpty());
        }
    }
}

TEST(MorvaSdk, RewardedVideoAsksForTheNextOneWhetherOrNotItShowed) {
    SdkWorld w;
    MorvaSdk& sdk = w.sdk();
    // No sequence names a rewarded video, so initialisation asked for none. The call fails but
    // makes the first request itself, and the frames below load that ad. The second call shows it
    // and asks for its successor, which makes two.
    EXPECT_FALSE(sdk.ShowAdmobRewardedVideo()) << "nothing was ever requested";
    EXPECT_THAT(w.displayRequests(), ElementsAre("rewarded gp-rewarded"));
    w.frames();
    EXPECT_TRUE(sdk.ShowAdmobRewardedVideo());
    EXPECT_EQ(w.onScreen(), "gp-rewarded");
    EXPECT_EQ(w.displayRequestsFor("gp-rewarded"), 2);
}

TEST(MorvaSdk, VideoServicesRewardedResultIsOnlyLogged) {
    struct Case {
        engine::ShowResult result;
        const char* line;
        engine::LogLevel level;
    };
    const Case cases[] = {{engine::ShowResult::Failed, "The ad failed to be shown.", engine::LogLevel::Error},
                          {engine::ShowResult::Skipped, "The ad was skipped before reaching the end.", engine::LogLevel::Info},
                          {engine::ShowResult::Finished, "The ad was successfully shown.", engine::LogLevel::Info}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SdkWorld w;
        w.video.result = c.result;
        w.applyServices();
        MorvaSdk& sdk = w.sdk({sequence({N::UnityRewardedVideo})});
        EXPECT_FALSE(sdk.isUnityRewardedAvailable()) << "never ready in the frame of initialising";
        w.frames();
        ASSERT_TRUE(sdk.isUnityRewardedAvailable());
        // The outcome is missing from these lines because it arrives only when the video ends,
        // after request has returned.
        EXPECT_THAT(w.request(sdk, 0), ElementsAre("0", "UnityRewardedVideo", "Unity ID: game-1"));
        EXPECT_EQ(w.onScreen(), "rewardedVideo");
        w.seconds(w.video.showSeconds);
        // Stops the case here if nothing was logged, since back() on an empty list is undefined.
        ASSERT_FALSE(w.log.lines().empty());
        EXPECT_EQ(w.log.lines().back().text, c.line);
        EXPECT_EQ(w.log.lines().back().level, c.level);
    }
}

TEST(MorvaSdk, UnsupportedVideoServiceIsNeverInitialisedAndAlwaysFailsOver) {
    SdkWorld w;
    w.video.supported = false;
    w.applyServices();
    MorvaSdk& sdk = w.sdk({sequence({N::UnityVideo}, N::MORVAINTERSTITIAL)});
    w.frames();
    EXPECT_FALSE(w.world.service<engine::VideoAds>().isInitialized());
    EXPECT_FALSE(sdk.isUnityRewardedAvailable());
    // The id line is logged before the service is found unusable, so it appears even here. The
    // promotion fall-back counts as shown, hence True.
    EXPECT_THAT(w.request(sdk, 0), ElementsAre("0", "UnityVideo", "Unity ID: game-1", "Failed: UnityVideo", "fail over result True"));
}

TEST(MorvaSdk, SetGenderAgeReportsTheBirthYearFromTodaysDate) {
    struct Case {
        engine::Gender gender;
        int age;
        int year;
        int birthYear;
        const char* line;
    };
    // The birth year is the device clock's year less the age: 2018 - 28 = 1990. An age of 0 gives
    // the current year itself.
    const Case cases[] = {{engine::Gender::Female, 28, 2018, 1990, "Gender set : Female Birth year: 1990"},
                          {engine::Gender::Male, 0, 2031, 2031, "Gender set : Male Birth year: 2031"},
                          {engine::Gender::Unknown, 40, 2000, 1960, "Gender set : Unknown Birth year: 1960"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        SdkWorld w;
        // A fixed date keeps the expected years true whenever the test is run. The lambda refers
        // to c, which outlives this case's world.
        w.world.service<engine::Device>().setClock([&] { return engine::LocalDate{c.year, 6, 15}; });
        MorvaSdk& sdk = w.sdk();
        // Drops what creating the manager logged, because the check below expects the gender line
        // and nothing else.
        w.log.clear();
        sdk.SetGenderAge(c.gender, c.age);
        auto& analytics = w.world.service<engine::Analytics>();
        EXPECT_EQ(analytics.userGender(), c.gender);
        EXPECT_EQ(analytics.userBirthYear(), c.birthYear);
        EXPECT_THAT(w.lines(), ElementsAre(c.line));
    }
}

TEST(MorvaSdk, LogScreenSendsACustomEventWithNoValues) {
    SdkWorld w;
    MorvaSdk& sdk = w.sdk();
    sdk.LogScreen("Main Menu");
    auto events = w.traced("analytics");
    // The count also shows that creating a manager sends no analytics event of its own.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["call"], "customEvent");
    EXPECT_EQ(events[0]["value"], "Main Menu");
    EXPECT_EQ(events[0]["result"], "ok");
}

}  // namespace
}  // namespace ads
