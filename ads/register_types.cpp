// ads/register_types.cpp
#include "ads/register_types.h"

#include "ads/mediation/register_types.h"
#include "ads/promo/register_types.h"
#include "ads/ui/register_types.h"

namespace ads {

// Runs the promotion, mediation and UI registrations in turn, so one call covers the ad layer.
void registerAdsTypes() {
    registerPromoTypes();
    registerMediationTypes();
    registerAdsUiTypes();
}

}  // namespace ads
