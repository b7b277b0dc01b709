// ads/mediation/ad_mob_native_advance.cpp
#include "ads/mediation/ad_mob_native_advance.h"

#include "ads/mediation/ad_pictures.h"
#include "ads/mediation/ad_settings.h"
#include "engine/log/log.h"
#include "engine/services/display_ads.h"

namespace ads {

using engine::log;

// Requests one custom-template native ad when the panel starts and puts its picture into a raw
// image. Awake() copies the ids from the settings, Start() initialises the service and sends the
// request with them, and the load listener only stores the ad and raises adLoaded. The next
// Update() takes that flag and does the decoding and display, while AdClicked() works on the
// stored ad.
void AdMobNativeAdvance::reflect(engine::Reflect<AdMobNativeAdvance>& r) {
    r.field("imgMain", &AdMobNativeAdvance::imgMain).op("AdClicked", &AdMobNativeAdvance::AdClicked);
}

void AdMobNativeAdvance::Awake() {
    const MakerNativeAd maker = MakerNativeAd::read(world());
    appId_ = maker.appId;
    AdUnitId = maker.unit;
    NATIVE_AD_TEMPLATE_1 = maker.template1;
    NATIVE_AD_TEMPLATE_2 = maker.template2;
    // Must follow the copy of NATIVE_AD_TEMPLATE_2; any earlier it would read the initial 0.
    TemplateId = std::to_string(NATIVE_AD_TEMPLATE_2);
}

void AdMobNativeAdvance::Start() {
    world().service<engine::DisplayAds>().initialize(appId_);
    // Lowered before the request goes out, so clearing it cannot wipe out a finished load.
    adLoaded = false;
    engine::NativeAdLoader& loader = requests_.create(world(), AdUnitId);
    loader.forCustomTemplateAd(TemplateId);
    loader.onCustomTemplateAdLoaded.AddListener(*this, "onCustomTemplateAdLoaded",
                                                [this](const std::shared_ptr<engine::NativeAd>& ad) {
                                                    // Stored before the flag goes up, because Update()
                                                    // dereferences the ad without a null check once
                                                    // adLoaded is true.
                                                    customNativeTemplateAd = ad;
                                                    adLoaded = true;
                                                });
    loader.onAdFailedToLoad.AddListener(*this, "onAdFailedToLoad", [](const std::string& message) {
        log().info("Ad Loader fail event received with message: " + message);
    });
    loader.loadAd();
    log().info("Ad ID : " + loader.unit());
}

// The flag drops first, so a scene error below is reported once, not every frame.
void AdMobNativeAdvance::Update() {
    if (!adLoaded) return;
    adLoaded = false;
    engine::NativeAd& ad = *customNativeTemplateAd;
    mainImageTexture = decodeAdPicture(ad.picture("Image2"));
    headline = ad.text("Headline");
    const std::string& templateId = ad.templateId();
    log().info("temlate id : " + templateId);
    for (const std::string& name : ad.assetNames()) log().info("available assets name : " + name);
    // A picture that did not decode leaves the element as it was.
    auto show = [this] {
        if (mainImageTexture) imgMain->texture = engine::TextureAsset(mainImageTexture);
    };
    // The ad's template id is text, so the configured number is compared as decimal text: 12
    // matches "12" but not "012".
    if (templateId == std::to_string(NATIVE_AD_TEMPLATE_1)) {
        show();
        log().info("template 1 displayed");
    } else if (templateId == std::to_string(NATIVE_AD_TEMPLATE_2)) {
        log().info("template 2 displayed");
        show();
    }
}

void AdMobNativeAdvance::AdClicked() {
    if (!customNativeTemplateAd) return;
    customNativeTemplateAd->performClick("MainImage");
    customNativeTemplateAd->recordImpression();
    log().info("Clicking on native MainImage");
}

}  // namespace ads
