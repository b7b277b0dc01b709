// ads/promo/register_types.cpp
#include "ads/promo/register_types.h"

#include "ads/promo/cross_promo.h"
#include "ads/promo/morva_server_ads.h"
#include "ads/promo/promo_icon2.h"

namespace ads {

// Asks the engine for the type of each promotion component, which registers it for scenes.
void registerPromoTypes() {
    engine::typeOf<CrossPromo>();
    engine::typeOf<PromoIcon2>();
    engine::typeOf<MorvaServerAds>();
}

}  // namespace ads
