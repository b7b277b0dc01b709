// ads/ui/register_types.h
// The SDK test screens' components, registered for scenes.
#pragma once

namespace ads {
void registerAdsUiTypes();
}
