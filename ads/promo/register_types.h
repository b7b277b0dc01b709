// ads/promo/register_types.h
// The promotion subsystem's component types, registered for scenes.
#pragma once

namespace ads {
void registerPromoTypes();
}
