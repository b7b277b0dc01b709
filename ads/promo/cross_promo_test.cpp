// ads/promo/cross_promo_test.cpp
// The cross-promotion panel against a real local promotion host: the rotation, skipping
// the running app, the bound on self-matches, the show states around the feed and the
// picture, the tap and close controls, the canvas order and the platform's feed URL.
#include "ads/promo/cross_promo.h"

#include <gtest/gtest.h>

#include "ads/promo/promo_test_fixture.h"
#include "engine/log/trace.h"

namespace ads::testing {
namespace {

// Runs a CrossPromo against a local HTTP host and checks both what is on screen and what the host
// was asked for. Each test sets its feeds before creating the panel, whose Start then fetches.
// settle() lets the fetch, pick and picture finish, while hold() and release() stop a reply midway
// so the state in between can be examined. The tests expect the first pick to be game 1, so the
// process-wide pickGame has to be back at 0 before each of them.
constexpr const char* kFeed = "/zizadidurizavu/ms_android_interstitial.xml";

// Adds shortcuts for the show and close round and for reading the widgets themselves, as opposed
// to the fields of the panel.
class CrossPromoTest : public PromoTest {
protected:
    // Shows what is ready, notes the title on screen, then closes (which fetches again).
    std::string showAndClose(CrossPromo& promo) {
        promo.showMorvaAds();
        // Read before closing, because the refetch that closing starts will write the next game's
        // title.
        std::string seen = shown(promo) ? title(promo) : "(nothing)";
        promo.closePromoGame();
        return seen;
    }
    static std::string title(CrossPromo& promo) { return promo.txtTitle->text; }
    static const engine::TextureAsset& picture(CrossPromo& promo) { return promo.imgPromo512->texture; }
};

TEST_F(CrossPromoTest, SuccessiveFetchesRotateFromOneToTheCountAndWrap) {
    host.setFeed(kFeed, promoFeed("3", games(3)));
    CrossPromo& promo = makeCrossPromo();
    std::vector<std::string> picks;
    for (int i = 0; i < 5; ++i) {
        // The first round uses the fetch made by Start, so five picks take four requests.
        if (i > 0) promo.requestMorvaAds();
        ASSERT_TRUE(settle());
        picks.push_back(promo.promoText);
    }
    EXPECT_EQ(picks, (std::vector<std::string>{"Game 1", "Game 2", "Game 3", "Game 1", "Game 2"}));
    EXPECT_EQ(host.hits(kFeed), 5) << "no cache: every fetch downloads the feed";
}

TEST_F(CrossPromoTest, CountOfAnEarlierFeedStaysWhenTheNextHasNone) {
    // The feed lists three games but counts two, so Game 3 lies outside the rotation.
    host.setFeed(kFeed, promoFeed("2", games(3)));
    CrossPromo& promo = makeCrossPromo();
    ASSERT_TRUE(settle());
    host.setFeed(kFeed, promoFeed("", games(3)));
    std::vector<std::string> picks;
    for (int i = 0; i < 3; ++i) {
        promo.requestMorvaAds();
        ASSERT_TRUE(settle());
        picks.push_back(promo.promoText);
    }
    EXPECT_EQ(promo.countAds, 2);
    // The counter stood at 1, so it goes to 2, wraps to 1 and returns to 2. Had the count gone
    // back to its initial 3, the second pick would be Game 3.
    EXPECT_EQ(picks, (std::vector<std::string>{"Game 2", "Game 1", "Game 2"}));
}

TEST_F(CrossPromoTest, RotationIsSharedByEveryPanelOfTheProcess) {
    host.setFeed(kFeed, promoFeed("3", games(3)));
    CrossPromo& first = makeCrossPromo();
    ASSERT_TRUE(settle());
    // Destroys the canvas object above the panel, and the panel with it; the counter is static and
    // lives on.
    world.Destroy(first.gameObject().transform().parent()->gameObject());
    CrossPromo& second = makeCrossPromo();
    ASSERT_TRUE(settle());
    EXPECT_EQ(second.promoText, "Game 2");
}

TEST_F(CrossPromoTest, OverlappingFetchesEachAdvanceTheRotation) {
    // Five games leave room for three steps without a wrap, so the counter equals the number of
    // fetches.
    host.setFeed(kFeed, promoFeed("5", games(5)));
    CrossPromo& promo = makeCrossPromo();
    ASSERT_TRUE(settle());
    // Two requests with no frame in between start two routines, and neither replaces the other.
    promo.requestMorvaAds();
    promo.requestMorvaAds();
    ASSERT_TRUE(settle());
    EXPECT_EQ(CrossPromo::pickGame, 3);
    EXPECT_EQ(host.hits(kFeed), 3);
}

TEST_F(CrossPromoTest, TheRunningAppIsSkippedAndTheRefetchLandsOnTheNextGame) {
    // Entry 2 links to the running app.
    host.setFeed(kFeed, promoFeed("3", games(3, {2})));
    CrossPromo& promo = makeCrossPromo();
    ASSERT_TRUE(settle());
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        seen.push_back(showAndClose(promo));
        ASSERT_TRUE(settle());
    }
    // The rounds go 1, then 2 (self) to 3, then 1, then 2 (self) to 3. The last close lands on 1
    // again, which is why there are two self-matches in all.
    EXPECT_EQ(seen, (std::vector<std::string>{"Game 1", "Game 3", "Game 1", "Game 3"}));
    EXPECT_EQ(count("name matched intersitial"), 2);
    EXPECT_EQ(host.hits("/pics/2.png"), 0) << "the running app's picture is never fetched";
}

TEST_F(CrossPromoTest, SelfMatchKeepsTheSelfEntryUntilTheRefetchReplacesIt) {
    host.setFeed(kFeed, promoFeed("2", games(2, {1})));
    // Held from the start, so that the test decides when the first reply arrives.
    host.hold(kFeed);
    CrossPromo& promo = makeCrossPromo();
    // One frame for Start to send the request.
    frames(1);
    host.release(kFeed);
    // The first reply holds the self entry; the refetch it starts waits on the host.
    ASSERT_TRUE(runUntil([&] { return count("name matched intersitial") == 1; }));
    // Held again at once, before the refetch can be answered; otherwise the self entry would be
    // gone before the checks below.
    host.hold(kFeed);
    frames(2);
    EXPECT_EQ(promo.promoText, "Game 1");
    // During the wait the link is that of the running app, since the pick fills the fields before
    // the match leads to a refetch.
    EXPECT_EQ(promo.link, std::string(kStore) + kBundleId);
    host.release(kFeed);
    ASSERT_TRUE(settle());
    EXPECT_EQ(promo.promoText, "Game 2");
}

// A feed that only lists this app would send the panel round for ever.
TEST_F(CrossPromoTest, SelfMatchesStopAfterOneFullRotation) {
    host.setFeed(kFeed, promoFeed("3", games(3, {1, 2, 3})));
    CrossPromo& promo = makeCrossPromo();
    ASSERT_TRUE(settle());
    // The fetch by Start and two refetches: the third self-match completes the count of 3 and no
    // fourth download follows.
    EXPECT_EQ(host.hits(kFeed), 3);
    EXPECT_EQ(count("name matched intersitial"), 3);
    ASSERT_EQ(log.lines().back().level, engine::LogLevel::Warning);
    EXPECT_NE(log.lines().back().text.find("promote this app itself"), std::string::npos) << log.lines().back().text;
    // The feed was processed, although it gave nothing to show. The show below therefore gets past
    // the feed check and stops at the missing picture.
    EXPECT_TRUE(promo.network);
    promo.showMorvaAds();
    EXPECT_FALSE(shown(promo));
    EXPECT_EQ(log.texts().back(), "no ads available");

    // A request from outside gets one more rotation, and no more.
    promo.requestMorvaAds();
    ASSERT_TRUE(settle());
    // Three more downloads on top of the first three: the request cleared the run, which then hit
    // the same bound.
    EXPECT_EQ(host.hits(kFeed), 6);
}

TEST_F(CrossPromoTest, ABoundedRunStartsAgainAfterAnOtherGameIsPicked) {
    // Count 4 with games 1 and 3 self: 1 (self) -> 2 (shown); close: 3 (self) -> 4 (shown).
    // Two self-matches in all, never two in a row, so nothing stops.
    host.setFeed(kFeed, promoFeed("4", games(4, {1, 3})));
    CrossPromo& promo = makeCrossPromo();
    ASSERT_TRUE(settle());
    // A pick of another game ends the run of self-matches, and the close starts the next round.
    EXPECT_EQ(showAndClose(promo), "Game 2");
    ASSERT_TRUE(settle());
    EXPECT_EQ(showAndClose(promo), "Game 4");
    EXPECT_EQ(count("name matched intersitial"), 2);
}

TEST_F(CrossPromoTest, ShowBeforeTheFeedHasArrivedDoesNothingAndLogsNothing) {
    host.setFeed(kFeed, promoFeed("3", games(3)));
    host.hold(kFeed);
    CrossPromo& promo = makeCrossPromo();
    // Long enough for the preparation to hide the canvas and for the request to be waiting on the
    // host.
    frames(3);
    // Leaves an empty log, so that a line written by the show would be noticed.
    log.clear();
    promo.showMorvaAds();
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(canvasOf(promo).enabled());
    EXPECT_EQ(alphaOf(promo), 0);
}

TEST_F(CrossPromoTest, ShowBeforeThePictureHasDownloadedLogsNoAdsAvailable) {
    host.setFeed(kFeed, promoFeed("3", games(3)));
    host.hold("/pics/1.png");
    CrossPromo& promo = makeCrossPromo();
    // Waits for both: the feed has been processed and the download of the picture has been
    // started, though the host is holding it.
    ASSERT_TRUE(runUntil([&] { return promo.network && promo.www; }));
    promo.showMorvaAds();
    EXPECT_EQ(log.texts().back(), "no ads available");
    EXPECT_FALSE(shown(promo));
    EXPECT_EQ(title(promo), "Game 1") << "the title is written when the download starts";

    host.release("/pics/1.png");
    ASSERT_TRUE(settle());
    promo.showMorvaAds();
    EXPECT_TRUE(shown(promo));
    // Game 1's picture is 8 wide and game 2's is 16, so the width tells whose picture is on
    // screen.
    EXPECT_EQ(picture(promo).width(), 8);
}

// Each show asked for leaves a line of its own (service "promo"), saying whether the
// promotion came up, so a run's trace tells a shown promotion from an empty slot.
TEST_F(CrossPromoTest, EveryShowLeavesItsOwnTraceLine) {
    host.setFeed(kFeed, promoFeed("3", games(3)));
    // Both replies are held before the panel exists, so each of the three states can be reached in
    // turn.
    host.hold(kFeed);
    host.hold("/pics/1.png");
    CrossPromo& promo = makeCrossPromo();
    frames(3);
    promo.showMorvaAds();   // no feed yet
    host.release(kFeed);
    ASSERT_TRUE(runUntil([&] { return promo.network && promo.www; }));
    promo.showMorvaAds();   // no picture yet
    host.release("/pics/1.png");
    ASSERT_TRUE(settle());
    promo.showMorvaAds();
    std::vector<std::pair<std::string, std::string>> shows;
    for (auto& e : world.service<engine::Trace>().events("ad-show")) {
        EXPECT_EQ(e["service"], "promo");
        EXPECT_EQ(e["kind"], "interstitial");
        // The unit is the link of the pick at the time of the show, hence empty in the first line,
        // before a game was picked.
        shows.emplace_back(e["result"], e["unit"]);
    }
    const std::string game1 = std::string(kStore) + "com.example.game1";
    EXPECT_EQ(shows, (std::vector<std::pair<std::string, std::string>>{{"not-fed", ""}, {"not-loaded", game1}, {"shown", game1}}));
}

TEST_F(CrossPromoTest, ShowCloseShowBeforeTheRefetchShowsThePreviousGameAgain) {
    host.setFeed(kFeed, promoFeed("3", games(3)));
    CrossPromo& promo = makeCrossPromo();
    ASSERT_TRUE(settle());
    promo.showMorvaAds();
    ASSERT_TRUE(shown(promo));

    // Held before the close, so that the refetch cannot finish and the old pick stays in place.
    host.hold(kFeed);
    promo.closePromoGame();
    EXPECT_FALSE(shown(promo));
    frames(2);
    // The flag, the finished download and the texts all still belong to game 1, so the panel comes
    // up as before.
    promo.showMorvaAds();
    EXPECT_TRUE(shown(promo));
    EXPECT_EQ(title(promo), "Game 1");
    EXPECT_EQ(promo.link, std::string(kStore) + "com.example.game1");
    EXPECT_EQ(picture(promo).width(), 8);

    // Once the refetch has picked game 2 and started its download, nothing is ready.
    host.hold("/pics/2.png");
    host.release(kFeed);
    // The title field changes at the pick, ahead of the picture, which is the moment this part
    // needs.
    ASSERT_TRUE(runUntil([&] { return promo.promoText == "Game 2"; }));
    promo.showMorvaAds();
    EXPECT_EQ(log.texts().back(), "no ads available");
    host.release("/pics/2.png");
    ASSERT_TRUE(settle());
    promo.showMorvaAds();
    EXPECT_TRUE(shown(promo));
    // Game 2's own picture is decoded after its download; the texture kept for game 1 is not
    // reused.
    EXPECT_EQ(picture(promo).width(), 16);
}

TEST_F(CrossPromoTest, TapOpensTheLinkHidesAndMovesOn) {
    host.setFeed(kFeed, promoFeed("3", games(3)));
    CrossPromo& promo = makeCrossPromo();
    ASSERT_TRUE(settle());
    promo.showMorvaAds();
    promo.goPromoGame();
    EXPECT_EQ(urlsOpened(), (std::vector<std::string>{std::string(kStore) + "com.example.game1"}));
    EXPECT_FALSE(shown(promo));
    // Closing started a fetch, which has to finish before the next pick can be read.
    ASSERT_TRUE(settle());
    EXPECT_EQ(promo.promoText, "Game 2");
}

TEST_F(CrossPromoTest, AFeedLinkOutsideTheAllowListIsRefusedNotOpened) {
    std::vector<Game> list = games(1);
    // Not a web address; the panel passes a feed's link on as it is and the device decides whether
    // to open it.
    list[0].link = "file:///etc/passwd";
    host.setFeed(kFeed, promoFeed("1", list));
    CrossPromo& promo = makeCrossPromo();
    ASSERT_TRUE(settle());
    promo.goPromoGame();
    EXPECT_TRUE(urlsOpened().empty());
    // The refusal leaves one trace event, so a link that was turned down differs from a tap that
    // did nothing.
    EXPECT_EQ(trace().events("url-refused").size(), 1u);
}

TEST_F(CrossPromoTest, AFailedPictureDownloadStillShowsThePanelWithoutAPicture) {
    std::vector<Game> list = games(1);
    // The host has no such picture, so the download ends in failure instead of staying unfinished.
    list[0].thumbURL = host.url("/pics/missing.png");
    host.setFeed(kFeed, promoFeed("1", list));
    CrossPromo& promo = makeCrossPromo();
    ASSERT_TRUE(settle());
    promo.showMorvaAds();
    EXPECT_TRUE(shown(promo));
    EXPECT_FALSE(picture(promo));
    // One error line in all, from trying to turn the failed download into a picture.
    EXPECT_EQ(log.errors().size(), 1u) << ::testing::PrintToString(log.texts());
}

TEST_F(CrossPromoTest, AFailedFetchKeepsTheEarlierPickCountAndFlag) {
    host.setFeed(kFeed, promoFeed("2", games(2)));
    CrossPromo& promo = makeCrossPromo();
    ASSERT_TRUE(settle());
    promo.showMorvaAds();
    ASSERT_TRUE(shown(promo));

    // A port with no listener, so the connection fails and no feed arrives.
    promo.crossPromoXMLUrlAndroid = "http://127.0.0.1:" + std::to_string(closedPort()) + kFeed;
    promo.requestMorvaAds();
    ASSERT_TRUE(settle());
    // rfind with position 0 tests whether the line starts with the prefix.
    EXPECT_EQ(log.texts().back().rfind("Morva Interstitial ERROR: ", 0), 0u) << log.texts().back();
    EXPECT_EQ(promo.promoText, "Game 1");
    EXPECT_EQ(promo.countAds, 2);
    EXPECT_TRUE(promo.network);
    EXPECT_FALSE(shown(promo)) << "only the hiding of the preparation took effect";
    // The earlier download is still in `www`, so the panel can come up again with game 1.
    promo.showMorvaAds();
    EXPECT_EQ(title(promo), "Game 1");
}

TEST_F(CrossPromoTest, EachFetchRaisesTheCanvasAboveEveryOther) {
    host.setFeed(kFeed, promoFeed("3", games(3)));
    world.CreateObject("Hud").AddComponent<engine::Canvas>()->sortingOrder = 5;
    world.CreateObject("Menu").AddComponent<engine::Canvas>()->sortingOrder = 40;
    // Starts at order 0, below the other canvases, so the raise has to come from the fetch.
    CrossPromo& promo = makeCrossPromo(0);
    world.CreateObject("Popup").AddComponent<engine::Canvas>()->sortingOrder = 12;
    ASSERT_TRUE(settle());
    // In enumeration order: Hud lifts it to 6, Menu to 41, then itself to 42; Popup is below.
    EXPECT_EQ(canvasOf(promo).sortingOrder, 42);

    std::int16_t before = canvasOf(promo).sortingOrder;
    for (int i = 0; i < 3; ++i) {
        promo.requestMorvaAds();
        ASSERT_TRUE(settle());
        // The others are already below by now; the rise comes from the panel's canvas being
        // compared with itself.
        EXPECT_GE(canvasOf(promo).sortingOrder, before + 1);
        before = canvasOf(promo).sortingOrder;
    }
    for (engine::Canvas* c : world.FindObjectsOfType<engine::Canvas>()) {
        // A canvas cannot be above itself, so its own entry is left out.
        if (c == &canvasOf(promo)) continue;
        EXPECT_GT(canvasOf(promo).sortingOrder, c->sortingOrder);
    }
}

TEST_F(CrossPromoTest, CanvasOrderStopsAtTheTopOfItsRange) {
    host.setFeed(kFeed, promoFeed("3", games(3)));
    // 32767 is the largest 16-bit order; one more would not fit, and the panel has to settle for
    // the same value.
    world.CreateObject("Top").AddComponent<engine::Canvas>()->sortingOrder = 32767;
    CrossPromo& promo = makeCrossPromo(0);
    ASSERT_TRUE(settle());
    EXPECT_EQ(canvasOf(promo).sortingOrder, 32767);
    // A second fetch meets its own canvas at the top as well, and the value must still hold.
    promo.requestMorvaAds();
    ASSERT_TRUE(settle());
    EXPECT_EQ(canvasOf(promo).sortingOrder, 32767);
}

TEST_F(CrossPromoTest, AMissingTitleObjectAbandonsTheFetchBeforeTheDownload) {
    host.setFeed(kFeed, promoFeed("3", games(3)));
    CrossPromo& promo = makeCrossPromo();
    // Removed after the panel is built but before the first frame, so the lookup by name in the
    // first fetch finds nothing.
    world.DestroyImmediate(*world.Find("_t8t_title"));
    ASSERT_TRUE(settle());
    // The widget checks come ahead of the request, so the host is never contacted and `network`
    // stays false.
    EXPECT_EQ(host.hits(kFeed), 0);
    EXPECT_FALSE(promo.network);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("_t8t_title"), std::string::npos) << log.errors()[0];
}

struct PlatformCase {
    const char* platform;
    const char* path;   // the URL field the platform takes, by its path
};

// Combines the panel fixture with a parameter, so the one test body runs once per platform.
class CrossPromoPlatform : public CrossPromoTest, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(CrossPromoPlatform, TheFeedUrlFollowsThePlatform) {
    settings().values["platform"] = GetParam().platform;
    // All three addresses serve a valid feed, so a wrong choice shows up as a hit on the wrong
    // path and not as a failed download.
    for (const char* path : {"/android.xml", "/ios.xml", "/web.xml"}) host.setFeed(path, promoFeed("3", games(3)));
    CrossPromo& promo = makeCrossPromo();
    EXPECT_EQ(promo.crossPromoXMLUrlAndroid, host.url(kFeed)) << "every default is the interstitial feed";
    EXPECT_EQ(promo.crossPromoXMLUrlIOS, host.url(kFeed));
    EXPECT_EQ(promo.crossPromoXMLUrlWeb, host.url(kFeed));
    // Changed after the defaults were checked and before the first frame, which is when Start
    // reads them.
    promo.crossPromoXMLUrlAndroid = host.url("/android.xml");
    promo.crossPromoXMLUrlIOS = host.url("/ios.xml");
    promo.crossPromoXMLUrlWeb = host.url("/web.xml");
    ASSERT_TRUE(settle());
    // The platform's own path must be hit once and the other two not at all.
    for (const char* path : {"/android.xml", "/ios.xml", "/web.xml"})
        EXPECT_EQ(host.hits(path), std::string(path) == GetParam().path ? 1 : 0) << path;
}

// A platform that is neither Android nor iOS takes the web address. The last argument names each
// run after its platform.
INSTANTIATE_TEST_SUITE_P(Platforms, CrossPromoPlatform,
                         ::testing::Values(PlatformCase{"android", "/android.xml"}, PlatformCase{"ios", "/ios.xml"},
                                           PlatformCase{"other", "/web.xml"}),
                         [](const auto& info) { return std::string(info.param.platform); });

}  // namespace
}  // namespace ads::testing
