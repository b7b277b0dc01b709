// The shipped SDK test scene: it loads without errors and its buttons reach the screen's
// components.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/mediation/mediation_fixture.h"
#include "ads/mediation/morva_sdk.h"
#include "ads/mediation/register_types.h"
#include "ads/promo/register_types.h"
#include "ads/ui/register_types.h"
#include "ads/ui/sample.h"
#include "engine/core/mesh_filter.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/register_types.h"

namespace ads {
namespace {

// Registers the core, UI, promo, mediation and screen types, loads the shipped SdkDemo scene and
// presses its buttons by path. The presses go through each button's onClick, so they test the
// links stored in the scene file together with the methods behind them.
TEST(SdkDemoScene, LoadsAndItsButtonsDriveTheScreen) {
    testing::AdWorld w;
    engine::registerCoreTypes();
    engine::registerUiTypes();
    registerPromoTypes();
    registerMediationTypes();
    registerAdsUiTypes();
    auto& scenes = w.world.service<engine::SceneManager>();
    ASSERT_TRUE(scenes.setContent(SHIPYARD_CONTENT_DIR));
    ASSERT_TRUE(scenes.loadNow("SdkDemo")) << ::testing::PrintToString(w.log.errors());
    ASSERT_NE(MorvaSdk::Instance(), nullptr);
    EXPECT_TRUE(MorvaSdk::Instance()->crossPromo);
    w.frames(2);

    auto click = [&](const char* path) {
        // The ASSERT below leaves only this lambda, so after a missing button the case is marked
        // failed but the later presses still run.
        engine::SceneObject* o = w.world.Find(path);
        ASSERT_NE(o, nullptr) << path;
        o->GetComponent<engine::Button>()->onClick.Invoke();
    };
    click("/Canvas/ButtonClick");
    EXPECT_EQ(w.world.Find("/Canvas/Counter")->GetComponent<engine::Text>()->text, " Button Clicked 0");
    EXPECT_TRUE(w.world.Find("/Canvas/Done")->activeSelf());
    click("/Canvas/Done/ResetDone");
    EXPECT_FALSE(w.world.Find("/Canvas/Done")->activeSelf());
    // Cleared so that the "rewarded video" line can only come from the press that follows.
    w.log.clear();
    click("/Canvas/Reward");
    EXPECT_THAT(w.lines(), ::testing::Contains("rewarded video"));
    // ReloadScene comes last because it replaces the scene whose buttons the others need.
    for (const char* path : {"/Canvas/HideNative", "/Canvas/ShowNative", "/Canvas/MorvaRequestAds",
                             "/Canvas/MorvaShowAds", "/Canvas/ReloadScene"})
        click(path);
    // The reload requested above is carried out in these frames, and the new screen's counter
    // starts out empty.
    w.frames(2);
    EXPECT_EQ(w.world.Find("/Canvas/Counter")->GetComponent<engine::Text>()->text, "") << "the reload made a fresh screen";
    EXPECT_TRUE(w.log.errors().empty()) << ::testing::PrintToString(w.log.errors());
}

}  // namespace
}  // namespace ads
