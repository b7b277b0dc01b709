// engine/services/native_ad_loader.h
// Builds native ad requests for one unit: which kinds are wanted (app install, content,
// a custom template), then load; the ad arrives through the event of its kind.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/reflect/action_list.h"
#include "engine/services/ad_link.h"
#include "engine/services/ad_types.h"

namespace engine {

class NativeAd;

// Usage contract:
// - Each load delivers one ad, of the first kind asked for, after the "native" loadSeconds;
//   or onAdFailedToLoad with the configured message, or with "native ad assets: ..." when
//   content/ads/native.json or a picture it names is unusable (also logged as an error).
// - A load with no kind asked for fails in the next frame.
class NativeAdLoader : public std::enable_shared_from_this<NativeAdLoader> {
public:
    Event<std::shared_ptr<NativeAd>> onAppInstallAdLoaded;
    Event<std::shared_ptr<NativeAd>> onContentAdLoaded;
    Event<std::shared_ptr<NativeAd>> onCustomTemplateAdLoaded;
    Event<const std::string&> onAdFailedToLoad;

    NativeAdLoader& forAppInstallAd();
    NativeAdLoader& forContentAd();
    NativeAdLoader& forCustomTemplateAd(std::string templateId);
    void loadAd();

    const std::string& unit() const { return link_.unit(); }
    const std::vector<NativeAdType>& types() const { return types_; }

private:
    friend class DisplayAds;
    explicit NativeAdLoader(AdLink link) : link_(std::move(link)) {}
    NativeAdLoader& want(NativeAdType type);
    void fail(const std::string& message);
    void deliver(NativeAdType type, const std::string& templateId);

    AdLink link_;
    std::vector<NativeAdType> types_;
    std::string templateId_;
};

}  // namespace engine
