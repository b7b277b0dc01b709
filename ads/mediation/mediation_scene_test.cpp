// The mediation components as level designers use them: the ad manager written in a scene
// file by field and enumeration names, and the shipped native ad panel template filled
// from the stand-in's shipped ad.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/mediation/admob_native.h"
#include "ads/mediation/morva_sdk_fixture.h"
#include "engine/services/ad_view.h"

namespace ads {
namespace {

using ::testing::ElementsAre;

// Checks that scene and template files alone are enough to set up the mediation components. The
// first test writes a scene, loads it and compares the manager's fields and its traced ad requests
// with the text. The second instantiates the shipped panel and lets frames run until the ad has
// filled it. Both print the captured log errors when loading fails, since the loader reports its
// problems there.
TEST(MediationScene, ManagerReadFromASceneFileByNames) {
    testing::SdkWorld w;
    w.content.write("scenes/Yard.json", R"({ "objects": [ { "name": "Ads", "components": [ {
        "type": "MorvaSdk",
        "adSequences": [
          { "adSequence": ["ADMOBINTERSTITIAL", "MORVAINTERSTITIAL"], "failOver": "UnityVideo", "skipFirst": false },
          { "adSequence": [4], "failOver": "EMPTY", "failOver2": "ADMOBHOUSEINTERSTITIAL" } ],
        "admobBanner": true, "admobBannerSize": "Leaderboard", "admobBannerPosition": "BottomLeft",
        "gpAdmobBannerID": "b", "gpAdmobInterstitialID": "i", "gpAdmobHouseInterstitialID": "h",
        "gpAdmobRewardedID": "r", "gpUnityAdsID": "g", "gpMoreFunURL": "https://play.example.com/more",
        "amAdmobBannerID": "ab",
        "MorvaCrossPromo": "templates/CrossPromo.json" } ] } ] })");
    ASSERT_TRUE(w.world.service<engine::SceneManager>().loadNow("Yard")) << ::testing::PrintToString(w.log.errors());
    MorvaSdk* sdk = MorvaSdk::Instance();
    ASSERT_NE(sdk, nullptr);
    ASSERT_EQ(sdk->adSequences.size(), 2u);
    EXPECT_FALSE(sdk->adSequences[0].skipFirst);
    EXPECT_TRUE(sdk->adSequences[1].skipFirst) << "the default";
    // The scene gives this network as the number 4 and the others by name, so both spellings must
    // be read.
    EXPECT_EQ(sdk->adSequences[1].adSequence, std::vector<AdNetwork>{AdNetwork::ADMOBREWARDEDVIDEO});
    // The banner comes first, then the sequences are walked in order, each with its fall-backs
    // after its networks. UnityVideo, MORVAINTERSTITIAL and EMPTY add no display request, and the
    // house unit is last because only the second failOver2 names it. Unit "b" rather than "ab"
    // shows that the Google ids were chosen.
    EXPECT_THAT(w.displayRequests(), ElementsAre("banner b", "interstitial i", "rewarded r", "interstitial h"));
    EXPECT_EQ(sdk->adMob->bannerView->size(), engine::AdSize::leaderboard());
    EXPECT_EQ(sdk->adMob->bannerView->position(), engine::AdPosition::BottomLeft);
    EXPECT_TRUE(sdk->crossPromo);
    EXPECT_EQ(sdk->MoreFunURL(), "https://play.example.com/more");
}

TEST(MediationScene, ShippedNativeAdPanelFillsFromTheShippedAd) {
    testing::AdWorld w;
    // The plain ad world registers only the service types, so the types the template names must be
    // registered before it is instantiated.
    engine::registerUiTypes();
    registerMediationTypes();
    ASSERT_TRUE(w.world.service<engine::SceneManager>().setContent(SHIPYARD_CONTENT_DIR));
    engine::SceneObject* root = w.world.service<engine::SceneManager>().instantiate("templates/NativeAdPanel.json");
    ASSERT_NE(root, nullptr) << ::testing::PrintToString(w.log.errors());
    auto* panel = root->GetComponentInChildren<AdmobNative>(true);
    ASSERT_NE(panel, nullptr);
    // A load finishes in the next frame here, so the panel is checked only after frames have run.
    w.frames(2);
    EXPECT_TRUE(panel->AppInstallParentGameObject->activeSelf());
    EXPECT_FALSE(panel->ContentParentGameObject->activeSelf());
    EXPECT_EQ(panel->AppInstallHeadLineText->text, "Tugboat Harbour Rush");
    EXPECT_EQ(panel->AppInstallCallToAction->text, "INSTALL");
    EXPECT_EQ(panel->AppInstallIcon->texture.width(), 64);
    EXPECT_TRUE(w.log.errors().empty()) << ::testing::PrintToString(w.log.errors());
}

}  // namespace
}  // namespace ads
