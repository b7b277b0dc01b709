// ads/mediation/admob_native_test.h
// A bare registration harness: asks for a content ad and an app-install ad from the maker's
// own native unit and registers seven scene objects with the app-install ad, showing
// nothing. For checking that an ad counts its registered views.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/mediation/native_ad_requests.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/reflect/reflect.h"
#include "engine/services/native_ad.h"

namespace ads {

// Usage contract:
// - Cubes 0 to 6 stand for body, price, call to action, headline, icon, store and
//   ad-choices logo, in that order. With fewer than seven the ones present are registered
//   and one error line says how many are missing.
// - A loaded content ad is kept and never shown.
class AdmobNativeTest final : public engine::Component {
public:
    std::string AdUnitID;   // the maker's own native unit (setting "makerNativeAd"/"unit"), set on creation
    std::vector<engine::Ref<engine::SceneObject>> Cubes;

    std::shared_ptr<engine::NativeAd> appInstallAd;
    std::shared_ptr<engine::NativeAd> contentAd;
    bool appInstallAdLoaded = false;
    bool contentAdLoaded = false;

    static constexpr std::size_t kCubes = 7;

    void Request();
    static void reflect(engine::Reflect<AdmobNativeTest>& r);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void registerCubes();

    NativeAdRequests requests_;
};

}  // namespace ads
