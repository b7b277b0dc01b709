// engine/services/native_ads_test.cpp
// Native ads: what each kind carries from the content manifest, registration of scene
// objects, clicks and impressions, and a broken manifest failing the load clearly.
#include "engine/services/native_ad.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/settings.h"
#include "engine/log/log.h"
#include "engine/log/trace.h"
#include "engine/services/display_ads.h"
#include "engine/services/native_ad_loader.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
// Runs native ad loads against a content folder made for each test, with the load time set to zero
// so that one frame brings the answer. The fixture writes a manifest and small picture files; its
// load helper builds a loader, listens to all four outcomes and hands back the ad or the failure
// text. The tests then check assets, registration, clicks, traces and error messages. The last one
// reads the shipped content folder instead.
constexpr double kFrame = 1.0 / 60;

// The eight PNG signature bytes are enough for the reader to accept the file as a picture; what
// follows is no real image. Each file gets its own name appended, so a test can tell which one was
// loaded.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "rest of a picture";

// The kinds differ in what they hold: only appInstall has an icon, store, price and rating, only
// content has a logo and an advertiser, and customTemplate uses free names and has no images. The
// tests rely on these gaps as well as on the values.
const char* kManifest = R"({
  "appInstall": {
    "texts": { "headline": "Tug Rush", "body": "Push ships", "callToAction": "INSTALL", "store": "Store", "price": "Free" },
    "starRating": 4.5,
    "pictures": { "icon": "ads/icon.png", "adChoicesLogo": "ads/choices.png" },
    "images": ["ads/a.png", "ads/b.png"] },
  "content": {
    "texts": { "headline": "Cranes", "body": "A history", "callToAction": "READ", "advertiser": "Dock Weekly" },
    "pictures": { "logo": "ads/logo.png", "adChoicesLogo": "ads/choices.png" },
    "images": ["ads/a.png"] },
  "customTemplate": {
    "texts": { "Headline": "Build a yard" },
    "pictures": { "Image2": "ads/b.png" } } })";

class NativeAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name go into the folder name, so tests running in parallel
        // processes do not overwrite or delete one another's files.
        dir = fs::temp_directory_path() / ("shipyard-native-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir / "ads");
        for (const char* name : {"icon", "choices", "a", "b", "logo"}) write(std::string("ads/") + name + ".png", kPng + name);
        write("ads/native.json", kManifest);
        world.service<Settings>().contentDir = dir.string();
        DisplayAdsConfig c;
        // With no load time the answer comes in the next frame, which is why load() steps one
        // frame.
        c.native.loadSeconds = 0;
        world.service<DisplayAds>().configure(c);
    }
    void TearDown() override { fs::remove_all(dir); }

    void write(const std::string& rel, const std::string& bytes) {
        std::ofstream(dir / rel, std::ios::binary) << bytes;
    }
    // Loads one ad of `type` and returns it, or the failure message in `failure`.
    std::shared_ptr<NativeAd> load(NativeAdType type, std::string* failure = nullptr, const std::string& templateId = "") {
        auto loader = world.service<DisplayAds>().createNativeLoader("native-unit");
        if (type == NativeAdType::AppInstall) loader->forAppInstallAd();
        if (type == NativeAdType::Content) loader->forContentAd();
        if (type == NativeAdType::CustomTemplate) loader->forCustomTemplateAd(templateId);
        std::shared_ptr<NativeAd> got;
        // One listener serves the three loaded events, so got is set whichever of them fires;
        // after a failure it stays null and is returned so.
        auto keep = [&](std::shared_ptr<NativeAd> ad) { got = std::move(ad); };
        loader->onAppInstallAdLoaded.AddListener(keep);
        loader->onContentAdLoaded.AddListener(keep);
        loader->onCustomTemplateAdLoaded.AddListener(keep);
        loader->onAdFailedToLoad.AddListener([&](const std::string& m) {
            if (failure) *failure = m;
        });
        loader->loadAd();
        // The answer comes in this frame, not inside loadAd(). The loader must stay in scope until
        // then, because its pending callback holds only a weak pointer to it.
        world.frame(kFrame);
        return got;
    }
    static std::string bytesOf(const AdTexture* t) { return t ? std::string(t->bytes.begin(), t->bytes.end()) : ""; }

    fs::path dir;
    World world;
};

TEST_F(NativeAdsTest, AppInstallAdCarriesItsTextsAndPictures) {
    auto ad = load(NativeAdType::AppInstall);
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->type(), NativeAdType::AppInstall);
    EXPECT_EQ(ad->unit(), "native-unit");
    EXPECT_EQ(ad->headline(), "Tug Rush");
    EXPECT_EQ(ad->body(), "Push ships");
    EXPECT_EQ(ad->callToAction(), "INSTALL");
    EXPECT_EQ(ad->store(), "Store");
    EXPECT_EQ(ad->price(), "Free");
    // The manifest gives this kind no advertiser. An absent text reads as an empty string, while
    // an absent picture, like the logo below, is a null pointer.
    EXPECT_EQ(ad->advertiser(), "");
    EXPECT_EQ(ad->starRating(), 4.5);
    ASSERT_NE(ad->icon(), nullptr);
    EXPECT_EQ(ad->icon()->path, "ads/icon.png");
    EXPECT_EQ(bytesOf(ad->icon()), kPng + "icon");
    EXPECT_EQ(bytesOf(ad->adChoicesLogo()), kPng + "choices");
    EXPECT_EQ(ad->logo(), nullptr);
    ASSERT_EQ(ad->images().size(), 2u);
    EXPECT_EQ(bytesOf(&ad->images()[0]), kPng + "a");
    EXPECT_EQ(bytesOf(&ad->images()[1]), kPng + "b");
}

TEST_F(NativeAdsTest, ContentAndCustomTemplateAdsCarryTheirOwnAssets) {
    auto content = load(NativeAdType::Content);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->advertiser(), "Dock Weekly");
    EXPECT_EQ(bytesOf(content->logo()), kPng + "logo");
    EXPECT_EQ(content->icon(), nullptr);
    EXPECT_EQ(content->images().size(), 1u);

    auto custom = load(NativeAdType::CustomTemplate, nullptr, "10104090");
    ASSERT_TRUE(custom);
    EXPECT_EQ(custom->templateId(), "10104090");
    EXPECT_EQ(custom->assetNames(), (std::vector<std::string>{"Headline", "Image2"}));
    EXPECT_EQ(custom->text("Headline"), "Build a yard");
    EXPECT_EQ(bytesOf(custom->picture("Image2")), kPng + "b");
    EXPECT_EQ(custom->picture("MainImage"), nullptr);
}

TEST_F(NativeAdsTest, LoaderDeliversOneAdOfTheFirstKindAskedFor) {
    auto loader = world.service<DisplayAds>().createNativeLoader("unit");
    int appInstall = 0, content = 0;
    // Content is asked for first, so it wins, although both kinds were wanted and the manifest has
    // both.
    loader->forContentAd().forAppInstallAd();
    loader->onAppInstallAdLoaded.AddListener([&](std::shared_ptr<NativeAd>) { ++appInstall; });
    loader->onContentAdLoaded.AddListener([&](std::shared_ptr<NativeAd>) { ++content; });
    loader->loadAd();
    world.frame(kFrame);
    EXPECT_EQ(content, 1);
    EXPECT_EQ(appInstall, 0);
}

TEST_F(NativeAdsTest, LoaderWithNoKindFailsInTheNextFrame) {
    auto loader = world.service<DisplayAds>().createNativeLoader("unit");
    std::string failure;
    loader->onAdFailedToLoad.AddListener([&](const std::string& m) { failure = m; });
    loader->loadAd();
    // Still empty right after the call: the failure waits in a zero-delay callback that runs with
    // the next frame.
    EXPECT_EQ(failure, "");
    world.frame(kFrame);
    EXPECT_EQ(failure, "no native ad kind was asked for");
}

TEST_F(NativeAdsTest, OnlyTheKindsAssetsCanBeRegisteredOrClicked) {
    auto& icon = world.CreateObject("Icon");
    auto& a = world.CreateObject("A");
    auto& b = world.CreateObject("B");
    auto ad = load(NativeAdType::AppInstall);
    ASSERT_TRUE(ad);
    EXPECT_TRUE(ad->registerObject("icon", icon));
    EXPECT_TRUE(ad->registerObjects("images", {&a, &b}));
    EXPECT_FALSE(ad->registerObject("advertiser", icon));
    EXPECT_FALSE(ad->performClick("logo"));
    EXPECT_EQ(ad->registeredObjects("images"), (std::vector<SceneObject*>{&a, &b}));
    // Destroying a registered object takes it off the ad's list at once, without a frame in
    // between, and the other object stays registered.
    world.DestroyImmediate(a);
    EXPECT_EQ(ad->registeredObjects("images"), (std::vector<SceneObject*>{&b}));

    auto content = load(NativeAdType::Content);
    ASSERT_TRUE(content);
    EXPECT_TRUE(content->registerObject("advertiser", icon));
    EXPECT_FALSE(content->registerObject("price", icon));

    auto custom = load(NativeAdType::CustomTemplate);
    ASSERT_TRUE(custom);
    // For a custom template the loaded entry decides what can be clicked: it has an Image2, but no
    // MainImage.
    EXPECT_TRUE(custom->performClick("Image2"));
    EXPECT_FALSE(custom->performClick("MainImage"));
}

TEST_F(NativeAdsTest, ClicksAndImpressionsAreRecordedAndTraced) {
    auto ad = load(NativeAdType::CustomTemplate, nullptr, "1");
    ASSERT_TRUE(ad);
    ad->performClick("Image2");
    ad->recordImpression();
    EXPECT_EQ(ad->clicks(), std::vector<std::string>{"Image2"});
    EXPECT_EQ(ad->impressions(), 1);
    auto events = world.service<Trace>().events("ad-event");
    ASSERT_EQ(events.size(), 3u);   // loaded, click, impression
    EXPECT_EQ(events[0]["result"], "loaded");
    EXPECT_EQ(events[0]["type"], "customTemplate");
    EXPECT_EQ(events[1]["result"], "click");
    EXPECT_EQ(events[1]["asset"], "Image2");
    EXPECT_EQ(events[1]["kind"], "native");
    EXPECT_EQ(events[1]["unit"], "native-unit");
    EXPECT_EQ(events[2]["result"], "impression");
}

TEST_F(NativeAdsTest, BrokenManifestFailsTheLoadWithAClearMessage) {
    struct Case {
        std::string manifest;
        std::string error;
    };
    // The cases go from the whole file inwards: unreadable JSON, a wrong top level, a missing
    // kind, then single entries named by JSON pointer, such as /appInstall/images/0 for the first
    // image. Among them are paths that leave the content folder, a file that is not a picture, and
    // unknown names or wrong value types. The number 1e999 is too large for a double, so it counts
    // as invalid JSON.
    const std::vector<Case> cases = {
        {"{", "ads/native.json: not valid JSON"},
        {R"({"appInstall": 1e999})", "ads/native.json: not valid JSON"},
        {"[]", "ads/native.json: expected an object of ad kinds"},
        {R"({"content": {}})", "ads/native.json: no \"appInstall\" ad"},
        {R"({"appInstall": {"pictures": {"icon": "ads/none.png"}}})",
         "ads/native.json: /appInstall/pictures/icon: ads/none.png cannot be read"},
        {R"({"appInstall": {"pictures": {"icon": "../outside.png"}}})",
         "ads/native.json: /appInstall/pictures/icon: expected a path inside the content folder, got \"../outside.png\""},
        {R"({"appInstall": {"images": ["/etc/hostname"]}})",
         "ads/native.json: /appInstall/images/0: expected a path inside the content folder, got \"/etc/hostname\""},
        {R"({"appInstall": {"images": ["ads/native.json"]}})",
         "ads/native.json: /appInstall/images/0: ads/native.json is not a PNG or JPEG picture"},
        {R"({"appInstall": {"texts": {"advertiser": "x"}}})",
         "ads/native.json: /appInstall/texts/advertiser: not an asset of this ad kind"},
        {R"({"appInstall": {"texts": {"headline": 3}}})", "ads/native.json: /appInstall/texts/headline: expected a text, got 3"},
        {R"({"appInstall": {"starRating": "five"}})", "ads/native.json: /appInstall/starRating: expected a number, got \"five\""},
        {R"({"appInstall": {"colour": "red"}})", "ads/native.json: /appInstall/colour: unknown key"},
    };
    for (const Case& c : cases) {
        write("ads/native.json", c.manifest);
        // A new capture for each case keeps the loads apart, so exactly one logged error can be
        // expected.
        LogCapture log;
        std::string failure;
        EXPECT_FALSE(load(NativeAdType::AppInstall, &failure)) << c.manifest;
        // Searching back from position 0 can match only at the start, so this is a prefix test
        // that lets parser details follow the expected words. It also fails when no failure was
        // reported, since an empty text has no such prefix.
        EXPECT_EQ(failure.rfind("native ad assets: " + c.error, 0), 0u) << failure;
        ASSERT_EQ(log.errors().size(), 1u) << c.manifest;
        EXPECT_EQ(log.errors()[0], failure);
    }
    // A missing file is a case of its own: its message names the content folder, so the expected
    // text is built from dir and compared whole.
    fs::remove(dir / "ads/native.json");
    LogCapture log;
    std::string failure;
    EXPECT_FALSE(load(NativeAdType::AppInstall, &failure));
    EXPECT_EQ(log.errors(), std::vector<std::string>{failure});
    EXPECT_EQ(failure, "native ad assets: ads/native.json: cannot be read from the content folder \"" + dir.string() + "\"");
}

TEST_F(NativeAdsTest, ShippedManifestOffersEveryKind) {
    world.service<Settings>().contentDir = SHIPYARD_CONTENT_DIR;
    // Only the presence of assets is checked, not their wording, so the shipped texts can change
    // without breaking this test.
    for (NativeAdType type : {NativeAdType::AppInstall, NativeAdType::Content, NativeAdType::CustomTemplate}) {
        std::string failure;
        auto ad = load(type, &failure, "10104090");
        ASSERT_TRUE(ad) << nativeAdTypeName(type) << ": " << failure;
        if (type == NativeAdType::CustomTemplate) {
            EXPECT_NE(ad->picture("Image2"), nullptr);
            EXPECT_NE(ad->text("Headline"), "");
        } else {
            EXPECT_NE(ad->headline(), "");
            EXPECT_NE(ad->adChoicesLogo(), nullptr);
            EXPECT_FALSE(ad->images().empty());
        }
    }
}

}  // namespace
}  // namespace engine
