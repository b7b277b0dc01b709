// ads/promo/promo_icon2_test.cpp
// The promotion icon against a real local promotion host: it shows itself only once its
// picture is in, taps move it through its own rotation, and its feed follows the platform.
#include "ads/promo/promo_icon2.h"

#include <gtest/gtest.h>

#include "ads/promo/promo_test_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace ads::testing {
namespace {

// Runs PromoIcon2 against a loopback host: a test sets a feed, makes an icon, which starts
// fetching without a further call, then steps frames until an awaited request arrives or nothing
// is in flight. Picture k from games() is 8 * k pixels wide, so a texture width of 16 identifies
// game 2. The rotation counter is static and the fixture zeroes it before each test, so the first
// processed feed picks number 1.
constexpr const char* kAndroidFeed = "/zizadidurizavu/ms_android_icon2.xml";
constexpr const char* kIosFeed = "/zizadidurizavu/ms_ios_icon2.xml";

class PromoIcon2Test : public PromoTest {
protected:
    // Compares with exactly 1, so a partly faded icon would count as hidden.
    static bool visible(PromoIcon2& icon) { return alphaOf(icon) == 1; }
};

TEST_F(PromoIcon2Test, StaysHiddenUntilThePictureHasFullyDownloadedThenShowsByItself) {
    host.setFeed(kAndroidFeed, promoFeed("3", games(3)));
    // The host holds a reply for at most 10 s and then sends it anyway, so the hidden checks below
    // have to finish within that time.
    host.hold("/pics/1.png");
    PromoIcon2& icon = makeIcon();
    // Waiting for this log line puts the following checks inside the picture download, not before
    // the feed has been read.
    ASSERT_TRUE(runUntil([&] { return count("starting thumb setting : " + host.url("/pics/1.png")) == 1; }));
    frames(3);
    EXPECT_FALSE(visible(icon));
    EXPECT_FALSE(icon.promoImage->texture);

    host.release("/pics/1.png");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(visible(icon));
    EXPECT_EQ(icon.promoImage->texture.width(), 8);
    EXPECT_EQ(icon.promoText, "Game 1");
}

TEST_F(PromoIcon2Test, EachTapOpensTheLinkHidesAndShowsTheNextGame) {
    host.setFeed(kAndroidFeed, promoFeed("3", games(3)));
    PromoIcon2& icon = makeIcon();
    ASSERT_TRUE(settle());
    std::vector<int> widths{icon.promoImage->texture.width()};
    for (int i = 0; i < 3; ++i) {
        icon.goPromoGame();
        // No frame has run since the tap, so the hiding has to happen inside goPromoGame itself.
        EXPECT_FALSE(visible(icon)) << "hidden at once";
        ASSERT_TRUE(settle());
        EXPECT_TRUE(visible(icon));
        widths.push_back(icon.promoImage->texture.width());
    }
    // With a count of 3 the counter goes 1, 2, 3; at 3 it is no longer below the count, so the
    // next pick restarts at 1.
    EXPECT_EQ(widths, (std::vector<int>{8, 16, 24, 8})) << "games 1, 2, 3, then 1 again";
    // Each tap opens the game that was on show before it, so the game 1 shown last has not been
    // opened a second time.
    EXPECT_EQ(urlsOpened(), (std::vector<std::string>{std::string(kStore) + "com.example.game1",
                                                      std::string(kStore) + "com.example.game2",
                                                      std::string(kStore) + "com.example.game3"}));
}

TEST_F(PromoIcon2Test, TheRunningAppIsSkipped) {
    // Game 1 links to this app's own bundle id. The first pick logs the self-match and refetches,
    // the counter moves to 2, and game 2 is stored.
    host.setFeed(kAndroidFeed, promoFeed("3", games(3, {1})));
    PromoIcon2& icon = makeIcon();
    ASSERT_TRUE(settle());
    EXPECT_EQ(count("morva icon name matched"), 1);
    EXPECT_EQ(icon.promoText, "Game 2");
    EXPECT_TRUE(visible(icon));
    // A self-match leaves nothing picked, so its picture is not even requested.
    EXPECT_EQ(host.hits("/pics/1.png"), 0);
}

TEST_F(PromoIcon2Test, ItsRotationIsIndependentOfTheInterstitials) {
    host.setFeed(kAndroidFeed, promoFeed("3", games(3)));
    host.setFeed("/zizadidurizavu/ms_android_interstitial.xml", promoFeed("3", games(3)));
    PromoIcon2& icon = makeIcon();
    CrossPromo& promo = makeCrossPromo();
    ASSERT_TRUE(settle());
    // Both counters stand at 1 here. Two rounds of show and close take the interstitial's to 3,
    // while the icon's has to stay at 1.
    for (int i = 0; i < 2; ++i) {
        promo.showMorvaAds();
        promo.closePromoGame();
        ASSERT_TRUE(settle());
    }
    EXPECT_EQ(CrossPromo::pickGame, 3);
    EXPECT_EQ(PromoIcon2::pickGame, 1);
    icon.goPromoGame();
    ASSERT_TRUE(settle());
    EXPECT_EQ(icon.promoText, "Game 2");
}

// A hidden icon takes no taps: a finger on its place reaches the game under it and opens
// no store page the player never saw. Shown, the icon takes the tap and opens its game.
TEST_F(PromoIcon2Test, HiddenIconTakesNoTapsShownOneOpensItsGame) {
    host.setFeed(kAndroidFeed, promoFeed("3", games(3)));
    host.hold("/pics/1.png");
    engine::SceneObject& gameCanvas = world.CreateObject("GameCanvas");
    gameCanvas.AddComponent<engine::Canvas>();
    engine::SceneObject& underneath = world.CreateObject("Pause", &gameCanvas.transform());
    // The game's button is larger than the icon and both lie under the screen centre, so one tap
    // position tests which of them receives it.
    underneath.AddComponent<engine::RectTransform>()->sizeDelta = {200, 200};
    underneath.AddComponent<engine::Image>();
    int gameTaps = 0;
    underneath.AddComponent<engine::Button>()->onClick.AddListener([&] { ++gameTaps; });
    PromoIcon2& icon = makeIcon();
    icon.transform().parent()->gameObject().GetComponent<engine::Canvas>()->sortingOrder = 5;   // in front
    icon.gameObject().AddComponent<engine::RectTransform>()->sizeDelta = {100, 100};
    icon.gameObject().AddComponent<engine::Button>()->onClick.AddListener(icon, "goPromoGame", [&] { icon.goPromoGame(); });
    const glm::vec2 centre = world.service<engine::Screen>().size() / 2.0f;
    auto& events = world.service<engine::EventSystem>();

    // The host counts a request before holding its reply, so one hit means the download has begun
    // and cannot yet have finished.
    ASSERT_TRUE(runUntil([&] { return host.hits("/pics/1.png") == 1; }));
    frames(2);
    ASSERT_FALSE(visible(icon));
    events.tap(centre);
    EXPECT_EQ(gameTaps, 1);
    EXPECT_TRUE(urlsOpened().empty());

    host.release("/pics/1.png");
    ASSERT_TRUE(settle());
    ASSERT_TRUE(visible(icon));
    events.tap(centre);
    EXPECT_EQ(gameTaps, 1);
    EXPECT_EQ(urlsOpened(), (std::vector<std::string>{std::string(kStore) + "com.example.game1"}));
    events.tap(centre);   // hidden again until the next game's picture is in
    // No frame runs between the two taps, so the second one meets the icon just hidden by the
    // first and falls through to the game.
    EXPECT_EQ(gameTaps, 2);
    EXPECT_EQ(urlsOpened().size(), 1u);
}

// Only the latest pick's picture may change the icon: one that arrives late, after the
// next pick began, is dropped, whether the newer picture is already up or still on its way.
TEST_F(PromoIcon2Test, OnlyTheLatestPicksPictureShows) {
    for (const bool newerFirst : {true, false}) {
        SCOPED_TRACE(newerFirst ? "the newer picture arrives first" : "the late picture arrives first");
        // The fixture zeroes the counter only once per test, so each round of this loop has to do
        // it again to start from game 1.
        PromoIcon2::pickGame = 0;
        host.releaseAll();
        host.setFeed(kAndroidFeed, promoFeed("3", games(3)));
        host.hold("/pics/1.png");
        if (!newerFirst) host.hold("/pics/2.png");
        PromoIcon2& icon = makeIcon();
        ASSERT_TRUE(runUntil([&] { return host.hits("/pics/1.png") > 0; }));
        icon.goPromoGame();   // from a binding: the next pick while the first picture is held
        ASSERT_TRUE(runUntil([&] { return host.hits("/pics/2.png") > 0; }));
        if (newerFirst) {
            ASSERT_TRUE(runUntil([&] { return visible(icon); }));
        }
        host.release("/pics/1.png");
        ASSERT_TRUE(runUntil([&] { return http().inFlight() == (newerFirst ? 0u : 1u); }));
        frames(2);
        // A late picture 1 must neither hide a newer picture already up nor reveal an icon still
        // waiting for picture 2.
        EXPECT_EQ(visible(icon), newerFirst);
        if (newerFirst) {
            EXPECT_EQ(icon.promoImage->texture.width(), 16);
        }
        host.release("/pics/2.png");
        ASSERT_TRUE(settle());
        EXPECT_TRUE(visible(icon));
        EXPECT_EQ(icon.promoImage->texture.width(), 16) << "game 2's picture";
        // Both rounds share one world, so this round's icon is removed before the next makes its
        // own.
        world.DestroyImmediate(icon.transform().parent()->gameObject());
    }
}

TEST_F(PromoIcon2Test, ANewIconContinuesTheClassWideRotation) {
    host.setFeed(kAndroidFeed, promoFeed("3", games(3)));
    PromoIcon2& first = makeIcon();
    ASSERT_TRUE(settle());
    ASSERT_EQ(first.promoText, "Game 1");
    world.Destroy(first.transform().parent()->gameObject());
    frames(1);

    // The counter outlives the first icon: it is still 1, so the new icon's first feed moves it to
    // 2.
    PromoIcon2& second = makeIcon();
    ASSERT_TRUE(settle());
    EXPECT_EQ(second.promoText, "Game 2");
    EXPECT_TRUE(visible(second));
}

TEST_F(PromoIcon2Test, APictureThatIsNoPictureKeepsTheIconHidden) {
    host.setFeed(kAndroidFeed, promoFeed("3", games(3)));
    // The status and content type are those of a good picture, so only examining the body can
    // reject it.
    host.set("/pics/1.png", {200, "<html>not a picture</html>", "image/png"});
    PromoIcon2& icon = makeIcon();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(visible(icon));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find(host.url("/pics/1.png")), std::string::npos) << log.errors()[0];
}

TEST_F(PromoIcon2Test, AFeedMatchingNoGameLeavesTheIconHidden) {
    // Only games 2 and 3 are listed, while the first pick looks for id 1. No game matches, so
    // nothing is stored and no refetch follows.
    host.setFeed(kAndroidFeed, promoFeed("3", {games(3)[1], games(3)[2]}));
    PromoIcon2& icon = makeIcon();
    ASSERT_TRUE(settle());
    EXPECT_FALSE(visible(icon));
    EXPECT_EQ(count("starting thumb setting : " + host.url("/pics/1.png")), 0);
    // The counter moves before the games are walked, so a feed without a match still uses up a
    // turn.
    EXPECT_EQ(PromoIcon2::pickGame, 1) << "the counter has still advanced";
}

// A platform setting and the feed path an icon must request under it.
struct IconPlatformCase {
    const char* platform;
    const char* feed;
};

class IconPlatform : public PromoIcon2Test, public ::testing::WithParamInterface<IconPlatformCase> {};

TEST_P(IconPlatform, ReadsTheIconFeedOfItsPlatform) {
    // Has to precede makeIcon, because the icon fixes its feed path at construction.
    settings().values["platform"] = GetParam().platform;
    host.setFeed(kAndroidFeed, promoFeed("3", games(3)));
    host.setFeed(kIosFeed, promoFeed("3", games(3)));
    makeIcon();
    ASSERT_TRUE(settle());
    EXPECT_EQ(host.hits(GetParam().feed), 1);
    // Both feeds are served, so a sum of 1 shows that the other platform's feed was not fetched as
    // well.
    EXPECT_EQ(host.hits(kAndroidFeed) + host.hits(kIosFeed), 1);
}

// The "other" case covers the fallback: any platform but iOS reads the Android feed. The platform
// string becomes the test name's suffix, so it must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(Platforms, IconPlatform,
                         ::testing::Values(IconPlatformCase{"android", kAndroidFeed}, IconPlatformCase{"ios", kIosFeed},
                                           IconPlatformCase{"other", kAndroidFeed}),
                         [](const auto& info) { return std::string(info.param.platform); });

}  // namespace
}  // namespace ads::testing
