// ads/mediation/ad_mob_native_advance.h
// A panel for a custom-template native ad from the maker's own unit: shows the ad's main
// picture in one raw image when the ad is one of the two templates the panel knows, and
// reports a click on it.
#pragma once

#include <memory>
#include <string>

#include "ads/mediation/native_ad_requests.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/reflect/reflect.h"
#include "engine/services/native_ad.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/texture.h"

namespace ads {

// Usage contract:
// - The unit and template ids and the application id are fixed for the build (setting
//   "makerNativeAd"); they are read when the panel is created. TemplateId, the template
//   asked for, is the decimal text of NATIVE_AD_TEMPLATE_2.
// - The first frame initialises the display-ad service with the application id, then
//   requests the ad.
// - An ad of neither known template leaves imgMain unchanged.
// - AdClicked before an ad has loaded does nothing.
class AdMobNativeAdvance final : public engine::Component {
public:
    std::string AdUnitId;
    std::string TemplateId;
    int NATIVE_AD_TEMPLATE_1 = 0;
    int NATIVE_AD_TEMPLATE_2 = 0;

    bool adLoaded = false;
    std::shared_ptr<engine::NativeAd> customNativeTemplateAd;
    std::shared_ptr<const engine::Texture> mainImageTexture;
    std::string headline;   // read from the ad; no element shows it
    engine::Ref<engine::RawImage> imgMain;

    // For a button over the picture: a click on "MainImage", then an impression.
    void AdClicked();
    static void reflect(engine::Reflect<AdMobNativeAdvance>& r);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    std::string appId_;
    NativeAdRequests requests_;
};

}  // namespace ads
