// Level ad breaks: what the level flow controller asks of the ad manager, and when.
#include <gtest/gtest.h>

#include "ads/mediation/morva_sdk_fixture.h"
#include "engine/services/display_ads.h"
#include "engine/ui/image.h"
#include "game/mission/game_manager.h"
#include "game/mission/register_types.h"

namespace game {
namespace {

using ads::AdNetwork;
using ads::testing::sequence;

// An ad manager with two sequences of two interstitials (each request moves its rotation
// on by one, which is how a request shows) and a banner, and a level flow controller.
struct AdBreakWorld : ads::testing::SdkWorld {
    // Stays null when the world is built without a manager; requests() must not be called then.
    ads::MorvaSdk* manager = nullptr;
    GameManager* gm = nullptr;
    engine::Image* black = nullptr;

    explicit AdBreakWorld(bool withManager = true) {
        registerMissionTypes();
        if (withManager)
            manager = &sdk({sequence({AdNetwork::ADMOBINTERSTITIAL, AdNetwork::ADMOBINTERSTITIAL}),
                              sequence({AdNetwork::ADMOBINTERSTITIAL, AdNetwork::ADMOBINTERSTITIAL})},
                             [](ads::MorvaSdk& s) { s.admobBanner = true; });
        auto panel = [this](const char* name, bool active) {
            engine::SceneObject& o = world.CreateObject(name);
            o.SetActive(active);
            return &o;
        };
        engine::SceneObject& host = world.CreateObject("GameManager");
        // Inactive until a test switches it on, so Awake finds the manager already there and the
        // panels are set before any code of the component runs.
        host.SetActive(false);
        gm = host.AddComponent<GameManager>();
        gm->pnGamePlay = panel("GamePlay", true);
        gm->pnPause = panel("Pause", false);
        gm->pnGameOver = panel("GameOver", false);
        gm->pnLevelComplete = panel("LevelComplete", false);
        gm->nextButton = panel("Next", true);
        // Starts visible because the level's Start is what hides it.
        gm->pnPleaseWait = panel("PleaseWait", true);
        black = world.CreateObject("Black").AddComponent<engine::Image>();
        // Cleared here, so a true seen later can only come from an ad break.
        black->raycastTarget = false;
        gm->blackscreen = black;
    }
    // Reads the rotation's position as the number of requests.
    int requests(int seq) const { return manager->adSequences[static_cast<std::size_t>(seq)].Count(); }
    bool bannerShown() const { return !world.findService<engine::DisplayAds>()->visibleViews().empty(); }
};

TEST(AdBreaks, CreatingTheLevelAsksForSequenceZeroOnceBeforeAnyFrame) {
    AdBreakWorld w;
    w.gm->gameObject().SetActive(true);
    // Awake runs inside SetActive(true), so the request has been made before the first frame.
    EXPECT_EQ(w.requests(0), 1);
    // Long enough for Start to run as well, which must not ask again.
    w.seconds(1);
    EXPECT_EQ(w.requests(0), 1);
    EXPECT_EQ(w.requests(1), 0);
}

TEST(AdBreaks, PauseAsksForSequenceOneAQuarterSecondLaterWhilePausedAndBlocksTapsHalfASecond) {
    AdBreakWorld w;
    w.gm->gameObject().SetActive(true);
    // Lets the one-second opening fade finish first, as the ad break tweens the alpha of the same
    // image.
    w.seconds(1.5);
    w.gm->btn_pause();
    EXPECT_EQ(w.world.timeScale(), 0);
    EXPECT_TRUE(w.gm->pnPause->activeSelf());
    EXPECT_TRUE(w.black->raycastTarget);
    EXPECT_EQ(w.requests(1), 0);
    // The time scale is 0 here, so only unscaled tweens move on.
    w.frames(12);   // 0.2 s of real time
    EXPECT_EQ(w.requests(1), 0);
    // 18 frames in all, 0.3 s: the first timer of 0.25 s has fired and the second is running.
    w.frames(6);    // past the quarter second
    EXPECT_EQ(w.requests(1), 1);
    EXPECT_TRUE(w.black->raycastTarget);
    // 36 frames in all, 0.6 s: both timers are done and taps get through again.
    w.frames(18);   // past half a second
    EXPECT_FALSE(w.black->raycastTarget);
}

TEST(AdBreaks, LevelCompleteShowsTheBannerOneFrameLaterAndAsksAQuarterSecondAfterTheCall) {
    AdBreakWorld w;
    w.gm->gameObject().SetActive(true);
    w.seconds(1.5);
    w.gm->btn_resume();   // hides the banner, as a level start does
    EXPECT_FALSE(w.bannerShown());
    w.gm->LevelComplete();
    EXPECT_TRUE(w.gm->pnLevelComplete->activeSelf());
    // The screen switches within the call, but the banner comes after the routine's zero-second
    // wait, which ends on the next frame.
    EXPECT_FALSE(w.bannerShown());
    w.frames(1);
    EXPECT_TRUE(w.bannerShown());
    EXPECT_EQ(w.requests(1), 0);
    w.seconds(0.3);
    EXPECT_EQ(w.requests(1), 1);
}

TEST(AdBreaks, GameOverThenLevelCompleteGetsOneBreakAndNoBanner) {
    AdBreakWorld w;
    w.gm->gameObject().SetActive(true);
    w.seconds(1.5);
    w.gm->btn_resume();
    w.gm->GameOver();
    // The level is already over, so this call only sets isCompleted and returns before the ad
    // break and the routine that shows the banner.
    w.gm->LevelComplete();
    // A second break would have asked a quarter second after its call, well within this time.
    w.seconds(1);
    EXPECT_EQ(w.requests(1), 1);
    EXPECT_FALSE(w.bannerShown());
}

TEST(AdBreaks, WithoutAnAdManagerNothingIsAskedAndTapsAreNeverBlocked) {
    AdBreakWorld w(false);
    w.gm->gameObject().SetActive(true);
    w.seconds(1.5);
    w.gm->btn_pause();
    // Without a manager the ad break returns before it touches the black screen; otherwise taps
    // would stay blocked with nothing to release them.
    EXPECT_FALSE(w.black->raycastTarget);
    w.gm->btn_resume();
    w.gm->btn_moreFun();
    // This world has no LevelManager either, so the level count is 0 and the end screen still has
    // to work.
    w.gm->LevelComplete();
    w.seconds(1);
    EXPECT_FALSE(w.black->raycastTarget);
    EXPECT_TRUE(w.traced("url-opened").empty());
}

TEST(AdBreaks, MoreGamesOpensTheManagersLink) {
    AdBreakWorld w;
    w.gm->gameObject().SetActive(true);
    // Works before the first frame, as the link needs nothing that Start sets up.
    w.gm->btn_moreFun();
    auto opened = w.traced("url-opened");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["url"], w.manager->MoreFunURL());
}

}  // namespace
}  // namespace game
