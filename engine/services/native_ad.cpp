// engine/services/native_ad.cpp
#include "engine/services/native_ad.h"

#include <algorithm>
#include <array>

#include "engine/core/scene_object.h"

namespace engine {
namespace {

// Answers lookups on a loaded native ad and keeps what the game adds to it: registered scene
// objects, clicks and impressions. Registering and clicking both pass through hasAsset() first,
// which tests the name against these fixed lists, or against the ad's own content for custom
// templates. The getters skip that test and simply fall back when a name is absent.
constexpr std::array<std::string_view, 9> kAppInstallAssets = {
    "icon", "adChoicesLogo", "images", "headline", "body", "price", "store", "callToAction", "starRating"};
constexpr std::array<std::string_view, 7> kContentAssets = {"images",     "logo",       "adChoicesLogo", "headline",
                                                            "body",       "advertiser", "callToAction"};

// text() returns a reference, so its fallback needs an object that outlives the call.
const std::string kNoText;

}  // namespace

NativeAd::NativeAd(AdLink link, NativeAdType type, std::string templateId, NativeAdContent content)
    : link_(std::move(link)), type_(type), templateId_(std::move(templateId)), content_(std::move(content)) {}

const std::string& NativeAd::text(std::string_view asset) const {
    auto it = content_.texts.find(asset);
    return it == content_.texts.end() ? kNoText : it->second;
}

const AdTexture* NativeAd::picture(std::string_view asset) const {
    auto it = content_.pictures.find(asset);
    return it == content_.pictures.end() ? nullptr : &it->second;
}

// Texts come first, then pictures; a name present in both maps is listed twice. The separate
// images list is not included.
std::vector<std::string> NativeAd::assetNames() const {
    std::vector<std::string> names;
    for (auto& [name, _] : content_.texts) names.push_back(name);
    for (auto& [name, _] : content_.pictures) names.push_back(name);
    return names;
}

// For the two fixed kinds the name only has to belong to the kind, not be present in this ad: a
// content ad without a logo picture still accepts "logo".
bool NativeAd::hasAsset(std::string_view asset) const {
    switch (type_) {
        case NativeAdType::AppInstall:
            return std::find(kAppInstallAssets.begin(), kAppInstallAssets.end(), asset) != kAppInstallAssets.end();
        case NativeAdType::Content:
            return std::find(kContentAssets.begin(), kContentAssets.end(), asset) != kContentAssets.end();
        case NativeAdType::CustomTemplate:
            return content_.texts.contains(asset) || content_.pictures.contains(asset);
    }
    return false;
}

bool NativeAd::registerObject(std::string_view asset, SceneObject& object) {
    return registerObjects(asset, {&object});
}

// Replaces whatever was registered under the asset. Null pointers are skipped, so {a, null, b}
// stores two references, and an empty list clears the registration yet still returns true.
bool NativeAd::registerObjects(std::string_view asset, const std::vector<SceneObject*>& objects) {
    if (!hasAsset(asset)) return false;
    auto& list = registered_[std::string(asset)];
    list.clear();
    for (SceneObject* o : objects)
        if (o) list.emplace_back(o);
    return true;
}

std::vector<SceneObject*> NativeAd::registeredObjects(std::string_view asset) const {
    std::vector<SceneObject*> out;
    if (auto it = registered_.find(asset); it != registered_.end())
        for (const auto& ref : it->second)
            if (SceneObject* o = ref.get()) out.push_back(o);
    return out;
}

void NativeAd::recordImpression() {
    ++impressions_;
    link_.trace("ad-event", "impression", {{"type", nativeAdTypeName(type_)}});
}

bool NativeAd::performClick(std::string_view asset) {
    if (!hasAsset(asset)) return false;
    clicks_.emplace_back(asset);
    link_.trace("ad-event", "click", {{"type", nativeAdTypeName(type_)}, {"asset", asset}});
    return true;
}

}  // namespace engine
