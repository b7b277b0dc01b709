// ads/mediation/banner_size.h
// The banner sizes the ad manager can ask for, each the display-ad service's predefined
// size of the same name. Values are fixed: scenes store them.
#pragma once

#include <optional>

#include "engine/services/ad_types.h"

namespace ads {

enum class BannerSize { Banner = 0, MediumRectangle = 1, IABBanner = 2, Leaderboard = 3, SmartBanner = 4 };

// The service's size; none for a value outside the list.
std::optional<engine::AdSize> bannerAdSize(BannerSize size);

}  // namespace ads
