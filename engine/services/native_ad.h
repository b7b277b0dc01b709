// engine/services/native_ad.h
// A loaded native ad: an app-install, content or custom-template ad with its texts and
// pictures, the scene objects the game registered to show them, and its clicks and
// impressions.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/ref.h"
#include "engine/services/ad_link.h"
#include "engine/services/ad_types.h"
#include "engine/services/native_ad_content.h"

namespace engine {

class SceneObject;

// Usage contract:
// - Text getters give "" and picture getters null for what this ad does not have.
// - Asset names: app-install ads have icon, adChoicesLogo, images, headline, body,
//   price, store, callToAction, starRating; content ads have images, logo,
//   adChoicesLogo, headline, body, advertiser, callToAction; custom-template ads have
//   the names in assetNames(). Registering or clicking another name is refused (false).
// - Registered objects are held by reference: a destroyed one drops out of the list.
class NativeAd {
public:
    NativeAd(AdLink link, NativeAdType type, std::string templateId, NativeAdContent content);

    NativeAdType type() const { return type_; }
    const std::string& unit() const { return link_.unit(); }
    // Custom-template ads: the template that was asked for; "" for the other kinds.
    const std::string& templateId() const { return templateId_; }

    const std::string& text(std::string_view asset) const;
    const AdTexture* picture(std::string_view asset) const;
    const std::string& headline() const { return text("headline"); }
    const std::string& body() const { return text("body"); }
    const std::string& callToAction() const { return text("callToAction"); }
    const std::string& advertiser() const { return text("advertiser"); }
    const std::string& store() const { return text("store"); }
    const std::string& price() const { return text("price"); }
    double starRating() const { return content_.starRating; }
    const AdTexture* icon() const { return picture("icon"); }
    const AdTexture* logo() const { return picture("logo"); }
    const AdTexture* adChoicesLogo() const { return picture("adChoicesLogo"); }
    const std::vector<AdTexture>& images() const { return content_.images; }
    // Custom-template ads: the names of their texts and pictures.
    std::vector<std::string> assetNames() const;

    bool registerObject(std::string_view asset, SceneObject& object);
    bool registerObjects(std::string_view asset, const std::vector<SceneObject*>& objects);
    std::vector<SceneObject*> registeredObjects(std::string_view asset) const;

    void recordImpression();
    bool performClick(std::string_view asset);
    int impressions() const { return impressions_; }
    const std::vector<std::string>& clicks() const { return clicks_; }

private:
    bool hasAsset(std::string_view asset) const;

    AdLink link_;
    NativeAdType type_;
    std::string templateId_;
    NativeAdContent content_;
    std::map<std::string, std::vector<Ref<SceneObject>>, std::less<>> registered_;
    int impressions_ = 0;
    std::vector<std::string> clicks_;
};

}  // namespace engine
