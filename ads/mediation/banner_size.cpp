// ads/mediation/banner_size.cpp
#include "ads/mediation/banner_size.h"

namespace ads {

// Maps a banner size to the service's predefined one; a value outside the enumeration, such as 7,
// matches no case and gives nullopt, so callers must test the result.
std::optional<engine::AdSize> bannerAdSize(BannerSize size) {
    switch (size) {
        case BannerSize::Banner: return engine::AdSize::banner();
        case BannerSize::MediumRectangle: return engine::AdSize::mediumRectangle();
        case BannerSize::IABBanner: return engine::AdSize::iabBanner();
        case BannerSize::Leaderboard: return engine::AdSize::leaderboard();
        case BannerSize::SmartBanner: return engine::AdSize::smartBanner();
    }
    return std::nullopt;
}

}  // namespace ads
