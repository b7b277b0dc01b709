// ads/ui/test_promo.cpp
#include "ads/ui/test_promo.h"

#include "ads/promo/cross_promo.h"
#include "engine/core/world.h"

namespace ads {

// Publishes two parameterless test buttons as named operations. Each press looks up the CrossPromo
// through the world again instead of keeping a pointer, so a panel created or destroyed between
// presses is handled.
void TestPromo::reflect(engine::Reflect<TestPromo>& r) {
    r.op("btnMorvaShowAds", &TestPromo::btnMorvaShowAds).op("btnMorvaRequestAds", &TestPromo::btnMorvaRequestAds);
}

void TestPromo::btnMorvaShowAds() {
    if (auto* promo = world().FindObjectOfType<CrossPromo>()) promo->showMorvaAds();
}

void TestPromo::btnMorvaRequestAds() {
    if (auto* promo = world().FindObjectOfType<CrossPromo>()) promo->requestMorvaAds();
}

}  // namespace ads
