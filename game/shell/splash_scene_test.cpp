// SplashScene: the large activity indicator at once, "MainMenu" three seconds of game time
// after the first frame and not before.
#include "game/shell/splash_scene.h"

#include "game/shell/shell_test_fixture.h"

namespace game {
namespace {

using testing::kFrame;
using testing::ShellTest;

TEST_F(ShellTest, SplashStartsTheLargeIndicatorAndLoadsTheMenuThreeSecondsAfterItsFirstFrame) {
    device().setActivityIndicatorStyle(engine::ActivityIndicatorStyle::small);
    enter("Splash");
    const double firstFrame = world.time();
    EXPECT_TRUE(device().activityIndicatorRunning());
    EXPECT_EQ(device().activityIndicatorStyle(), engine::ActivityIndicatorStyle::large);
    const auto spinner = traced("activity-indicator");
    ASSERT_EQ(spinner.size(), 1u);
    EXPECT_EQ(spinner[0]["style"], "large");

    // Every frame that ends before the three seconds are up.
    while (world.time() + kFrame < firstFrame + SplashScene::kSeconds - kFrame / 2) {
        frames();
        ASSERT_EQ(loaded(), std::vector<std::string>{"Splash"}) << "at " << world.time() - firstFrame;
    }
    frames();
    EXPECT_EQ(loaded(), (std::vector<std::string>{"Splash", "MainMenu"}));
    const double at = traced("scene-loaded").back()["time"].get<double>() - firstFrame;
    EXPECT_GE(at, SplashScene::kSeconds - 1e-6);
    EXPECT_LE(at, SplashScene::kSeconds + 1e-6);
}

TEST_F(ShellTest, SplashWaitStandsStillWhileTheGameIsPaused) {
    enter("Splash");
    world.setTimeScale(0);
    run(5);
    EXPECT_EQ(loaded(), std::vector<std::string>{"Splash"});
    world.setTimeScale(1);
    run(3.1);
    EXPECT_EQ(loaded().back(), "MainMenu");
}

}  // namespace
}  // namespace game
