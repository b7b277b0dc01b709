// engine/services/native_ad_content.h
// What a stand-in native ad shows, read from content/ads/native.json and the pictures it
// names: texts and single pictures by asset name, the list of images, a star rating.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/services/ad_types.h"

namespace engine {

struct NativeAdContent {
    std::map<std::string, std::string, std::less<>> texts;      // "headline", "body", ...
    std::map<std::string, AdTexture, std::less<>> pictures;     // "icon", "logo", "adChoicesLogo", ...
    std::vector<AdTexture> images;
    double starRating = 0;
};

// The manifest, relative to the content folder.
inline constexpr const char* kNativeAdManifest = "ads/native.json";

// The entry of `type` ("appInstall", "content" or "customTemplate") with its pictures
// loaded. App-install and content entries take only their ad kind's text and picture
// names; custom-template entries take any names. Picture paths are relative to the content
// folder and must stay inside it. Any mistake gives an empty result and an error that
// names the file and the JSON pointer.
std::optional<NativeAdContent> readNativeAdContent(const std::string& contentDir, NativeAdType type,
                                                   std::string& error);

}  // namespace engine
