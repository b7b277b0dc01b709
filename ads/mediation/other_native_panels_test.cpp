// The 3D native ad panel, the registration harness and the custom-template panel: what
// each asks for, what it fills or registers in the frame after its ad arrives, and what a
// failed load leaves.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/mediation/ad_mob_native_advance.h"
#include "ads/mediation/admob_native_old.h"
#include "ads/mediation/admob_native_test.h"
#include "ads/mediation/native_panel_fixture.h"

namespace ads {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// Three fixtures each build one component and its widgets by hand, and the tests drive them frame
// by frame. The first frame sends the request and the second handles the reply, so frames(2) is
// the shortest run that ends with a filled panel. Changes to the manifest or the display-ad
// settings are made before the first frame and take effect through writeManifest() or
// applyServices(). Results are read from the widgets, from the objects registered with the ad and
// from the log lines.
class AdmobNativeOldPanel : public testing::NativePanelFixture {
protected:
    // Set by the constructor, so a test body can still change the panel's fields before the first
    // frame runs it.
    AdmobNativeOld* panel = nullptr;

    // Creates a new child object on each call, so the two "Choices" logos are separate renderers
    // under separate parents.
    engine::MeshRenderer& renderer(engine::SceneObject& parent, const std::string& name) {
        return *object(name, &parent).AddComponent<engine::MeshRenderer>();
    }

    // Wires both layouts whatever the test asks for. The widgets sit under one of two parents, so
    // a test tells which kind of ad came up by which parent is active.
    AdmobNativeOldPanel() {
        engine::SceneObject& root = object("Billboard");
        panel = root.AddComponent<AdmobNativeOld>();
        engine::SceneObject& app = object("AppInstall", &root);
        panel->AppInstallParentGameObject = &app;
        panel->AppInstallIcon = &renderer(app, "Icon");
        panel->AppInstallAdchoicesLogo = &renderer(app, "Choices");
        // Two slots, so that a test can tell filling the first one from filling the whole list.
        panel->AppInstallMainImage = {&renderer(app, "Image0"), &renderer(app, "Image1")};
        panel->AppInstallHeadLineText = &text(app, "Headline");
        panel->AppInstallCallToAction = &text(app, "CallToAction");
        panel->AppInstallStore = &text(app, "Store");
        engine::SceneObject& content = object("Content", &root);
        panel->ContentParentGameObject = &content;
        panel->ContentAdAdchoicesLogo = &renderer(content, "Choices");
        panel->ContentAdIcon = &renderer(content, "Logo");
        panel->ContentAdHeadingText = &text(content, "Headline");
        panel->ContentAdAdvertiserText = &text(content, "Advertiser");
        panel->ContentAdCalltoActionText = &text(content, "CallToAction");
        panel->ContentAdBodyText = &text(content, "Body");
    }
};

TEST_F(AdmobNativeOldPanel, AppInstallAdGoesOnTheRenderersWithTheHeadlineCutPlainly) {
    panel->NativeType = engine::NativeAdType::AppInstall;
    // 28 characters against a limit of 25. The tail uses other letters, so a cut in the wrong
    // place or an appended suffix would show in the text.
    manifest["appInstall"]["texts"]["headline"] = std::string(25, 'h') + "xyz";
    writeManifest();
    frames();
    // The request is out but no ad has been handled yet, so both layouts are hidden.
    EXPECT_FALSE(panel->AppInstallParentGameObject->activeSelf());
    EXPECT_FALSE(panel->ContentParentGameObject->activeSelf());
    frames();
    // ASSERT rather than EXPECT: the code below dereferences appInstallAd, which needs the ad to
    // have arrived.
    ASSERT_TRUE(panel->AppInstallParentGameObject->activeSelf());
    EXPECT_EQ(panel->AppInstallIcon->texture, "ads/icon.png");
    EXPECT_EQ(panel->AppInstallAdchoicesLogo->texture, "ads/choices.png");
    EXPECT_EQ(panel->AppInstallMainImage[0]->texture, "ads/wide.png");
    EXPECT_EQ(panel->AppInstallMainImage[1]->texture, "") << "only the first slot is filled";
    EXPECT_EQ(panel->AppInstallHeadLineText->text, std::string(25, 'h'));
    EXPECT_EQ(panel->AppInstallStore->text, "Harbour Store");
    EXPECT_EQ(panel->AppInstallCallToAction->text, "INSTALL");

    engine::NativeAd& ad = *panel->appInstallAd;
    // Both image renderers are registered with the ad, although just the first one received a
    // picture.
    EXPECT_EQ(ad.registeredObjects("images").size(), 2u);
    for (const char* asset : {"icon", "adChoicesLogo", "headline", "store", "callToAction"})
        EXPECT_EQ(ad.registeredObjects(asset).size(), 1u) << asset;
    // The app-install layout has no body widget, so nothing is registered under that name.
    EXPECT_TRUE(ad.registeredObjects("body").empty());
    EXPECT_THAT(lines(), ElementsAre("App install ad loaded."));
}

// The limits differ by field: 30 for the heading, 25 for the body and the advertiser, and no cut
// for the call to action.
TEST_F(AdmobNativeOldPanel, ContentTextsAreCutToTheirOwnLimitsWithNothingAppended) {
    panel->NativeType = engine::NativeAdType::Content;
    // The heading is one over its limit of 30, the other two one over theirs of 25, so a limit
    // that is off by one fails the test.
    const std::string h31(31, 'h'), b26(26, 'b'), a26(26, 'a');
    // Replaces the whole set of texts, so no headline or body from the default manifest is left in
    // play.
    manifest["content"]["texts"] = {{"headline", h31}, {"body", b26}, {"advertiser", a26}, {"callToAction", b26 + b26}};
    writeManifest();
    frames(2);
    ASSERT_TRUE(panel->ContentParentGameObject->activeSelf());
    EXPECT_EQ(panel->ContentAdHeadingText->text, std::string(30, 'h'));
    EXPECT_EQ(panel->ContentAdBodyText->text, std::string(25, 'b'));
    EXPECT_EQ(panel->ContentAdAdvertiserText->text, std::string(25, 'a'));
    // 52 characters come through whole, which shows that the limit of the body is not applied here
    // as well.
    EXPECT_EQ(panel->ContentAdCalltoActionText->text, b26 + b26);
    EXPECT_EQ(panel->ContentAdIcon->texture, "ads/logo.png");
    EXPECT_EQ(panel->ContentAdAdchoicesLogo->texture, "ads/choices.png");

    engine::NativeAd& ad = *panel->contentAd;
    EXPECT_EQ(ad.registeredObjects("logo").size(), 1u);
    EXPECT_EQ(ad.registeredObjects("headline").size(), 1u);
    // The body text is shown but not registered with the ad, unlike the headline.
    EXPECT_TRUE(ad.registeredObjects("body").empty());
    EXPECT_THAT(lines(), ElementsAre("Content ad loaded.", "1"));
}

TEST_F(AdmobNativeOldPanel, FailedLoadIsLoggedAndThePanelStaysActive) {
    panel->NativeType = engine::NativeAdType::AppInstall;
    // The last value is the failure message, which comes back at the end of the log line.
    display.native = {false, 0, "Timeout"};
    applyServices();
    // One frame more than a successful load takes, so a layout that came up late would be caught.
    frames(3);
    EXPECT_TRUE(panel->gameObject().activeSelf());
    EXPECT_FALSE(panel->AppInstallParentGameObject->activeSelf());
    EXPECT_THAT(lines(), ElementsAre("Native ad failed to load: Timeout"));
}

// As the 2D panel: a picture the renderer cannot show is one error line naming it, its
// renderer keeps what it showed, and the rest of the panel is filled.
TEST_F(AdmobNativeOldPanel, PictureThatDoesNotDecodeIsAnErrorLineAndTheRestIsFilled) {
    panel->NativeType = engine::NativeAdType::AppInstall;
    // The eight signature bytes of a PNG followed by plain text: the file starts like a picture
    // but cannot be decoded.
    writeText("ads/icon.png", std::string("\x89PNG\r\n\x1a\n", 8) + "cut short");
    // A texture from before the load, so that "kept" can be told from "cleared".
    panel->AppInstallIcon->texture = "sprites/before.png";
    frames(2);
    ASSERT_TRUE(panel->AppInstallParentGameObject->activeSelf());
    EXPECT_EQ(panel->AppInstallIcon->texture, "sprites/before.png");
    // The failing icon does not stop the steps for the other widgets: the logo and the headline
    // are still filled.
    EXPECT_EQ(panel->AppInstallAdchoicesLogo->texture, "ads/choices.png");
    EXPECT_EQ(panel->AppInstallHeadLineText->text, "Tug Rush");
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_THAT(log.errors()[0], ::testing::HasSubstr("native ad picture \"ads/icon.png\""));
    EXPECT_THAT(log.errors()[0], ::testing::HasSubstr("its element keeps what it showed"));
}

// The harness starts with an empty Cubes list; a test calls cubes() before the first frame to
// choose how many objects there are to register.
class AdmobNativeTestHarness : public testing::NativePanelFixture {
protected:
    AdmobNativeTest* harness = nullptr;
    AdmobNativeTestHarness() {
        engine::SceneObject& root = object("Harness");
        harness = root.AddComponent<AdmobNativeTest>();
    }
    // Names follow the list index, Cube0 upwards, so a registered object's name tells which slot
    // it came from.
    void cubes(int n) {
        for (int i = 0; i < n; ++i) harness->Cubes.emplace_back(&object("Cube" + std::to_string(i)));
    }
};

TEST_F(AdmobNativeTestHarness, AsksTheMakersUnitForAContentThenAnAppInstallAd) {
    EXPECT_EQ(harness->AdUnitID, "maker-native");
    cubes(7);
    frames();
    // ElementsAre checks the order too: both requests leave in the first frame, content first.
    EXPECT_THAT(nativeRequests(), ElementsAre("content", "appInstall"));
    for (auto& e : traced("ad-request")) EXPECT_EQ(e["unit"], "maker-native");
}

TEST_F(AdmobNativeTestHarness, RegistersTheSevenCubesWithTheAppInstallAdAndShowsNothing) {
    cubes(7);
    frames(2);
    ASSERT_TRUE(harness->appInstallAd);
    // The position in this array is the index in Cubes that the asset is registered with: Cube0 is
    // the body, Cube3 the headline and Cube6 the ad choices logo.
    const char* assets[] = {"body", "price", "callToAction", "headline", "icon", "store", "adChoicesLogo"};
    for (int i = 0; i < 7; ++i) {
        auto objects = harness->appInstallAd->registeredObjects(assets[i]);
        ASSERT_EQ(objects.size(), 1u) << assets[i];
        EXPECT_EQ(objects[0]->name(), "Cube" + std::to_string(i));
    }
    EXPECT_TRUE(harness->contentAdLoaded) << "a content ad is kept, never shown";
    // The content ad arrived as well, but no cube is registered with it.
    EXPECT_TRUE(harness->contentAd->registeredObjects("headline").empty());
    // The test does not depend on which of the two replies is handled first.
    EXPECT_THAT(lines(), UnorderedElementsAre("Content ad loaded.", "App install ad loaded."));
}

// Three cubes cover indices 0 to 2, which are body, price and callToAction. The checks sit on both
// sides of that edge: callToAction is the last one registered and headline, at index 3, the first
// one left out.
TEST_F(AdmobNativeTestHarness, FewerThanSevenCubesRegistersThoseThereAreWithOneErrorLine) {
    cubes(3);
    frames(2);
    ASSERT_TRUE(harness->appInstallAd);
    EXPECT_EQ(harness->appInstallAd->registeredObjects("callToAction").size(), 1u);
    EXPECT_TRUE(harness->appInstallAd->registeredObjects("headline").empty());
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_THAT(log.errors()[0], ::testing::HasSubstr("Cubes has 3 objects, 7 are needed"));
}

TEST_F(AdmobNativeTestHarness, FailedLoadsAreLoggedAndNothingIsRegistered) {
    cubes(7);
    display.native = {false, 0, "No fill"};
    applyServices();
    frames(3);
    // The same line appears twice because the content and the app-install request fail separately.
    EXPECT_THAT(lines(), ElementsAre("Native ad failed to load: No fill", "Native ad failed to load: No fill"));
    EXPECT_FALSE(harness->appInstallAd);
}

// The panel under test has a single widget, the main image; its ids are left as the component sets
// them, so the tests see the values taken from the settings.
class AdMobNativeAdvancePanel : public testing::NativePanelFixture {
protected:
    AdMobNativeAdvance* panel = nullptr;
    // The same image as panel->imgMain, kept here so a test can check the widget directly.
    engine::RawImage* picture = nullptr;
    AdMobNativeAdvancePanel() {
        engine::SceneObject& root = object("Advance");
        panel = root.AddComponent<AdMobNativeAdvance>();
        picture = &rawImage(root, "Main");
        panel->imgMain = picture;
    }
};

TEST_F(AdMobNativeAdvancePanel, IdsComeFromTheBuildsSettings) {
    EXPECT_EQ(panel->AdUnitId, "maker-native");
    EXPECT_EQ(panel->NATIVE_AD_TEMPLATE_1, 11111111);
    EXPECT_EQ(panel->NATIVE_AD_TEMPLATE_2, 22222222);
    // The template asked for by default is the second one, held as text while the two known ids
    // are numbers.
    EXPECT_EQ(panel->TemplateId, "22222222");
}

// The display-ad service is started with the build's application id before the request.
TEST_F(AdMobNativeAdvancePanel, FirstFrameInitialisesTheServiceWithTheApplicationIdThenRequests) {
    frames();
    EXPECT_TRUE(world.service<engine::DisplayAds>().isInitialized());
    EXPECT_EQ(world.service<engine::DisplayAds>().appId(), "maker-app");
    auto requests = traced("ad-request");
    // ASSERT, since both entries are indexed below. Their order is the point of the test:
    // initialisation comes before the native request, within one frame.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["kind"], "initialize");
    EXPECT_EQ(requests[0]["unit"], "maker-app");
    EXPECT_EQ(requests[0]["result"], "initialized");
    EXPECT_EQ(requests[1]["kind"], "native");
    EXPECT_EQ(requests[1]["unit"], "maker-native");
}

// An unknown template still has its headline and picture read; what it does not get is the picture
// on the widget or a "displayed" line.
TEST_F(AdMobNativeAdvancePanel, ShowsTheMainPictureOfAKnownTemplateOnly) {
    struct Case {
        const char* name;
        std::string templateId;
        const char* displayed;   // nullptr: neither template
    };
    const Case cases[] = {{"template 1", "11111111", "template 1 displayed"},
                          {"template 2", "22222222", "template 2 displayed"},
                          {"unknown template", "33333333", nullptr}};
    // Left active, the fixture's own panel would send a request too and mix its lines into the
    // first case.
    panel->gameObject().SetActive(false);   // each case builds its own panel
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::SceneObject& root = object(c.name);
        auto* p = root.AddComponent<AdMobNativeAdvance>();
        auto* main = &rawImage(root, "Main");
        p->imgMain = main;
        // Set before the first frame, because the request leaves in that frame.
        p->TemplateId = c.templateId;
        // Drops the lines of the previous case, so the exact comparisons below see this panel
        // alone.
        log.clear();
        frames();
        EXPECT_THAT(lines(), ElementsAre("Ad ID : maker-native"));
        frames();
        // The flag is down once the ad has been handled in the second frame.
        EXPECT_FALSE(p->adLoaded);
        ASSERT_TRUE(p->mainImageTexture);
        // The width identifies which of the ad's pictures was taken.
        EXPECT_EQ(p->mainImageTexture->width, 90) << "the Image2 picture";
        EXPECT_EQ(p->headline, "Build a yard");
        // Compares the texture pointers, so the widget must hold the very texture the panel keeps.
        // For the unknown template it stays empty.
        EXPECT_EQ(main->texture.texture, c.displayed ? p->mainImageTexture : nullptr);
        // The order matters here: the template id first, then the asset names, then the displayed
        // line if the template is known.
        std::vector<std::string> expected = {"Ad ID : maker-native", "temlate id : " + c.templateId,
                                             "available assets name : Headline", "available assets name : Image2",
                                             "available assets name : MainImage"};
        if (c.displayed) expected.push_back(c.displayed);
        EXPECT_EQ(lines(), expected);
        // Silences this panel before the next case starts, for the same reason as the fixture's
        // panel above.
        root.SetActive(false);
    }
}

TEST_F(AdMobNativeAdvancePanel, AdClickedReportsAClickOnTheMainImageThenAnImpression) {
    panel->AdClicked();
    // Without an ad the click is ignored, with no log line and no crash.
    EXPECT_THAT(lines(), IsEmpty()) << "no ad yet";
    frames(2);
    ASSERT_TRUE(panel->customNativeTemplateAd);
    // Removes the loading lines, so that the click's own line is all that remains to compare.
    log.clear();
    panel->AdClicked();
    EXPECT_THAT(panel->customNativeTemplateAd->clicks(), ElementsAre("MainImage"));
    EXPECT_EQ(panel->customNativeTemplateAd->impressions(), 1);
    auto events = traced("ad-event");
    // Earlier events may already be in the trace, so just the last two are examined, and at least
    // two must exist for the indexing.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2]["result"], "click");
    EXPECT_EQ(events.back()["result"], "impression");
    EXPECT_THAT(lines(), ElementsAre("Clicking on native MainImage"));
}

TEST_F(AdMobNativeAdvancePanel, FailedLoadIsOneLogLine) {
    display.native = {false, 0, "No fill"};
    applyServices();
    frames(3);
    // The ad id is logged before the request, so it appears for a failed load too.
    EXPECT_THAT(lines(), ElementsAre("Ad ID : maker-native", "Ad Loader fail event received with message: No fill"));
    // The widget was never given a picture.
    EXPECT_FALSE(picture->texture);
}

}  // namespace
}  // namespace ads
