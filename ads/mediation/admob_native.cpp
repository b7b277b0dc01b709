// ads/mediation/admob_native.cpp
#include "ads/mediation/admob_native.h"

#include "ads/mediation/ad_pictures.h"
#include "ads/mediation/ad_settings.h"
#include "ads/mediation/native_panel_parts.h"
#include "ads/mediation/number_text.h"
#include "ads/mediation/text_limit.h"
#include "engine/device/device.h"
#include "engine/log/log.h"
#include "engine/ui/image.h"

namespace ads {

using engine::log;

// Asks for one native ad per Request call and turns the answer into a filled panel in the scene.
// Start hides both panel objects and calls Request, which hooks the handlers to a loader and
// starts it. A load handler stores its ad and raises a flag; Update finds the flag and runs the
// matching show method, which lowers it, fills the elements, registers their objects with the ad
// and reveals the panel last. The stored ad and its flag are the only link between loading and
// showing.
AdmobNative::AdmobNative() : AdUnitID(defaultNativeTestUnit()) {}

// Binds each inspector name to its member and exposes Request as an operation. The stored ads and
// their flags are left out, as they are state of a running panel rather than settings.
void AdmobNative::reflect(engine::Reflect<AdmobNative>& r) {
    r.field("AdUnitID", &AdmobNative::AdUnitID)
     .field("NativeType", &AdmobNative::NativeType)
     .field("AppInstallParentGameObject", &AdmobNative::AppInstallParentGameObject)
     .field("AppInstallAdchoicesLogo", &AdmobNative::AppInstallAdchoicesLogo)
     .field("appInstallImages", &AdmobNative::appInstallImages)
     .field("AppInstallIcon", &AdmobNative::AppInstallIcon)
     .field("AppInstallHeadLineText", &AdmobNative::AppInstallHeadLineText)
     .field("AppInstallBodyText", &AdmobNative::AppInstallBodyText)
     .field("AppInstallPrice", &AdmobNative::AppInstallPrice)
     .field("AppInstallCallToAction", &AdmobNative::AppInstallCallToAction)
     .field("AppInstallStore", &AdmobNative::AppInstallStore)
     .field("ContentParentGameObject", &AdmobNative::ContentParentGameObject)
     .field("ContentAdAdchoicesLogo", &AdmobNative::ContentAdAdchoicesLogo)
     .field("contentAdImages", &AdmobNative::contentAdImages)
     .field("ContentAdHeadingText", &AdmobNative::ContentAdHeadingText)
     .field("ContentAdAdvertiserText", &AdmobNative::ContentAdAdvertiserText)
     .field("ContentAdBodyText", &AdmobNative::ContentAdBodyText)
     .field("ContentAdCalltoActionText", &AdmobNative::ContentAdCalltoActionText)
     .op("Request", &AdmobNative::Request);
}

void AdmobNative::Start() {
    // Both references are used whatever NativeType says, so both panel objects must be assigned
    // even when only one kind of ad is wanted. Hiding comes before the request so that an unfilled
    // panel is not on view while the ad loads.
    ContentParentGameObject->SetActive(false);
    AppInstallParentGameObject->SetActive(false);
    Request();
}

// Reads NativeType and AdUnitID at the moment of the call, so a caller can change them and call
// again for a further ad; each call that passes the check takes another loader from requests_.
void AdmobNative::Request() {
    // Returning before create means an unsupported kind makes no loader, and it lets the else
    // branch below stand for AppInstall alone.
    if (NativeType != engine::NativeAdType::Content && NativeType != engine::NativeAdType::AppInstall) return;
    engine::NativeAdLoader& loader = requests_.create(world(), AdUnitID);
    if (NativeType == engine::NativeAdType::Content) {
        loader.forContentAd();
        loader.onContentAdLoaded.AddListener(
            *this, "HandleContentAdLoaded", [this](const std::shared_ptr<engine::NativeAd>& ad) { HandleContentAdLoaded(ad); });
    } else {
        loader.forAppInstallAd();
        loader.onAppInstallAdLoaded.AddListener(*this, "HandleAppInstallAdLoaded",
                                                [this](const std::shared_ptr<engine::NativeAd>& ad) {
                                                    HandleAppInstallAdLoaded(ad);
                                                });
    }
    // Hooked for both kinds, and before loadAd, so that the listeners are in place whenever the
    // answer comes.
    loader.onAdFailedToLoad.AddListener(*this, "HandleNativeAdFailedToLoad",
                                        [this](const std::string& message) { HandleNativeAdFailedToLoad(message); });
    loader.loadAd();
}

// The shared pointer keeps the ad alive after the handler returns. If two ads of this kind arrive
// before the next Update, the later one replaces the earlier and is the only one shown.
void AdmobNative::HandleAppInstallAdLoaded(const std::shared_ptr<engine::NativeAd>& ad) {
    log().info("App install ad loaded.");
    appInstallAd = ad;
    appInstallAdLoaded = true;
}

// Ad and flag are set in the same handler, which is why showContentAd dereferences contentAd
// unchecked. Code that raises the flag must supply the ad too.
void AdmobNative::HandleContentAdLoaded(const std::shared_ptr<engine::NativeAd>& ad) {
    log().info("Content ad loaded.");
    contentAdLoaded = true;
    contentAd = ad;
}

void AdmobNative::HandleNativeAdFailedToLoad(const std::string& message) {
    log().info("Native ad failed to load: " + message);
    // Turns off the object that carries this component, not the two panel objects, whose own
    // active state is left alone.
    gameObject().SetActive(false);
    if (world().service<engine::Device>().isDevelopmentBuild()) log().info("Deactivating native Object");
    // Both flags drop whichever kind failed, so an ad that arrived but was not yet filled is given
    // up as well.
    appInstallAdLoaded = false;
    contentAdLoaded = false;
}

// Two separate checks rather than a choice, so ads of both kinds can be filled in one frame. In a
// frame with nothing new this costs two flag tests.
void AdmobNative::Update() {
    if (appInstallAdLoaded) showAppInstallAd();
    if (contentAdLoaded) showContentAd();
}

// Walks the slots, not the pictures: with three slots and two textures the third slot is skipped,
// with one slot and three textures the last two go unused. A null texture is skipped without
// shifting the ones after it.
void AdmobNative::fillImages(const std::vector<engine::Ref<engine::SceneObject>>& slots,
                             const std::vector<std::shared_ptr<const engine::Texture>>& textures,
                             std::string_view label) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        engine::Image& image = imageOf(slots[i]);
        if (i >= textures.size() || !textures[i]) continue;
        const std::shared_ptr<const engine::Texture>& texture = textures[i];
        // Has to run before the sprite is replaced, since it reports the old picture beside the
        // new one: a slot showing 40 x 30 that receives 90 x 160 logs both sizes.
        log().info(std::string(label) + " Image [" + std::to_string(i) + "] Width: " + numberText(image.sprite.width()) +
                   " Height: " + numberText(image.sprite.height()) + "  = getImage Width: " +
                   std::to_string(texture->width) + "  height: " + std::to_string(texture->height));
        // Covers the full texture, so 320 x 180 gives the rectangle (0, 0, 320, 180), with the
        // pivot at its centre.
        const glm::vec4 whole(0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height));
        image.sprite = engine::Sprite::Create(texture, whole, glm::vec2(0.5f, 0.5f));
        image.preserveAspect = true;
    }
}

void AdmobNative::showAppInstallAd() {
    // Lowered before the work starts, so one arrival is filled once.
    appInstallAdLoaded = false;
    engine::NativeAd& ad = *appInstallAd;

    showPicture(*AppInstallIcon, ad.icon());
    showPicture(*AppInstallAdchoicesLogo, ad.adChoicesLogo());
    fillImages(appInstallImages, decodeAdPictures(ad.images()), "AppInstall");

    ad.registerObject("icon", AppInstallIcon->gameObject());
    log().info("registering appinstall");
    ad.registerObject("adChoicesLogo", AppInstallAdchoicesLogo->gameObject());
    // Hands over the whole slot list, including slots that received no picture.
    ad.registerObjects("images", objectsOf(appInstallImages));

    // A headline of 26 plain letters becomes its first 25 plus "...", so the shown text can be
    // three characters longer than the limit. Price, store and call to action below are not cut.
    AppInstallHeadLineText->text = limitText(ad.headline(), kHeadlineLimit, "...");
    AppInstallBodyText->text = limitText(ad.body(), kBodyLimit, "...");
    AppInstallPrice->text = ad.price();
    AppInstallStore->text = ad.store();
    AppInstallCallToAction->text = ad.callToAction();

    ad.registerObject("headline", AppInstallHeadLineText->gameObject());
    ad.registerObject("body", AppInstallBodyText->gameObject());
    ad.registerObject("price", AppInstallPrice->gameObject());
    ad.registerObject("store", AppInstallStore->gameObject());
    ad.registerObject("callToAction", AppInstallCallToAction->gameObject());

    log().info("Registered appinstall");
    // Last, so the panel appears with its elements already filled and registered.
    AppInstallParentGameObject->SetActive(true);
}

void AdmobNative::showContentAd() {
    contentAdLoaded = false;
    engine::NativeAd& ad = *contentAd;

    log().info(std::to_string(ad.images().size()));
    showPicture(*ContentAdAdchoicesLogo, ad.adChoicesLogo());
    ContentAdCalltoActionText->text = ad.callToAction();
    ContentAdBodyText->text = limitText(ad.body(), kBodyLimit, "...");
    ContentAdHeadingText->text = limitText(ad.headline(), kHeadlineLimit, "...");
    ContentAdAdvertiserText->text = limitText(ad.advertiser(), kAdvertiserLimit, "...");

    log().info("downloading content ad");
    // Kept in a local so that the log line after decoding comes before the per-slot lines of
    // fillImages.
    const auto textures = decodeAdPictures(ad.images());
    log().info("downloaded main image");
    fillImages(contentAdImages, textures, "ContentAd");

    log().info("registering content ad");
    ad.registerObjects("images", objectsOf(contentAdImages));
    ad.registerObject("callToAction", ContentAdCalltoActionText->gameObject());
    ad.registerObject("headline", ContentAdHeadingText->gameObject());
    ad.registerObject("body", ContentAdBodyText->gameObject());
    ad.registerObject("adChoicesLogo", ContentAdAdchoicesLogo->gameObject());
    ad.registerObject("advertiser", ContentAdAdvertiserText->gameObject());

    log().info("Registered content ad");
    ContentParentGameObject->SetActive(true);
}

}  // namespace ads
