// ads/mediation/admob_native_old.h
// A native ad panel built from 3D scene objects: pictures go on the objects' renderers,
// texts into their text elements. Asks for an app-install or a content ad on its first
// frame and fills the panel in the frame after the ad arrives.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/mediation/native_ad_requests.h"
#include "engine/core/component.h"
#include "engine/core/mesh_filter.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/reflect.h"
#include "engine/services/ad_types.h"
#include "engine/services/native_ad.h"
#include "engine/ui/text.h"

namespace ads {

// Usage contract:
// - Texts are cut without "..." appended; a picture is shown as its renderer's texture.
// - A failed load clears only the app-install flag; the panel's object stays active.
// - The engine has no 3D text mesh: the text objects carry Text elements.
class AdmobNativeOld final : public engine::Component {
public:
    AdmobNativeOld();

    std::string AdUnitID;   // default: the service's test unit for native ads; used as entered
    engine::NativeAdType NativeType = engine::NativeAdType::CustomTemplate;

    engine::Ref<engine::SceneObject> AppInstallParentGameObject;
    engine::Ref<engine::MeshRenderer> AppInstallAdchoicesLogo;
    std::vector<engine::Ref<engine::MeshRenderer>> AppInstallMainImage;   // only the first is filled
    engine::Ref<engine::MeshRenderer> AppInstallIcon;
    engine::Ref<engine::Text> AppInstallHeadLineText;
    engine::Ref<engine::Text> AppInstallCallToAction;
    engine::Ref<engine::Text> AppInstallStore;

    engine::Ref<engine::SceneObject> ContentParentGameObject;
    engine::Ref<engine::MeshRenderer> ContentAdAdchoicesLogo;
    engine::Ref<engine::MeshRenderer> ContentAdIcon;   // shows the advertiser's logo
    engine::Ref<engine::Text> ContentAdHeadingText;
    engine::Ref<engine::Text> ContentAdAdvertiserText;
    engine::Ref<engine::Text> ContentAdCalltoActionText;
    engine::Ref<engine::Text> ContentAdBodyText;

    std::shared_ptr<engine::NativeAd> appInstallAd;
    std::shared_ptr<engine::NativeAd> contentAd;
    bool appInstallAdLoaded = false;
    bool contentAdLoaded = false;

    // Text limits in UTF-16 units, cut with nothing appended.
    static constexpr std::size_t kAppInstallHeadlineLimit = 25;
    static constexpr std::size_t kContentBodyLimit = 25;
    static constexpr std::size_t kContentHeadlineLimit = 30;
    static constexpr std::size_t kContentAdvertiserLimit = 25;

    void Request();
    static void reflect(engine::Reflect<AdmobNativeOld>& r);

protected:
    void Start() override;
    void Update() override;

private:
    void showAppInstallAd();
    void showContentAd();

    NativeAdRequests requests_;
};

}  // namespace ads
