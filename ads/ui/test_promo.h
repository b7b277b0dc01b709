// ads/ui/test_promo.h
// Buttons of the SDK test screen that drive the cross-promotion panel directly, without
// the ad manager's show sequences.
#pragma once

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace ads {

// Each operation acts on the first active CrossPromo found in the loaded scenes (the ad
// manager's own panel included) and does nothing when there is none.
class TestPromo final : public engine::Component {
public:
    void btnMorvaShowAds();
    void btnMorvaRequestAds();

    static void reflect(engine::Reflect<TestPromo>& r);
};

}  // namespace ads
