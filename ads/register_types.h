// ads/register_types.h
// Every component type of the ad layer, registered for scenes.
#pragma once

namespace ads {
void registerAdsTypes();
}
