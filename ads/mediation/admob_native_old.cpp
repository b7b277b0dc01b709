// ads/mediation/admob_native_old.cpp
#include "ads/mediation/admob_native_old.h"

#include "ads/mediation/ad_pictures.h"
#include "ads/mediation/native_panel_parts.h"
#include "ads/mediation/text_limit.h"
#include "engine/log/log.h"

namespace ads {

using engine::log;

namespace {

// A renderer draws a picture of the content folder, by its path. A picture it cannot show
// (one that does not decode, or a download with no file behind it) is one error line, as in
// the 2D panel, and the renderer keeps what it showed.
void showOnRenderer(engine::MeshRenderer& renderer, const engine::AdTexture* picture) {
    // The null test must come first, as it keeps a missing picture away from decodeAdPicture. The
    // decoded result is used only as a yes or no; what the renderer receives further down is the
    // path.
    if (!picture || !decodeAdPicture(picture)) return;
    // Reached only by a picture that decoded, so an undecodable one does not also get this
    // message.
    if (picture->path.empty()) {
        log().error("native ad picture \"(downloaded)\": a 3D panel shows pictures of the content folder only; "
                    "its element keeps what it showed");
        return;
    }
    renderer.texture = picture->path;
}

}  // namespace

// Sets only the unit; the kind keeps its CustomTemplate default, with which Request returns at
// once, so a scene must choose a kind to get an ad.
AdmobNativeOld::AdmobNativeOld() : AdUnitID(defaultNativeTestUnit()) {}

// The names here are what the scene's settings bind to. This panel has no body or price element
// for app-install ads, and its content side has an icon instead of a list of images.
void AdmobNativeOld::reflect(engine::Reflect<AdmobNativeOld>& r) {
    r.field("AdUnitID", &AdmobNativeOld::AdUnitID)
     .field("NativeType", &AdmobNativeOld::NativeType)
     .field("AppInstallParentGameObject", &AdmobNativeOld::AppInstallParentGameObject)
     .field("AppInstallAdchoicesLogo", &AdmobNativeOld::AppInstallAdchoicesLogo)
     .field("AppInstallMainImage", &AdmobNativeOld::AppInstallMainImage)
     .field("AppInstallIcon", &AdmobNativeOld::AppInstallIcon)
     .field("AppInstallHeadLineText", &AdmobNativeOld::AppInstallHeadLineText)
     .field("AppInstallCallToAction", &AdmobNativeOld::AppInstallCallToAction)
     .field("AppInstallStore", &AdmobNativeOld::AppInstallStore)
     .field("ContentParentGameObject", &AdmobNativeOld::ContentParentGameObject)
     .field("ContentAdAdchoicesLogo", &AdmobNativeOld::ContentAdAdchoicesLogo)
     .field("ContentAdIcon", &AdmobNativeOld::ContentAdIcon)
     .field("ContentAdHeadingText", &AdmobNativeOld::ContentAdHeadingText)
     .field("ContentAdAdvertiserText", &AdmobNativeOld::ContentAdAdvertiserText)
     .field("ContentAdCalltoActionText", &AdmobNativeOld::ContentAdCalltoActionText)
     .field("ContentAdBodyText", &AdmobNativeOld::ContentAdBodyText)
     .op("Request", &AdmobNativeOld::Request);
}

// Hides both panel objects first, so both must be assigned whichever kind is requested, then sends
// the one automatic request.
void AdmobNativeOld::Start() {
    ContentParentGameObject->SetActive(false);
    AppInstallParentGameObject->SetActive(false);
    Request();
}

// Same sequence as the 2D panel: choose the kind, add the listeners, start the load. The listeners
// do their work inline, storing the ad and raising the flag for the next Update.
void AdmobNativeOld::Request() {
    // With other kinds ruled out before a loader is created, the else branch below can only mean
    // AppInstall.
    if (NativeType != engine::NativeAdType::Content && NativeType != engine::NativeAdType::AppInstall) return;
    engine::NativeAdLoader& loader = requests_.create(world(), AdUnitID);
    if (NativeType == engine::NativeAdType::Content) {
        loader.forContentAd();
        // The listener captures this, so it writes straight into the panel's fields and must not
        // run once the panel is gone.
        loader.onContentAdLoaded.AddListener(*this, "onContentAdLoaded",
                                             [this](const std::shared_ptr<engine::NativeAd>& ad) {
            log().info("Content ad loaded.");
            contentAdLoaded = true;
            contentAd = ad;
        });
    } else {
        loader.forAppInstallAd();
        loader.onAppInstallAdLoaded.AddListener(*this, "onAppInstallAdLoaded",
                                                [this](const std::shared_ptr<engine::NativeAd>& ad) {
            log().info("App install ad loaded.");
            appInstallAd = ad;
            appInstallAdLoaded = true;
        });
    }
    loader.onAdFailedToLoad.AddListener(*this, "onAdFailedToLoad", [this](const std::string& message) {
        log().info("Native ad failed to load: " + message);
        appInstallAdLoaded = false;
    });
    // Comes after all listeners are attached, so neither a loaded ad nor a failure can arrive
    // unheard.
    loader.loadAd();
}

// Each flag is checked on its own, the app-install one first, so two ads waiting together are both
// filled in this frame.
void AdmobNativeOld::Update() {
    if (appInstallAdLoaded) showAppInstallAd();
    if (contentAdLoaded) showContentAd();
}

// Fills the elements, registers their objects and only then reveals the panel. It relies on
// appInstallAd being set, which the load listener does together with the flag.
void AdmobNativeOld::showAppInstallAd() {
    appInstallAdLoaded = false;
    engine::NativeAd& ad = *appInstallAd;

    showOnRenderer(*AppInstallIcon, ad.icon());
    showOnRenderer(*AppInstallAdchoicesLogo, ad.adChoicesLogo());
    // Both lists are tested before front() because front() on an empty vector is undefined. With
    // three renderers and two pictures, only the first renderer gets the first picture.
    if (!AppInstallMainImage.empty() && !ad.images().empty()) showOnRenderer(*AppInstallMainImage.front(), &ad.images().front());

    ad.registerObject("icon", AppInstallIcon->gameObject());
    ad.registerObject("adChoicesLogo", AppInstallAdchoicesLogo->gameObject());
    // Registers every renderer in the list, although only the first was given a picture.
    ad.registerObjects("images", objectsOf(AppInstallMainImage));

    // A headline of 26 plain letters shows its first 25, with no mark of the cut.
    AppInstallHeadLineText->text = limitText(ad.headline(), kAppInstallHeadlineLimit);
    AppInstallStore->text = ad.store();
    AppInstallCallToAction->text = ad.callToAction();

    ad.registerObject("headline", AppInstallHeadLineText->gameObject());
    ad.registerObject("store", AppInstallStore->gameObject());
    ad.registerObject("callToAction", AppInstallCallToAction->gameObject());
    AppInstallParentGameObject->SetActive(true);
}

// Works on the ad's logo, AdChoices picture and texts. The ad's images are only counted in the
// log, not drawn.
void AdmobNativeOld::showContentAd() {
    contentAdLoaded = false;
    engine::NativeAd& ad = *contentAd;

    log().info(std::to_string(ad.images().size()));
    showOnRenderer(*ContentAdIcon, ad.logo());
    showOnRenderer(*ContentAdAdchoicesLogo, ad.adChoicesLogo());
    ContentAdCalltoActionText->text = ad.callToAction();
    // The body limit is lower than the headline's: from 40 plain letters each, the body shows 25
    // and the headline 30.
    ContentAdBodyText->text = limitText(ad.body(), kContentBodyLimit);
    ContentAdHeadingText->text = limitText(ad.headline(), kContentHeadlineLimit);
    ContentAdAdvertiserText->text = limitText(ad.advertiser(), kContentAdvertiserLimit);

    ad.registerObject("logo", ContentAdIcon->gameObject());
    ad.registerObject("headline", ContentAdHeadingText->gameObject());
    ContentParentGameObject->SetActive(true);
}

}  // namespace ads
