// ads/register_types.cpp
#include "ads/register_types.h"

namespace ads {

void registerAdsTypes() {
    // Each subsystem's types are added here as it lands.
}

}  // namespace ads
