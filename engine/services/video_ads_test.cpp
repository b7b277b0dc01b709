// engine/services/video_ads_test.cpp
// The video-ad stand-in: support and initialisation, placement readiness in unscaled
// time, shows ending with the configured result, and the trace.
#include "engine/services/video_ads.h"

#include <gtest/gtest.h>

#include "engine/log/trace.h"

namespace engine {
namespace {

// Drives the video service by stepping whole frames of 1/60 s, so seconds turn into frame counts:
// 0.5 s is 30 frames, and the tests look one frame before a limit and again at it. The fixture
// sets short times and a chosen result and switches one placement off; the "video" placement comes
// from the default settings. Callbacks gather results in a vector, which shows both the value and
// how often it was reported.
constexpr double kFrame = 1.0 / 60;

class VideoAdsTest : public ::testing::Test {
protected:
    VideoAds& video() { return world.service<VideoAds>(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kFrame);
    }
    void configure(double readySeconds, double showSeconds, ShowResult result = ShowResult::Finished) {
        VideoAdsConfig c;
        c.readySeconds = readySeconds;
        c.showSeconds = showSeconds;
        c.result = result;
        c.placements["rewardedVideo"] = false;
        video().configure(c);
    }
    World world;
};

TEST_F(VideoAdsTest, UnsupportedServiceNeverInitialisesOrGetsReady) {
    VideoAdsConfig c;
    c.supported = false;
    video().configure(c);
    EXPECT_FALSE(video().isSupported());
    video().initialize("1234567");
    frames(120);
    EXPECT_FALSE(video().isInitialized());
    EXPECT_FALSE(video().isReady("video"));
    // The refused call still leaves a line in the trace, with the reason as its result.
    EXPECT_EQ(world.service<Trace>().events("ad-request").at(0)["result"], "unsupported");
}

TEST_F(VideoAdsTest, SwitchedOnPlacementsAreReadyAfterReadySeconds) {
    configure(0.5, 2);
    EXPECT_FALSE(video().isInitialized());
    video().initialize("1234567", true);
    EXPECT_TRUE(video().isInitialized());
    EXPECT_TRUE(video().testMode());
    // After 29 frames about 0.483 s have passed, short of 0.5 s; the 30th reaches it, and the
    // service's small slack absorbs rounding in the added sixtieths.
    frames(29);
    EXPECT_FALSE(video().isReady("video"));
    frames(1);
    EXPECT_TRUE(video().isReady("video"));
    EXPECT_FALSE(video().isReady("rewardedVideo"));   // switched off in the settings
    EXPECT_FALSE(video().isReady("bonus"));           // not a placement at all
}

TEST_F(VideoAdsTest, ReadinessCountsUnscaledTimeAndNeverComesInTheSameFrame) {
    configure(0, 2);
    // At scale 0 the scaled game time stands still, so readiness can come only from unscaled time.
    world.setTimeScale(0);
    video().initialize("1234567");
    EXPECT_FALSE(video().isReady("video"));
    frames(1);
    EXPECT_TRUE(video().isReady("video"));

    // The placement is already ready, so the new readySeconds first counts when this show ends.
    // The show takes 2 s, or 120 frames, and the wait 1 s, or 60 frames; after 179 frames one is
    // still missing.
    configure(1, 2);
    video().show("video");
    frames(120 + 59);   // the show, then 59 frames of the second wait
    EXPECT_FALSE(video().isReady("video"));
    frames(1);
    EXPECT_TRUE(video().isReady("video"));
}

TEST_F(VideoAdsTest, ShowEndsWithTheConfiguredResult) {
    for (ShowResult result : {ShowResult::Finished, ShowResult::Skipped, ShowResult::Failed}) {
        configure(0, 1, result);
        // The rounds share one world, so the service is initialised once. Later rounds rely on the
        // end of the previous show making the placement ready again one frame later.
        if (!video().isInitialized()) video().initialize("1234567");
        frames(1);
        ASSERT_TRUE(video().isReady("video")) << showResultName(result);
        std::vector<ShowResult> got;
        video().show("video", {[&](ShowResult r) { got.push_back(r); }});
        ASSERT_NE(video().overlay(), nullptr);
        EXPECT_EQ(video().overlay()->kind, "video");
        EXPECT_FALSE(video().isReady("video"));
        frames(59);
        EXPECT_TRUE(got.empty()) << showResultName(result);
        frames(1);
        EXPECT_EQ(got, std::vector<ShowResult>{result}) << showResultName(result);
        EXPECT_EQ(video().overlay(), nullptr);
    }
}

TEST_F(VideoAdsTest, ShowOfAPlacementNotReadyFailsInTheNextFrame) {
    configure(1, 1);
    video().initialize("1234567");
    std::vector<ShowResult> got;
    video().show("video", {[&](ShowResult r) { got.push_back(r); }});
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(video().overlay(), nullptr);
    frames(1);
    EXPECT_EQ(got, std::vector<ShowResult>{ShowResult::Failed});
}

TEST_F(VideoAdsTest, ClosedVideoIsSkippedInTheNextFrame) {
    configure(0.5, 2, ShowResult::Finished);
    video().initialize("1234567");
    frames(30);
    std::vector<ShowResult> got;
    video().show("video", {[&](ShowResult r) { got.push_back(r); }});
    frames(10);
    ASSERT_TRUE(video().closeOverlay());
    EXPECT_FALSE(video().closeOverlay()) << "already closing";
    EXPECT_TRUE(got.empty()) << "nothing is reported inside the call";
    frames(1);
    EXPECT_EQ(got, std::vector<ShowResult>{ShowResult::Skipped});
    EXPECT_EQ(video().overlay(), nullptr);
    auto events = world.service<Trace>().events("ad-event");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["result"], "skipped");
    EXPECT_EQ(events[0]["early"], true);
    // Ready again as after any show, and the first show's time passing ends nothing.
    frames(29);
    EXPECT_FALSE(video().isReady("video"));
    frames(1);
    EXPECT_TRUE(video().isReady("video"));
    video().show("video", {[&](ShowResult r) { got.push_back(r); }});
    frames(90);   // past 2.5 s, when the closed show would have ended
    // Counted from the start, the second show began at frame 71 and this is frame 161. The first
    // show's own end came due at frame 150 and was ignored, because it carries number 1 and the
    // video on the screen is number 2. The second show ends at frame 191.
    EXPECT_NE(video().overlay(), nullptr);
    EXPECT_EQ(got.size(), 1u);
    frames(30);
    EXPECT_EQ(got, (std::vector<ShowResult>{ShowResult::Skipped, ShowResult::Finished}));
    // The mark belongs to a closed video, so a show that ran its full time must not carry it.
    EXPECT_FALSE(world.service<Trace>().events("ad-event").back().contains("early"));
}

TEST_F(VideoAdsTest, CloseNeedsAVideoOnTheScreen) {
    configure(0, 1);
    EXPECT_FALSE(video().closeOverlay());
    video().initialize("1234567");
    frames(1);
    video().show("bonus");   // not a placement: nothing shows
    EXPECT_FALSE(video().closeOverlay());
    frames(1);
    EXPECT_FALSE(video().closeOverlay());
}

TEST_F(VideoAdsTest, CallsAreTracedWithPlacementAndGameId) {
    configure(0, 0.5);
    video().initialize("1234567");
    frames(1);
    video().show("video");   // no callback: runs all the same
    frames(30);
    auto& trace = world.service<Trace>();
    auto requests = trace.events("ad-request");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["service"], "video");
    EXPECT_EQ(requests[0]["kind"], "initialize");
    EXPECT_EQ(requests[0]["unit"], "1234567");
    EXPECT_EQ(requests[0]["result"], "initialized");
    auto shows = trace.events("ad-show");
    ASSERT_EQ(shows.size(), 1u);
    EXPECT_EQ(shows[0]["kind"], "video");
    EXPECT_EQ(shows[0]["result"], "shown");
    auto events = trace.events("ad-event");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0]["result"], "finished");
    // One frame to become ready and 30 frames for the 0.5 s show put the end in frame 31.
    EXPECT_EQ(events[0]["frame"], 31);
}

}  // namespace
}  // namespace engine
