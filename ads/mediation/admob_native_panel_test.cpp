// The 2D native ad panel: what it asks for, how an arrived ad fills, registers and reveals
// the panel in the following frame, the text cuts, and a failed load.
#include "ads/mediation/admob_native.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ads/mediation/native_panel_fixture.h"

namespace ads {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Runs a real AdmobNative in a small scene against a display service that answers from a manifest.
// The constructor builds and wires the whole panel; a test then sets the kind and the service's
// answer, lets frames pass and checks the elements, the objects registered with the ad and the
// log. Settings must be in place before the first frame, because that is when Start sends its
// request; later requests are made by calling Request directly. Exact log lists are used to prove
// the order of steps as well as their result.
class AdmobNativePanel : public testing::NativePanelFixture {
protected:
    // Plain pointers filled by the constructor and not released here. GoogleTest builds a new
    // fixture object for each test, so no panel state carries over.
    AdmobNative* panel = nullptr;
    engine::SceneObject* appSlot0 = nullptr;
    engine::SceneObject* appSlot1 = nullptr;
    engine::SceneObject* contentSlot = nullptr;

    // Assigns every reference the panel dereferences, for both kinds, since Start touches both
    // panel objects in every test. The component is added before its references are set, which
    // works because Start waits for the first frame.
    AdmobNativePanel() {
        engine::SceneObject& root = object("NativePanel");
        panel = root.AddComponent<AdmobNative>();
        engine::SceneObject& app = object("AppInstall", &root);
        panel->AppInstallParentGameObject = &app;
        panel->AppInstallIcon = &rawImage(app, "Icon");
        panel->AppInstallAdchoicesLogo = &rawImage(app, "Choices");
        appSlot0 = &imageSlot(app, "Image0");
        appSlot1 = &imageSlot(app, "Image1");
        // Two slots, so that tests can tell pictures matched by index from pictures merely
        // present, and can leave the second slot without one.
        panel->appInstallImages = {appSlot0, appSlot1};
        panel->AppInstallHeadLineText = &text(app, "Headline");
        panel->AppInstallBodyText = &text(app, "Body");
        panel->AppInstallPrice = &text(app, "Price");
        panel->AppInstallCallToAction = &text(app, "CallToAction");
        panel->AppInstallStore = &text(app, "Store");

        engine::SceneObject& content = object("Content", &root);
        panel->ContentParentGameObject = &content;
        panel->ContentAdAdchoicesLogo = &rawImage(content, "Choices");
        contentSlot = &imageSlot(content, "Image0");
        panel->contentAdImages = {contentSlot};
        panel->ContentAdHeadingText = &text(content, "Headline");
        panel->ContentAdAdvertiserText = &text(content, "Advertiser");
        panel->ContentAdBodyText = &text(content, "Body");
        panel->ContentAdCalltoActionText = &text(content, "CallToAction");
    }

    bool appShown() const { return panel->AppInstallParentGameObject->activeSelf(); }
    bool contentShown() const { return panel->ContentParentGameObject->activeSelf(); }
    // Turns objects into scene paths, so that a comparison checks identity and order and a
    // mismatch prints readable names.
    static std::vector<std::string> names(const std::vector<engine::SceneObject*>& objects) {
        std::vector<std::string> out;
        for (auto* o : objects) out.push_back(o->path());
        return out;
    }
};

// No frame has run here, so these values come from construction alone.
TEST_F(AdmobNativePanel, DefaultUnitIsTheServicesNativeTestUnit) {
    EXPECT_EQ(panel->AdUnitID, "test-native");
    EXPECT_EQ(panel->NativeType, engine::NativeAdType::CustomTemplate);
}

TEST_F(AdmobNativePanel, CustomTemplateKindRequestsNothingAndKeepsBothPanelsHidden) {
    // The first frame runs Start; the two after it leave room for an ad that should not come.
    frames(3);
    EXPECT_THAT(nativeRequests(), IsEmpty());
    EXPECT_FALSE(appShown());
    EXPECT_FALSE(contentShown());
    EXPECT_THAT(lines(), IsEmpty());
}

TEST_F(AdmobNativePanel, AppInstallAdFillsRegistersAndRevealsItsPanelInTheFrameAfterItArrives) {
    // Set before the first frame, because Start reads both the kind and the unit when it sends the
    // request.
    panel->NativeType = engine::NativeAdType::AppInstall;
    panel->AdUnitID = "my-native";
    developmentBuild(true);   // the entered unit is used in development builds too
    frames();
    EXPECT_THAT(nativeRequests(), ElementsAre("appInstall"));
    EXPECT_EQ(traced("ad-request").back()["unit"], "my-native");
    // The request has gone out but its ad has not been filled yet; that takes the next frame.
    EXPECT_FALSE(appShown());

    frames();
    // Asserted rather than expected, as the checks below dereference the stored ad, which is null
    // if nothing arrived.
    ASSERT_TRUE(appShown());
    EXPECT_FALSE(panel->appInstallAdLoaded);
    EXPECT_FALSE(contentShown());

    EXPECT_EQ(panel->AppInstallIcon->texture.width(), 64);
    EXPECT_EQ(panel->AppInstallAdchoicesLogo->texture.width(), 16);
    const auto* img0 = appSlot0->GetComponent<engine::Image>();
    const auto* img1 = appSlot1->GetComponent<engine::Image>();
    // A landscape and a portrait picture: swapped slots would show up as swapped sizes.
    EXPECT_EQ(img0->sprite.rect, glm::vec4(0, 0, 320, 180));
    EXPECT_EQ(img1->sprite.rect, glm::vec4(0, 0, 90, 160));
    EXPECT_EQ(img1->sprite.pivot, glm::vec2(0.5f));
    EXPECT_TRUE(img0->preserveAspect && img1->preserveAspect);

    EXPECT_EQ(panel->AppInstallHeadLineText->text, "Tug Rush");
    EXPECT_EQ(panel->AppInstallBodyText->text, "Push ships");
    EXPECT_EQ(panel->AppInstallPrice->text, "Free");
    EXPECT_EQ(panel->AppInstallStore->text, "Harbour Store");
    EXPECT_EQ(panel->AppInstallCallToAction->text, "INSTALL");

    engine::NativeAd& ad = *panel->appInstallAd;
    EXPECT_THAT(names(ad.registeredObjects("icon")), ElementsAre("/NativePanel/AppInstall/Icon"));
    EXPECT_THAT(names(ad.registeredObjects("adChoicesLogo")), ElementsAre("/NativePanel/AppInstall/Choices"));
    EXPECT_THAT(names(ad.registeredObjects("images")),
                ElementsAre("/NativePanel/AppInstall/Image0", "/NativePanel/AppInstall/Image1"));
    for (const char* asset : {"headline", "body", "price", "store", "callToAction"})
        EXPECT_EQ(ad.registeredObjects(asset).size(), 1u) << asset;

    // Compares the complete log, so an extra, missing or moved line fails. The old size is 0 by 0
    // because the slots start without a sprite.
    EXPECT_THAT(lines(), ElementsAre("App install ad loaded.",
                                     "AppInstall Image [0] Width: 0 Height: 0  = getImage Width: 320  height: 180",
                                     "AppInstall Image [1] Width: 0 Height: 0  = getImage Width: 90  height: 160",
                                     "registering appinstall", "Registered appinstall"));
}

// Gives the second slot a 40 x 30 sprite beforehand. The expected line holds that size and the new
// 90 x 160, which is only possible if the panel logs before it replaces the sprite.
TEST_F(AdmobNativePanel, ImageLogLineGivesTheSlotsCurrentPictureSize) {
    panel->NativeType = engine::NativeAdType::AppInstall;
    auto old = std::make_shared<engine::Texture>();
    old->width = 40;
    old->height = 30;
    appSlot1->GetComponent<engine::Image>()->sprite = engine::Sprite::Create(old, {0, 0, 40, 30});
    frames(2);
    EXPECT_EQ(count("AppInstall Image [1] Width: 40 Height: 30  = getImage Width: 90  height: 160"), 1);
}

// Two frames are enough: one to send the request, one to fill and reveal the panel.
TEST_F(AdmobNativePanel, ContentAdFillsRegistersAndRevealsItsPanel) {
    panel->NativeType = engine::NativeAdType::Content;
    frames(2);
    ASSERT_TRUE(contentShown());
    EXPECT_FALSE(appShown());
    EXPECT_EQ(panel->ContentAdAdchoicesLogo->texture.width(), 16);
    EXPECT_EQ(contentSlot->GetComponent<engine::Image>()->sprite.rect, glm::vec4(0, 0, 320, 180));
    EXPECT_EQ(panel->ContentAdHeadingText->text, "Cranes");
    EXPECT_EQ(panel->ContentAdBodyText->text, "A history");
    EXPECT_EQ(panel->ContentAdAdvertiserText->text, "Dock Weekly");
    EXPECT_EQ(panel->ContentAdCalltoActionText->text, "READ MORE");

    engine::NativeAd& ad = *panel->contentAd;
    EXPECT_THAT(names(ad.registeredObjects("images")), ElementsAre("/NativePanel/Content/Image0"));
    for (const char* asset : {"callToAction", "headline", "body", "adChoicesLogo", "advertiser"})
        EXPECT_EQ(ad.registeredObjects(asset).size(), 1u) << asset;
    // The 2D panel has no element for the advertiser's logo, so none may be registered.
    EXPECT_TRUE(ad.registeredObjects("logo").empty());

    // The bare "1" is the number of pictures in the ad, logged first by the fill step. Decoding is
    // finished before the slot line appears.
    EXPECT_THAT(lines(), ElementsAre("Content ad loaded.", "1", "downloading content ad", "downloaded main image",
                                     "ContentAd Image [0] Width: 0 Height: 0  = getImage Width: 320  height: 180",
                                     "registering content ad", "Registered content ad"));
}

// Each case puts one text into the manifest, requests an ad of its kind and compares the element
// that should show it. Cut texts are tried at the limit and one past it, for example 25 and 26
// letters.
TEST_F(AdmobNativePanel, TextsOverTheirLimitAreCutAndMarked) {
    struct Case {
        const char* name;
        const char* kind;
        const char* asset;
        std::string value;
        std::string shown;
    };
    // Exactly as long as the headline and body limits, so adding one "x" is the smallest text that
    // must be cut.
    const std::string a25(25, 'h'), b90(90, 'b');
    // The last two cases fix the unit of counting. The ship takes two UTF-16 units, so 24 letters
    // and a ship exceed 25 and the ship is dropped whole, not split. The accented letters take
    // more than 25 bytes in UTF-8 but stay uncut, so bytes are not what counts.
    const Case cases[] = {
        {"app-install headline of 25", "appInstall", "headline", a25, a25},
        {"app-install headline of 26", "appInstall", "headline", a25 + "x", a25 + "..."},
        {"app-install body of 90", "appInstall", "body", b90, b90},
        {"app-install body of 91", "appInstall", "body", b90 + "x", b90 + "..."},
        {"app-install price is never cut", "appInstall", "price", b90 + b90, b90 + b90},
        {"app-install store is never cut", "appInstall", "store", b90 + "x", b90 + "x"},
        {"content advertiser of 15", "content", "advertiser", "Dockside Weekly", "Dockside Weekly"},
        {"content advertiser of 16", "content", "advertiser", "Dockside Weeklys", "Dockside Weekly..."},
        {"content headline of 26", "content", "headline", a25 + "x", a25 + "..."},
        {"content body of 91", "content", "body", b90 + "x", b90 + "..."},
        {"content call to action is never cut", "content", "callToAction", b90 + "x", b90 + "x"},
        // 24 letters and a ship: 26 units, so the ship goes.
        {"headline counted in UTF-16 units", "appInstall", "headline", std::string(24, 'h') + "🚢", std::string(24, 'h') + "..."},
        {"headline of 25 accented letters", "appInstall", "headline", "ééééééééééééééééééééééééé", "ééééééééééééééééééééééééé"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Values written by earlier cases stay in the manifest. That does no harm, as each case
        // sets the text it checks and looks at no other.
        manifest[c.kind]["texts"][c.asset] = c.value;
        writeManifest();
        const bool app = std::string(c.kind) == "appInstall";
        panel->NativeType = app ? engine::NativeAdType::AppInstall : engine::NativeAdType::Content;
        // Called directly because Start sends a request only once, while every case needs a fresh
        // ad.
        panel->Request();
        frames();
        const std::map<std::string, engine::Text*> app_ = {{"headline", panel->AppInstallHeadLineText.get()},
                                                           {"body", panel->AppInstallBodyText.get()},
                                                           {"price", panel->AppInstallPrice.get()},
                                                           {"store", panel->AppInstallStore.get()}};
        const std::map<std::string, engine::Text*> content = {{"headline", panel->ContentAdHeadingText.get()},
                                                              {"body", panel->ContentAdBodyText.get()},
                                                              {"advertiser", panel->ContentAdAdvertiserText.get()},
                                                              {"callToAction", panel->ContentAdCalltoActionText.get()}};
        // at() throws for an asset missing from the map, so a mistyped case stops the test instead
        // of reading a null element.
        EXPECT_EQ((app ? app_ : content).at(c.asset)->text, c.shown);
    }
}

// Requests one ad of each kind so that both are waiting when the same Update runs, then uses log
// positions to prove which was filled first.
TEST_F(AdmobNativePanel, AdsOfBothKindsArrivingTogetherAreFilledInOneFrameAppInstallFirst) {
    panel->NativeType = engine::NativeAdType::AppInstall;
    frames();   // first frame: the app-install request
    // The app-install request was already sent with the old kind, so changing the kind now affects
    // only the next Request.
    panel->NativeType = engine::NativeAdType::Content;
    panel->Request();
    frames();
    EXPECT_TRUE(appShown());
    EXPECT_TRUE(contentShown());
    auto all = lines();
    // Gives the index of a line in the log; a line that is not there gets the index after the last
    // one.
    auto at = [&](const std::string& line) { return std::find(all.begin(), all.end(), line) - all.begin(); };
    // "1" is the first line of the content fill, so the app-install panel was finished before the
    // content panel was begun.
    EXPECT_LT(at("Registered appinstall"), at("1"));
    // Both ads had been stored before the first panel reached its registration.
    EXPECT_LT(at("Content ad loaded."), at("registering appinstall"));
}

// Repeats the failure on the same panel in a release and a development build, which differ only in
// the extra log line.
TEST_F(AdmobNativePanel, FailedLoadHidesThePanelForGood) {
    frames();   // the first frame hides both panels; the custom-template kind asks for nothing
    for (bool dev : {false, true}) {
        SCOPED_TRACE(dev ? "development build" : "release build");
        // Drops the lines of the previous round, since the log is compared as a whole below.
        log.clear();
        developmentBuild(dev);
        display.native = {false, 0, "No fill"};
        applyServices();
        // The previous round's failure switched the object off, so it has to be turned on before
        // the next attempt.
        panel->gameObject().SetActive(true);
        panel->NativeType = engine::NativeAdType::Content;
        panel->Request();
        frames();
        EXPECT_FALSE(panel->gameObject().activeSelf());
        EXPECT_FALSE(contentShown());
        if (dev)
            EXPECT_THAT(lines(), ElementsAre("Native ad failed to load: No fill", "Deactivating native Object"));
        else
            EXPECT_THAT(lines(), ElementsAre("Native ad failed to load: No fill"));
    }
}

TEST_F(AdmobNativePanel, ReactivatedAfterAFailureItAsksForNothing) {
    panel->NativeType = engine::NativeAdType::AppInstall;
    display.native.fill = false;
    applyServices();
    // One frame sends the request and the next brings the failure.
    frames(2);
    ASSERT_FALSE(panel->gameObject().activeSelf());
    panel->gameObject().SetActive(true);
    frames(3);
    // Still the single request from the first frame: turning the object on again does not run
    // Start a second time.
    EXPECT_EQ(nativeRequests().size(), 1u);
    EXPECT_FALSE(appShown());
}

TEST_F(AdmobNativePanel, SlotWithoutAPictureKeepsWhatItShowedAndThePanelStillOpens) {
    panel->NativeType = engine::NativeAdType::AppInstall;
    // One picture for two slots: index 0 is filled, and index 1 lies past the end of the list and
    // is skipped.
    manifest["appInstall"]["images"] = {"ads/wide.png"};
    writeManifest();
    frames(2);
    ASSERT_TRUE(appShown());
    EXPECT_EQ(appSlot0->GetComponent<engine::Image>()->sprite.rect, glm::vec4(0, 0, 320, 180));
    // The slot had no sprite to begin with, so keeping what it showed means staying empty.
    EXPECT_FALSE(appSlot1->GetComponent<engine::Image>()->sprite);
    EXPECT_EQ(count("Registered appinstall"), 1);
}

// A broken icon must cost only the icon: the panel still opens and the headline is still filled.
TEST_F(AdmobNativePanel, PictureThatDoesNotDecodeIsAnErrorLineAndTheRestIsFilled) {
    panel->NativeType = engine::NativeAdType::AppInstall;
    // A PNG signature with nothing behind it passes the stand-in's check but not the decoder.
    writeText("ads/icon.png", std::string("\x89PNG\r\n\x1a\n", 8) + "cut short");
    frames(2);
    ASSERT_TRUE(appShown());
    EXPECT_FALSE(panel->AppInstallIcon->texture);
    EXPECT_EQ(panel->AppInstallHeadLineText->text, "Tug Rush");
    // Exactly one error, so the ad's other pictures decoded. Asserted because the next line reads
    // the first entry.
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_THAT(log.errors()[0], ::testing::HasSubstr("native ad picture \"ads/icon.png\""));
}

}  // namespace
}  // namespace ads
