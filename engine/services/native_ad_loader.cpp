// engine/services/native_ad_loader.cpp
#include "engine/services/native_ad_loader.h"

#include <algorithm>

#include "engine/core/settings.h"
#include "engine/log/log.h"
#include "engine/services/native_ad.h"

namespace engine {

// Collects the wanted ad kinds, asks the link for a load, and turns the answer into one event: an
// ad of the first kind asked for, or a failure. The chained calls go through one helper that keeps
// the kinds in order and drops repeats, so they must come before the load. Deferred callbacks hold
// a weak pointer, so a loader dropped before the answer reports nothing.
NativeAdLoader& NativeAdLoader::want(NativeAdType type) {
    if (std::find(types_.begin(), types_.end(), type) == types_.end()) types_.push_back(type);
    return *this;
}

NativeAdLoader& NativeAdLoader::forAppInstallAd() { return want(NativeAdType::AppInstall); }
NativeAdLoader& NativeAdLoader::forContentAd() { return want(NativeAdType::Content); }
NativeAdLoader& NativeAdLoader::forCustomTemplateAd(std::string templateId) {
    templateId_ = std::move(templateId);
    return want(NativeAdType::CustomTemplate);
}

void NativeAdLoader::loadAd() {
    auto self = weak_from_this();
    if (types_.empty()) {
        link_.trace("ad-request", "no-ad-kind");
        link_.after(0, [self] {
            if (auto me = self.lock()) me->fail("no native ad kind was asked for");
        });
        return;
    }
    // The kind and template id are copied into the callback, so asking for further kinds while
    // this load is pending does not change the ad it delivers.
    const NativeAdType type = types_.front();
    const std::string templateId = type == NativeAdType::CustomTemplate ? templateId_ : std::string();
    link_.trace("ad-request", "requested", {{"type", nativeAdTypeName(type)}});
    link_.afterLoad([self, type, templateId](bool filled, const std::string& error) {
        auto me = self.lock();
        if (!me) return;
        if (filled) me->deliver(type, templateId);
        else me->fail(error);
    });
}

void NativeAdLoader::fail(const std::string& message) {
    link_.deliverFailure(onAdFailedToLoad, message);
}

void NativeAdLoader::deliver(NativeAdType type, const std::string& templateId) {
    World* world = link_.world();
    if (!world) return;
    std::string problem;
    // The manifest is read anew for each delivery, so a broken entry fails the load even when the
    // link reported it filled.
    auto content = readNativeAdContent(world->service<Settings>().contentDir, type, problem);
    if (!content) {
        log().error("native ad assets: " + problem);
        fail("native ad assets: " + problem);
        return;
    }
    auto ad = std::make_shared<NativeAd>(link_, type, templateId, std::move(*content));
    link_.trace("ad-event", "loaded", {{"type", nativeAdTypeName(type)}});
    switch (type) {
        case NativeAdType::AppInstall: onAppInstallAdLoaded.Invoke(ad); break;
        case NativeAdType::Content: onContentAdLoaded.Invoke(ad); break;
        case NativeAdType::CustomTemplate: onCustomTemplateAdLoaded.Invoke(ad); break;
    }
}

}  // namespace engine
