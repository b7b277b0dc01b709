// ads/promo/promo_content_test.cpp
// The shipped promotion content: content/promo/ served by the local promotion host, its
// feeds read in full, and the cross-promotion template shown, tapped and closed as a player
// would, through the UI's hit test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "ads/promo/feed_fetch.h"
#include "ads/promo/local_promo_server.h"
#include "ads/promo/promo_picture.h"
#include "ads/promo/promo_test_fixture.h"
#include "engine/device/url_policy.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/event_system.h"

namespace ads::testing {
namespace {

namespace fs = std::filesystem;

// Checks the shipped content folder by serving it through a real LocalPromoServer and reading it
// back over HTTP. The folder is looked up under SHIPYARD_SOURCE_DIR, or under the working
// directory when that is unset. The fixture starts the server and points the settings at it before
// a test creates its components; the tests then read the feeds directly, run the ads-settings
// walk, and drive the cross-promotion panel through simulated taps.
fs::path contentDir() {
    const char* source = std::getenv("SHIPYARD_SOURCE_DIR");
    return fs::path(source ? source : ".") / "content";
}

// Given both to the server, which writes them into the feeds, and to the settings, so the two
// agree on the store hosts.
const nlohmann::json kStoreHosts = {{"google", "https://play.example.com"}, {"apple", "https://apps.example.com"}};

class PromoContentTest : public PromoTest {
protected:
    LocalPromoServer server{contentDir() / "promo", kStoreHosts};

    void SetUp() override {
        // A fatal failure here keeps the test body from running against a server that is not
        // there.
        ASSERT_TRUE(server.start());
        // The origin holds the port, so it is known only after start(). Components build their
        // feed addresses on construction, so they must be created later than this.
        settings().values["promoHost"] = server.origin();
        settings().values["storeHosts"] = kStoreHosts;
    }

    // Failures are recorded but do not stop the caller, which gets the request back either way.
    std::shared_ptr<engine::HttpRequest> download(const std::string& url, bool picture = false) {
        auto r = picture ? http().getPicture(url) : http().getText(url);
        EXPECT_TRUE(runUntil([&] { return r->isDone(); }));
        EXPECT_EQ(r->error(), "") << url;
        return r;
    }
};

TEST_F(PromoContentTest, EveryShippedPromotionFeedListsWorkingGames) {
    const struct {
        std::string_view path;
        int pictureSide;
    } feeds[] = {{kInterstitialFeedPath, 512}, {kAndroidIconFeedPath, 128}, {kIosIconFeedPath, 128}};
    for (const auto& feed : feeds) {
        SCOPED_TRACE(std::string(feed.path));
        // Nodes are only handles into the document, so `doc` has to live as long as `counts` and
        // `games` are used.
        const auto doc = parseFeed(download(promoHostUrl(feed.path))->text());
        const FeedNodes counts = selectFeedNodes(*doc, "games/count");
        const FeedNodes games = selectFeedNodes(*doc, "games/game");
        ASSERT_EQ(counts.size(), 1u);
        // A count below the number of games would keep the rotation from reaching the last ones.
        EXPECT_EQ(static_cast<std::size_t>(feedId(counts[0])), games.size());
        int others = 0;
        for (std::size_t i = 0; i < games.size(); ++i) {
            EXPECT_EQ(feedId(games[i]), static_cast<int>(i + 1)) << "numbered in rotation order";
            EXPECT_FALSE(childText(games[i], "promoText").empty());
            const std::string link = childText(games[i], "Link");
            std::string reason;
            EXPECT_TRUE(engine::isOpenableUrl(link, reason)) << link << ": " << reason;
            // Adds 1 for each game whose link does not carry this app's identifier, as the app's
            // own entry is skipped when shown.
            others += !carriesIdentifier(link, kBundleId);
            const auto picture = decodePromoPicture(*download(childText(games[i], "thumbURL"), true), "test");
            // Fatal, because the lines below dereference the picture.
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->width, feed.pictureSide);
            EXPECT_EQ(picture->height, feed.pictureSide);
        }
        EXPECT_GE(others, 2) << "a rotation worth showing";
    }
}

TEST_F(PromoContentTest, TheShippedAdsSettingsFeedIsExaminedWholeAndKeepsAdsOn) {
    // The flag starts false, so finding it true afterwards shows that the feed's entry set it.
    auto* ads = world.CreateObject("ServerAds").AddComponent<MorvaServerAds>();
    ASSERT_TRUE(settle());
    EXPECT_EQ(count("Bundle Identifier matched"), 1);
    EXPECT_EQ(ads->promoText, kBundleId);
    EXPECT_TRUE(ads->adsEnabling);
    // This fixture does not clear the static registration itself, and the component must not stay
    // registered for a later test.
    MorvaServerAds::_instance = nullptr;
}

TEST_F(PromoContentTest, TheTemplateShowsTheShippedRotationAndAnswersTaps) {
    auto& scenes = world.service<engine::SceneManager>();
    ASSERT_TRUE(scenes.setContent(contentDir()));
    engine::SceneObject* root = scenes.instantiate("templates/CrossPromo.json");
    ASSERT_NE(root, nullptr) << ::testing::PrintToString(log.texts());
    auto* promo = root->GetComponentInChildren<CrossPromo>(true);
    ASSERT_NE(promo, nullptr);
    // Gives the panel a competitor: its own sorting order must come out above 300 for it to cover
    // the HUD.
    world.CreateObject("Hud").AddComponent<engine::Canvas>()->sortingOrder = 300;
    ASSERT_TRUE(settle());

    auto& events = world.service<engine::EventSystem>();
    std::string error;
    // Clicks by object name through the event system, so a button that is covered or not tappable
    // fails here with the reason.
    const auto tap = [&](const char* name) {
        EXPECT_TRUE(events.click(*world.Find(name), error)) << name << ": " << error;
    };

    promo->showMorvaAds();
    ASSERT_TRUE(shown(*promo));
    EXPECT_GT(canvasOf(*promo).sortingOrder, 300);
    EXPECT_EQ(promo->txtTitle->text, "Harbour Tug Rescue: tow the liners home!");
    EXPECT_EQ(promo->imgPromo512->texture.width(), 512);
    tap("_promo512");
    EXPECT_EQ(urlsOpened(), (std::vector<std::string>{"https://play.example.com/store/apps/details?id=com.example.harbourtug"}));
    EXPECT_FALSE(shown(*promo));
    // The next title is read straight after showMorvaAds(), so the following game has to be ready
    // by now.
    ASSERT_TRUE(settle());

    promo->showMorvaAds();
    EXPECT_EQ(promo->txtTitle->text, "Crane Master 3D: lift it, swing it, stack it");
    tap("Close");
    EXPECT_FALSE(shown(*promo));
    ASSERT_TRUE(settle());

    // Game 3 is this app: the panel goes straight on to game 4.
    promo->showMorvaAds();
    EXPECT_EQ(count("name matched intersitial"), 1);
    EXPECT_EQ(promo->txtTitle->text, "Cargo Truck Driver: from the docks to the city");
    tap("Play");
    // The first tap's address is still in the list, so only the newest one is compared.
    EXPECT_EQ(urlsOpened().back(), "https://play.example.com/store/apps/details?id=com.example.cargotruck");
    EXPECT_TRUE(log.errors().empty()) << ::testing::PrintToString(log.errors());
}

}  // namespace
}  // namespace ads::testing
