// ads/mediation/admob_native.h
// A 2D screen panel for one native ad, an app-install or a content ad: it asks the
// display-ad service for the ad on its first frame, then copies the ad's pictures and texts
// into the scene's elements, registers them with the ad and reveals the panel.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/mediation/native_ad_requests.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/reflect.h"
#include "engine/services/ad_types.h"
#include "engine/services/native_ad.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "engine/ui/texture.h"

namespace ads {

// Usage contract:
// - The load handlers only store the ad and raise its flag; the next frame fills, registers
//   and reveals in one step, the app-install panel before the content panel.
// - A failed load hides this panel's own object for good: reactivating it requests nothing.
// - Image slots take the ad's pictures by index; a slot with no picture keeps what it showed.
class AdmobNative final : public engine::Component {
public:
    AdmobNative();

    std::string AdUnitID;   // default: the service's test unit for native ads; used as entered
    engine::NativeAdType NativeType = engine::NativeAdType::CustomTemplate;   // custom template requests nothing

    engine::Ref<engine::SceneObject> AppInstallParentGameObject;
    engine::Ref<engine::RawImage> AppInstallAdchoicesLogo;
    std::vector<engine::Ref<engine::SceneObject>> appInstallImages;   // each with an Image
    engine::Ref<engine::RawImage> AppInstallIcon;
    engine::Ref<engine::Text> AppInstallHeadLineText;
    engine::Ref<engine::Text> AppInstallBodyText;
    engine::Ref<engine::Text> AppInstallPrice;
    engine::Ref<engine::Text> AppInstallCallToAction;
    engine::Ref<engine::Text> AppInstallStore;

    engine::Ref<engine::SceneObject> ContentParentGameObject;
    engine::Ref<engine::RawImage> ContentAdAdchoicesLogo;
    std::vector<engine::Ref<engine::SceneObject>> contentAdImages;   // each with an Image
    engine::Ref<engine::Text> ContentAdHeadingText;
    engine::Ref<engine::Text> ContentAdAdvertiserText;
    engine::Ref<engine::Text> ContentAdBodyText;
    engine::Ref<engine::Text> ContentAdCalltoActionText;

    std::shared_ptr<engine::NativeAd> appInstallAd;
    std::shared_ptr<engine::NativeAd> contentAd;
    bool appInstallAdLoaded = false;
    bool contentAdLoaded = false;

    // Text limits in UTF-16 units; a longer text is cut and "..." appended.
    static constexpr std::size_t kHeadlineLimit = 25;
    static constexpr std::size_t kBodyLimit = 90;
    static constexpr std::size_t kAdvertiserLimit = 15;

    void Request();
    static void reflect(engine::Reflect<AdmobNative>& r);

protected:
    void Start() override;
    void Update() override;

private:
    void HandleAppInstallAdLoaded(const std::shared_ptr<engine::NativeAd>& ad);
    void HandleContentAdLoaded(const std::shared_ptr<engine::NativeAd>& ad);
    void HandleNativeAdFailedToLoad(const std::string& message);
    void showAppInstallAd();
    void showContentAd();
    static void fillImages(const std::vector<engine::Ref<engine::SceneObject>>& slots,
                           const std::vector<std::shared_ptr<const engine::Texture>>& textures, std::string_view label);

    NativeAdRequests requests_;
};

}  // namespace ads
