// ads/mediation/native_ad_requests.cpp
#include "ads/mediation/native_ad_requests.h"

#include <algorithm>

#include "engine/services/display_ads.h"

namespace ads {

// Holds each native ad loader beside a shared flag that its four outcome events set, so finished
// loaders can be dropped at the next create and the rest counted as pending.
engine::NativeAdLoader& NativeAdRequests::create(engine::World& world, const std::string& unit) {
    std::erase_if(loaders_, [](const Entry& e) { return *e.reported; });
    Entry e{world.service<engine::DisplayAds>().createNativeLoader(unit), std::make_shared<bool>(false)};
    // The flag is held weakly, so an event that outlives its entry does nothing.
    auto done = [flag = std::weak_ptr<bool>(e.reported)] {
        if (auto f = flag.lock()) *f = true;
    };
    e.loader->onAppInstallAdLoaded.AddListener([done](const std::shared_ptr<engine::NativeAd>&) { done(); });
    e.loader->onContentAdLoaded.AddListener([done](const std::shared_ptr<engine::NativeAd>&) { done(); });
    e.loader->onCustomTemplateAdLoaded.AddListener([done](const std::shared_ptr<engine::NativeAd>&) { done(); });
    e.loader->onAdFailedToLoad.AddListener([done](const std::string&) { done(); });
    loaders_.push_back(std::move(e));
    // Stays valid when the list grows, because the loader lives outside the vector.
    return *loaders_.back().loader;
}

std::size_t NativeAdRequests::pending() const {
    return static_cast<std::size_t>(std::count_if(loaders_.begin(), loaders_.end(), [](const Entry& e) { return !*e.reported; }));
}

}  // namespace ads
