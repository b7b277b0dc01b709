// engine/services/display_ads_test.cpp
// The display-ad stand-in honouring its settings: load times in unscaled time, fill and
// failure messages, events never inside the call, full-screen shows with their events,
// rewards and overlay, banners on and off the screen, and the trace.
#include "engine/services/display_ads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "engine/core/settings.h"
#include "engine/log/trace.h"
#include "engine/services/ad_view.h"
#include "engine/services/interstitial_ad.h"
#include "engine/services/native_ad.h"
#include "engine/services/native_ad_loader.h"
#include "engine/services/rewarded_video_ad.h"

namespace engine {
namespace {

// Drives a World in fixed steps of 1/60 s and checks when ads load, show and close, and what they
// report on the way. Settings go in through configure(); outcomes are read from listeners, the
// overlay, the visible views and the trace. Probes start a load and record events in the same form
// for different ad kinds, so one loop or table can cover several. Frame counts follow from the
// configured seconds: 0.5 s is 30 frames.
constexpr double kFrame = 1.0 / 60;
using Journal = std::vector<std::string>;

// The per-kind tests loop over this list and configureOnly slows the kinds in it, so a kind added
// to AdKind must be added here too or it goes untested.
constexpr AdKind kEveryKind[] = {AdKind::Banner, AdKind::NativeExpress, AdKind::Interstitial, AdKind::Rewarded,
                                 AdKind::Native};

// Load outcomes of one ad object, whatever its kind.
struct LoadProbe {
    int loaded = 0;
    std::vector<std::string> failures;
    std::shared_ptr<void> ad;   // keeps the object alive
};

// Creates an ad object of `kind` for unit "unit-KIND", listens to its load events and loads it.
void startLoad(DisplayAds& ads, AdKind kind, LoadProbe& p) {
    // Both lambdas refer to p, so p must still exist whenever a load reports. The service keeps
    // the rewarded video, and these listeners with it, after the probe is gone; it must not be
    // loaded again in that world once p has ended.
    auto loaded = [&p] { ++p.loaded; };
    auto failed = [&p](const std::string& message) { p.failures.push_back(message); };
    const std::string unit = std::string("unit-") + adKindName(kind);
    switch (kind) {
        case AdKind::Banner:
        case AdKind::NativeExpress: {
            auto view = kind == AdKind::Banner ? ads.createBanner(unit, AdSize::smartBanner(), AdPosition::Bottom)
                                               : ads.createNativeExpress(unit, {360, 320}, AdPosition::Center);
            view->onAdLoaded.AddListener(loaded);
            view->onAdFailedToLoad.AddListener(failed);
            view->loadAd();
            p.ad = view;
            break;
        }
        case AdKind::Interstitial: {
            auto ad = ads.createInterstitial(unit);
            ad->onAdLoaded.AddListener(loaded);
            ad->onAdFailedToLoad.AddListener(failed);
            ad->loadAd();
            p.ad = ad;
            break;
        }
        case AdKind::Rewarded: {
            auto ad = ads.rewardedVideo();
            ad->onAdLoaded.AddListener(loaded);
            ad->onAdFailedToLoad.AddListener(failed);
            // The rewarded video is shared and created with an empty unit, so its unit is given
            // with the load.
            ad->loadAd(unit);
            p.ad = ad;
            break;
        }
        case AdKind::Native: {
            auto loader = ads.createNativeLoader(unit);
            loader->forAppInstallAd();
            // This event passes the ad itself; the wrapper drops it so that the same counter
            // serves all kinds.
            loader->onAppInstallAdLoaded.AddListener([loaded](std::shared_ptr<NativeAd>) { loaded(); });
            loader->onAdFailedToLoad.AddListener(failed);
            loader->loadAd();
            p.ad = loader;
            break;
        }
    }
}

class DisplayAdsTest : public ::testing::Test {
protected:
    DisplayAdsTest() { world->service<Settings>().contentDir = SHIPYARD_CONTENT_DIR; }

    DisplayAds& ads() { return world->service<DisplayAds>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world->frame(kFrame);
    }
    std::vector<nlohmann::json> traced(const char* event) { return world->service<Trace>().events(event); }
    // Every kind slow to load but `kind`, which loads in `seconds` with the given fill.
    void configureOnly(AdKind kind, double seconds, bool fill, const std::string& error = "No fill") {
        DisplayAdsConfig c;
        // 100 s is longer than the tests using this helper run, so an ad that took its load time
        // from another kind's setting would not report in time and the test would fail.
        for (AdKind k : kEveryKind) c.fillFor(k).loadSeconds = 100;
        // Comes after the loop, which has just given this kind 100 s as well.
        c.fillFor(kind) = {fill, seconds, error};
        ads().configure(c);
    }

    // Optional so that a test can destroy the world while ad objects live on, or build a fresh one
    // for the next case of a table.
    std::optional<World> world{std::in_place};
};

TEST_F(DisplayAdsTest, EachKindFillsAfterItsOwnLoadTime) {
    for (AdKind kind : kEveryKind) {
        configureOnly(kind, 0.5, true);
        LoadProbe p;
        startLoad(ads(), kind, p);
        // 29 frames are about 0.483 s, just short of the load time. The world is not restarted
        // between kinds, so the delay has to count from the request and not from the start of the
        // world.
        frames(29);
        EXPECT_EQ(p.loaded, 0) << adKindName(kind);
        frames(1);   // 0.5 s
        EXPECT_EQ(p.loaded, 1) << adKindName(kind);
        EXPECT_TRUE(p.failures.empty()) << adKindName(kind);
        // Another second passes to show that one request reports once.
        frames(60);
        EXPECT_EQ(p.loaded, 1) << adKindName(kind);
    }
}

TEST_F(DisplayAdsTest, EachKindFailsWithTheConfiguredMessage) {
    for (AdKind kind : kEveryKind) {
        // Built from the kind's name, so an ad that read another kind's setting would report the
        // wrong text.
        const std::string message = std::string(adKindName(kind)) + " has nothing";
        configureOnly(kind, 0.25, false, message);
        LoadProbe p;
        startLoad(ads(), kind, p);
        // 0.25 s is 15 frames: after 14 the failure must still be pending, and the next frame
        // brings it.
        frames(14);
        EXPECT_TRUE(p.failures.empty()) << adKindName(kind);
        frames(1);
        EXPECT_EQ(p.failures, std::vector<std::string>{message}) << adKindName(kind);
        EXPECT_EQ(p.loaded, 0) << adKindName(kind);
    }
}

TEST_F(DisplayAdsTest, LoadsCountUnscaledTimeAndGoOnWhilePaused) {
    world->setTimeScale(0);
    for (AdKind kind : kEveryKind) {
        configureOnly(kind, 1, true);
        LoadProbe p;
        startLoad(ads(), kind, p);
        // Sixty steps of 1/60 s can add up to slightly less than 1 s; the queue's small tolerance
        // is what lets the load finish in the sixtieth frame and not one later.
        frames(60);
        EXPECT_EQ(p.loaded, 1) << adKindName(kind);
    }
    // The loop has run 300 frames, 5 s of unscaled time, while scaled time has not moved.
    EXPECT_EQ(world->time(), 0);
}

TEST_F(DisplayAdsTest, ImmediateLoadReportsInTheNextFrameNotInTheCall) {
    for (AdKind kind : kEveryKind) {
        configureOnly(kind, 0, true);
        LoadProbe p;
        startLoad(ads(), kind, p);
        EXPECT_EQ(p.loaded, 0) << adKindName(kind);
        frames(1);
        EXPECT_EQ(p.loaded, 1) << adKindName(kind);
    }
}

TEST_F(DisplayAdsTest, RequestMadeInsideAnEventWaitsForALaterFrame) {
    configureOnly(AdKind::Interstitial, 0, true);
    auto first = ads().createInterstitial("first");
    auto second = ads().createInterstitial("second");
    // Runs inside the queue's own pass. The new request is stamped with the current frame, so even
    // with a load time of 0 it has to wait: first loads in frame 1, second in frame 2.
    first->onAdLoaded.AddListener([&] { second->loadAd(); });
    first->loadAd();
    frames(1);
    EXPECT_TRUE(first->isLoaded());
    EXPECT_FALSE(second->isLoaded());
    frames(1);
    EXPECT_TRUE(second->isLoaded());
}

TEST_F(DisplayAdsTest, InterstitialShowsOnceLoadedAndClosesAfterShowSeconds) {
    DisplayAdsConfig c;
    c.showSeconds = 2;
    ads().configure(c);
    Journal j;
    auto ad = ads().createInterstitial("inter-1");
    ad->onAdOpening.AddListener([&] { j.push_back("opening"); });
    ad->onAdClosed.AddListener([&] { j.push_back("closed"); });
    ad->loadAd();
    ad->show();   // not loaded yet: nothing
    EXPECT_EQ(ads().overlay(), nullptr);
    // The load time is left at its default here, so the test relies on that being no more than 1
    // s.
    frames(60);
    ASSERT_TRUE(ad->isLoaded());

    ad->show();
    ASSERT_NE(ads().overlay(), nullptr);
    EXPECT_EQ(ads().overlay()->kind, "interstitial");
    EXPECT_EQ(ads().overlay()->unit, "inter-1");
    EXPECT_FALSE(ad->isLoaded());   // used up
    EXPECT_TRUE(j.empty());
    frames(1);
    EXPECT_EQ(j, Journal{"opening"});
    frames(118);   // 1.98 s after the show
    EXPECT_NE(ads().overlay(), nullptr);
    // The opening frame, the 118 after it and this one make 120 frames, the full 2 s counted from
    // show() and not from the opening event.
    frames(1);
    EXPECT_EQ(j, (Journal{"opening", "closed"}));
    EXPECT_EQ(ads().overlay(), nullptr);
    ad->show();
    EXPECT_EQ(j.size(), 2u);

    std::vector<std::string> shows;
    for (auto& line : traced("ad-show")) shows.push_back(line["result"]);
    // One line for each show() call: before the load, after it, and again once the ad was used up.
    // The refused calls are traced but open nothing.
    EXPECT_EQ(shows, (std::vector<std::string>{"not-loaded", "shown", "not-loaded"}));
}

TEST_F(DisplayAdsTest, OneFullScreenAdAtATime) {
    DisplayAdsConfig c;
    c.interstitial.loadSeconds = c.rewarded.loadSeconds = 0;
    ads().configure(c);
    auto inter = ads().createInterstitial("inter");
    auto rewarded = ads().rewardedVideo();
    inter->loadAd();
    rewarded->loadAd("video");
    frames(1);
    EXPECT_TRUE(inter->show());
    EXPECT_FALSE(rewarded->show());       // refused, and says so: the caller's fall-back runs
    EXPECT_TRUE(rewarded->isLoaded());   // kept for later
    EXPECT_EQ(ads().overlay()->kind, "interstitial");
    EXPECT_EQ(traced("ad-show").back()["result"], "busy");
    EXPECT_FALSE(inter->show());          // used up
    // Long enough for the default showSeconds to run out. The refused video was not used up, so it
    // can be shown next without another load.
    frames(120);
    EXPECT_TRUE(rewarded->show());
    ASSERT_NE(ads().overlay(), nullptr);
    EXPECT_EQ(ads().overlay()->kind, "rewarded");
}

TEST_F(DisplayAdsTest, DroppedInterstitialStillLeavesTheScreenOnTime) {
    DisplayAdsConfig c;
    c.interstitial.loadSeconds = 0;
    ads().configure(c);
    auto ad = ads().createInterstitial("inter");
    int closed = 0;
    ad->onAdClosed.AddListener([&] { ++closed; });
    ad->loadAd();
    frames(1);
    ad->show();
    // Dropped before even the opening has been reported. The end comes from the timer the service
    // queued, which does not need the ad object.
    ad.reset();   // the adapter replaces its interstitial right after showing it
    frames(120);
    EXPECT_EQ(ads().overlay(), nullptr);
    EXPECT_EQ(closed, 0);
    // The listeners went with the ad; the trace still tells the show's whole story.
    std::vector<std::string> results;
    for (auto& line : traced("ad-event")) results.push_back(line["result"]);
    EXPECT_EQ(results, (std::vector<std::string>{"loaded", "opening", "closed"}));
}

TEST_F(DisplayAdsTest, RewardedVideoRewardsThenClosesEvenWhilePaused) {
    DisplayAdsConfig c;
    c.rewarded.loadSeconds = 0;
    c.showSeconds = 1;
    c.reward = {"gems", 5};
    ads().configure(c);
    world->setTimeScale(0);
    Journal j;
    auto video = ads().rewardedVideo();
    video->onAdOpening.AddListener([&] { j.push_back("opening"); });
    video->onAdStarted.AddListener([&] { j.push_back("started"); });
    // The cast keeps the journal text at "5"; std::to_string would write a floating-point amount
    // with six decimals.
    video->onAdRewarded.AddListener([&](const AdReward& r) { j.push_back("rewarded " + r.type + " " + std::to_string(static_cast<int>(r.amount))); });
    video->onAdClosed.AddListener([&] { j.push_back("closed"); });
    video->loadAd("rewarded-unit");
    frames(1);
    video->show();
    frames(1);
    EXPECT_EQ(j, (Journal{"opening", "started"}));
    // With the opening frame this makes 59, one short of the 1 s show, so neither the reward nor
    // the close may have come yet.
    frames(58);
    EXPECT_EQ(j.size(), 2u);
    frames(1);   // 1 s after the show
    // The order matters: the reward arrives before the close, so a listener that resumes the game
    // on closing already knows of it.
    EXPECT_EQ(j, (Journal{"opening", "started", "rewarded gems 5", "closed"}));
    EXPECT_FALSE(video->isLoaded());
    EXPECT_EQ(ads().overlay(), nullptr);
    auto rewarded = traced("ad-event");
    // Searched for by result, because the load and opening events stand before it in the trace.
    auto it = std::find_if(rewarded.begin(), rewarded.end(), [](auto& l) { return l["result"] == "rewarded"; });
    ASSERT_NE(it, rewarded.end());
    EXPECT_EQ((*it)["rewardType"], "gems");
    EXPECT_EQ((*it)["rewardAmount"], 5.0);
}

TEST_F(DisplayAdsTest, RewardedVideoIsOneObjectLoadingOneVideoAtATime) {
    DisplayAdsConfig c;
    c.rewarded.loadSeconds = 0.5;
    ads().configure(c);
    auto a = ads().rewardedVideo();
    auto b = ads().rewardedVideo();
    EXPECT_EQ(a, b);
    int loaded = 0;
    a->onAdLoaded.AddListener([&] { ++loaded; });
    a->loadAd("unit-a");
    a->loadAd("unit-b");   // under way: ignored
    frames(30);
    a->loadAd("unit-c");   // loaded: ignored
    // Gives either of the two ignored requests time to report, had it started a load after all;
    // the count must stay at 1.
    frames(60);
    EXPECT_EQ(loaded, 1);
    // An ignored request must not replace the unit of the load that was accepted.
    EXPECT_EQ(a->unit(), "unit-a");
    std::vector<std::string> results;
    for (auto& line : traced("ad-request")) results.push_back(line["result"]);
    EXPECT_EQ(results, (std::vector<std::string>{"requested", "busy", "already-loaded"}));
}

TEST_F(DisplayAdsTest, NextRewardedVideoMayLoadDuringAShow) {
    DisplayAdsConfig c;
    c.rewarded.loadSeconds = 0.5;
    ads().configure(c);
    auto video = ads().rewardedVideo();
    video->loadAd("unit");
    frames(30);
    video->show();
    // Showing has used up the loaded video, so a new load is accepted while the first is still on
    // the screen. It takes 0.5 s, and the default showSeconds must be longer for both checks below
    // to hold.
    video->loadAd("unit");
    frames(30);
    EXPECT_TRUE(video->isShowing());
    EXPECT_TRUE(video->isLoaded());
}

TEST_F(DisplayAdsTest, TapOnTheOverlayReportsLeavingTheApplication) {
    DisplayAdsConfig c;
    c.interstitial.loadSeconds = 0;
    ads().configure(c);
    auto ad = ads().createInterstitial("inter");
    int left = 0;
    ad->onAdLeavingApplication.AddListener([&] { ++left; });
    // With no ad up there is nothing to tap, and the call has to say so instead of queuing an
    // event.
    EXPECT_FALSE(ads().clickOverlay());
    ad->loadAd();
    frames(1);
    ad->show();
    EXPECT_TRUE(ads().clickOverlay());
    // The tap was accepted, but its event waits for the next frame like the others.
    EXPECT_EQ(left, 0);
    frames(1);
    EXPECT_EQ(left, 1);
}

// A full-screen ad of either kind with every event it can report written to `j`.
struct FullScreenProbe {
    Journal j;
    int rewards = 0;
    // load() sets one of these two. show() and showing() take the interstitial whenever it is set,
    // so one probe must serve a single kind, and neither may be called before load().
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedVideoAd> rewarded;

    void load(DisplayAds& ads, AdKind kind) {
        if (kind == AdKind::Interstitial) {
            interstitial = ads.createInterstitial("inter");
            // The listeners capture this, so the probe must stay alive and in place for as long as
            // the ad can still report.
            interstitial->onAdOpening.AddListener([this] { j.push_back("opening"); });
            interstitial->onAdClosed.AddListener([this] { j.push_back("closed"); });
            interstitial->loadAd();
        } else {
            rewarded = ads.rewardedVideo();
            rewarded->onAdOpening.AddListener([this] { j.push_back("opening"); });
            rewarded->onAdStarted.AddListener([this] { j.push_back("started"); });
            rewarded->onAdRewarded.AddListener([this](const AdReward&) {
                ++rewards;
                j.push_back("rewarded");
            });
            rewarded->onAdClosed.AddListener([this] { j.push_back("closed"); });
            rewarded->loadAd("video");
        }
    }
    void show() { interstitial ? interstitial->show() : rewarded->show(); }
    bool showing() const { return interstitial ? interstitial->isShowing() : rewarded->isShowing(); }
};

class DisplayAdsCloseTest : public DisplayAdsTest {
protected:
    DisplayAdsCloseTest() { configureShows(); }
    // Loads finish in the next frame and a show lasts 2 s, or 120 frames, so the frame counts in
    // these tests measure little else than showing and closing.
    void configureShows() {
        DisplayAdsConfig c;
        c.interstitial.loadSeconds = c.rewarded.loadSeconds = 0;
        c.showSeconds = 2;
        ads().configure(c);
    }
    // A fresh world for the next case of a table.
    void restart() {
        world.reset();
        world.emplace();
        // The fixture's constructor prepared the first world only, so the content directory and
        // the ad settings have to be set again for this one.
        world->service<Settings>().contentDir = SHIPYARD_CONTENT_DIR;
        configureShows();
    }
    // Leaves out the load events and marks a line that has an "early" key, whatever its value: a
    // closing line with the key becomes "closed early", one without it stays "closed".
    std::vector<std::string> eventResults() {
        std::vector<std::string> out;
        for (auto& line : traced("ad-event"))
            if (line["result"] != "loaded") out.push_back(line["result"].get<std::string>() + (line.contains("early") ? " early" : ""));
        return out;
    }
};

// Closing in the very frame of the show puts the opening and the early end in the queue with the
// same due time. Queuing order then decides, so a close after 0 frames reports the same events in
// the same order as a later one.
TEST_F(DisplayAdsCloseTest, ClosedAdEndsInTheNextFrameWithTheEventsOfAnEndOnTime) {
    struct Case {
        AdKind kind;
        int framesBeforeClose;   // 0: closed in the frame it was shown, before it reported opening
        Journal events;
        std::vector<std::string> traced;
    };
    const Case cases[] = {
        {AdKind::Interstitial, 1, {"opening", "closed"}, {"opening", "closed early"}},
        {AdKind::Interstitial, 0, {"opening", "closed"}, {"opening", "closed early"}},
        // A rewarded video closed before its end grants nothing.
        {AdKind::Rewarded, 30, {"opening", "started", "closed"}, {"opening", "started", "closed early"}},
        {AdKind::Rewarded, 0, {"opening", "started", "closed"}, {"opening", "started", "closed early"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(adKindName(k.kind)) + " closed after " + std::to_string(k.framesBeforeClose) + " frames");
        restart();
        FullScreenProbe p;
        p.load(ads(), k.kind);
        frames(1);
        p.show();
        frames(k.framesBeforeClose);
        const std::size_t before = p.j.size();
        // Asserted, because without an accepted close the checks after it would describe an ad
        // still on the screen.
        ASSERT_TRUE(ads().closeOverlay());
        EXPECT_EQ(p.j.size(), before) << "nothing is reported inside the call";
        frames(1);
        EXPECT_EQ(p.j, k.events);
        EXPECT_EQ(p.rewards, 0);
        EXPECT_EQ(ads().overlay(), nullptr);
        EXPECT_FALSE(p.showing());
        EXPECT_EQ(eventResults(), k.traced);
        // 180 frames are 3 s, past the 2 s show. Its timed end is still in the queue and fires in
        // this stretch, but finds no ad up and must report nothing.
        frames(180);   // past the time it would have ended: nothing more
        EXPECT_EQ(p.j, k.events);
    }
}

TEST_F(DisplayAdsCloseTest, TimerOfAClosedAdDoesNotEndTheNextOne) {
    for (AdKind kind : {AdKind::Interstitial, AdKind::Rewarded}) {
        SCOPED_TRACE(adKindName(kind));
        restart();
        FullScreenProbe first, second;
        first.load(ads(), kind);
        frames(1);
        first.show();
        frames(1);
        ASSERT_TRUE(ads().closeOverlay());
        frames(1);
        ASSERT_EQ(ads().overlay(), nullptr);

        // The same kind again (the rewarded video is one object: its listeners now count twice,
        // so the second probe is read for the second show only).
        second.load(ads(), kind);
        frames(1);
        second.show();
        second.j.clear();
        first.j.clear();
        // The first show began in frame 1, so its timer fires in frame 121; the second began in
        // frame 4 and ends in frame 124. This stretch stops at frame 122, between the two, where a
        // timer that ignored the show number would already have closed the second ad.
        frames(118);   // past the first show's two seconds, short of the second's
        ASSERT_NE(ads().overlay(), nullptr);
        EXPECT_TRUE(second.showing());
        // Counted, not compared as a whole journal, because the two kinds report different events
        // along the way.
        EXPECT_EQ(std::count(second.j.begin(), second.j.end(), "closed"), 0);
        frames(2);   // the second show's own two seconds
        EXPECT_EQ(ads().overlay(), nullptr);
        EXPECT_EQ(std::count(second.j.begin(), second.j.end(), "closed"), 1);
        if (kind == AdKind::Rewarded) {
            EXPECT_EQ(second.rewards, 1) << "watched to the end, this one rewards";
        }
    }
}

TEST_F(DisplayAdsCloseTest, CloseNeedsAnAdUpAndCountsOnce) {
    EXPECT_FALSE(ads().closeOverlay());
    FullScreenProbe p;
    p.load(ads(), AdKind::Interstitial);
    int left = 0;
    p.interstitial->onAdLeavingApplication.AddListener([&] { ++left; });
    frames(1);
    EXPECT_FALSE(ads().closeOverlay()) << "loaded but not shown";
    p.show();
    EXPECT_TRUE(ads().closeOverlay());
    EXPECT_FALSE(ads().closeOverlay()) << "already closing";
    EXPECT_FALSE(ads().clickOverlay()) << "a closing ad takes no taps";
    frames(1);
    // Two closes were asked for and one was accepted, so the ad must report a single end.
    EXPECT_EQ(std::count(p.j.begin(), p.j.end(), "closed"), 1);
    // The tap refused during closing must not surface later as an event either.
    EXPECT_EQ(left, 0);
    EXPECT_FALSE(ads().closeOverlay());
}

TEST_F(DisplayAdsCloseTest, DroppedAdClosedEarlyLeavesTheScreenQuietly) {
    FullScreenProbe p;
    p.load(ads(), AdKind::Interstitial);
    frames(1);
    p.show();
    // Leaves the probe without an ad, so its show() and showing() must not be called from here on.
    // closeOverlay still works because it acts on the service's slot and not on the ad object.
    p.interstitial.reset();
    EXPECT_TRUE(ads().closeOverlay());
    frames(1);
    EXPECT_EQ(ads().overlay(), nullptr);
    // The listeners were gone before the first event was due, so not even the opening arrives,
    // while the trace below has both events.
    EXPECT_EQ(p.j, Journal{});
    EXPECT_EQ(eventResults(), (std::vector<std::string>{"opening", "closed early"}));
}

TEST_F(DisplayAdsTest, BannerIsOnTheScreenOnceLoadedUnlessHidden) {
    DisplayAdsConfig c;
    c.banner.loadSeconds = 0.5;
    ads().configure(c);
    auto banner = ads().createBanner("banner-unit", AdSize::smartBanner(), AdPosition::Bottom);
    auto hidden = ads().createBanner("hidden-unit", AdSize::banner(), AdPosition::Top);
    banner->loadAd();
    hidden->loadAd();
    // Hidden while the load is under way. The load still completes, as isLoaded() confirms further
    // down, but the view stays off the screen until show().
    hidden->hide();
    EXPECT_TRUE(ads().visibleViews().empty());
    frames(30);
    ASSERT_EQ(ads().visibleViews().size(), 1u);
    EXPECT_EQ(ads().visibleViews()[0]->unit(), "banner-unit");
    EXPECT_EQ(ads().visibleViews()[0]->position(), AdPosition::Bottom);
    EXPECT_TRUE(hidden->isLoaded());
    hidden->show();
    banner->hide();
    ASSERT_EQ(ads().visibleViews().size(), 1u);
    EXPECT_EQ(ads().visibleViews()[0]->unit(), "hidden-unit");
    // This was the last owner of the view. Dropping it takes the view off the screen without
    // destroy(), because the service skips entries whose view has expired.
    hidden.reset();
    EXPECT_TRUE(ads().visibleViews().empty());
}

TEST_F(DisplayAdsTest, DestroyedViewGetsNoMoreEvents) {
    DisplayAdsConfig c;
    c.banner.loadSeconds = 0.5;
    ads().configure(c);
    auto banner = ads().createBanner("unit", AdSize::banner(), AdPosition::Top);
    int loaded = 0;
    banner->onAdLoaded.AddListener([&] { ++loaded; });
    banner->loadAd();
    // Destroyed with the load still pending: the queued callback does run when due, but finds the
    // view destroyed and returns before telling the listener.
    banner->destroy();
    frames(60);
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(banner->isVisible());
    // Here the request itself is turned down, so no callback is queued at all.
    banner->loadAd();
    frames(60);
    EXPECT_EQ(loaded, 0);
}

TEST_F(DisplayAdsTest, TappedBannerGoesOutAndComesBack) {
    DisplayAdsConfig c;
    c.banner.loadSeconds = 0;
    c.showSeconds = 0.5;
    ads().configure(c);
    Journal j;
    auto banner = ads().createBanner("unit", AdSize::banner(), AdPosition::Top);
    banner->onAdOpening.AddListener([&] { j.push_back("opening"); });
    banner->onAdLeavingApplication.AddListener([&] { j.push_back("left"); });
    banner->onAdClosed.AddListener([&] { j.push_back("closed"); });
    EXPECT_FALSE(banner->click());   // not on the screen yet
    banner->loadAd();
    frames(1);
    EXPECT_TRUE(banner->click());
    EXPECT_FALSE(banner->click());   // already away
    // Opening and leaving come from one callback, so both arrive in this frame and in this order.
    frames(1);
    EXPECT_EQ(j, (Journal{"opening", "left"}));
    // With the frame before, 30 frames or 0.5 s since the tap, which is the configured
    // showSeconds.
    frames(29);
    EXPECT_EQ(j, (Journal{"opening", "left", "closed"}));
}

TEST_F(DisplayAdsTest, RequestsShowsAndEventsAreTraced) {
    DisplayAdsConfig c;
    c.banner = {false, 0.5, "No fill"};
    ads().configure(c);
    auto banner = ads().createBanner("banner-unit-1", AdSize::banner(), AdPosition::Top);
    banner->loadAd();
    // Asking to show or hide is traced at once, in the frame of the call, while the outcome of the
    // load follows 30 frames later.
    banner->show();
    banner->hide();
    frames(30);

    auto requests = traced("ad-request");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["service"], "display");
    EXPECT_EQ(requests[0]["kind"], "banner");
    EXPECT_EQ(requests[0]["unit"], "banner-unit-1");
    EXPECT_EQ(requests[0]["result"], "requested");
    EXPECT_EQ(requests[0]["frame"], 0);
    auto shows = traced("ad-show");
    ASSERT_EQ(shows.size(), 2u);
    EXPECT_EQ(shows[0]["result"], "not-loaded");   // asked to show before its ad was in
    EXPECT_EQ(shows[1]["result"], "hidden");
    auto events = traced("ad-event");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["result"], "failed-to-load");
    EXPECT_EQ(events[0]["message"], "No fill");
    EXPECT_EQ(events[0]["kind"], "banner");
    // The request was made in frame 0, and 0.5 s at 60 frames a second puts the failure in frame
    // 30.
    EXPECT_EQ(events[0]["frame"], 30);
}

// The trace says shown when the view is on the screen: at show() once loaded, else at the
// load that brings it up; a view hidden before its load never shows.
TEST_F(DisplayAdsTest, BannerIsTracedShownWhenItComesOnTheScreen) {
    using Frames = std::function<void(int)>;
    struct Case {
        const char* name;
        // The lambdas in the table capture nothing; the view and the means to run frames are
        // handed to them, so each works on the world built for its own case.
        std::function<void(AdView&, const Frames&)> steps;
        std::vector<std::string> shows;
    };
    const Case cases[] = {
        {"shown before its load", [](AdView& b, const Frames& frames) { b.show(); frames(2); }, {"not-loaded", "shown"}},
        {"shown after its load (up since the load)", [](AdView& b, const Frames& frames) { frames(2); b.show(); },
         {"shown", "shown"}},
        {"loaded without a show (on the screen by default)", [](AdView&, const Frames& frames) { frames(2); }, {"shown"}},
        {"hidden before its load", [](AdView& b, const Frames& frames) { b.hide(); frames(2); }, {"hidden"}},
        {"a reload of a shown view", [](AdView& b, const Frames& frames) { frames(2); b.loadAd(); frames(2); }, {"shown"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world starts with an empty trace, so the lines read at the end belong to this
        // case alone.
        world.reset();
        world.emplace();
        configureOnly(AdKind::Banner, 0, true);
        auto banner = ads().createBanner("b", AdSize::banner(), AdPosition::Top);
        banner->loadAd();
        // The load was requested just before with a load time of 0, so two frames are enough to
        // finish it. In the second case the load itself traces "shown" and the later show() adds
        // another; in the reload case the view is already up, so the second load adds none.
        c.steps(*banner, [this](int n) { frames(n); });
        std::vector<std::string> shows;
        for (auto& l : traced("ad-show")) shows.push_back(l["result"]);
        EXPECT_EQ(shows, c.shows);
    }
}

TEST_F(DisplayAdsTest, InitializeKeepsTheFirstApplicationId) {
    EXPECT_FALSE(ads().isInitialized());
    // An empty id is refused and leaves the service uninitialized, so "app-1" still counts as the
    // first.
    ads().initialize("");
    ads().initialize("app-1");
    ads().initialize("app-2");
    EXPECT_EQ(ads().appId(), "app-1");
    std::vector<std::string> results;
    for (auto& l : traced("ad-request")) {
        EXPECT_EQ(l["kind"], "initialize");
        results.push_back(l["result"]);
    }
    EXPECT_EQ(results, (std::vector<std::string>{"no-app-id", "initialized", "already-initialized"}));
}

TEST_F(DisplayAdsTest, AdObjectsOutlivingTheWorldStayQuiet) {
    auto ad = ads().createInterstitial("inter");
    auto banner = ads().createBanner("banner", AdSize::banner(), AdPosition::Top);
    // The service holds this object too; the pointer here keeps it alive once the service is gone.
    auto video = ads().rewardedVideo();
    ad->loadAd();
    // The service goes away with a load still pending. The calls below must do nothing harmful and
    // bring no ad in, since the objects have no service left to ask.
    world.reset();
    ad->loadAd();
    ad->show();
    banner->loadAd();
    EXPECT_FALSE(banner->click());
    video->loadAd("unit");
    video->show();
    EXPECT_FALSE(ad->isLoaded());
}

}  // namespace
}  // namespace engine
