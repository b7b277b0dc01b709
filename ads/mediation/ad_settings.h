// ads/mediation/ad_settings.h
// The ad layer's values fixed for a build (test ad units, the maker's own native unit and
// templates, store hosts), read from the app's settings: content/build.json, "settings".
#pragma once

#include <string>
#include <string_view>

#include "engine/core/world.h"
#include "engine/services/ad_types.h"

namespace ads {

// settings[group][key] as text. A missing key or one of another type gives "" and one
// error line that names the key, so a build without the value says what to add.
std::string groupSetting(engine::World& world, std::string_view group, std::string_view key);
// The same for a whole number; 0 when missing or not an integer.
long long groupIntSetting(engine::World& world, std::string_view group, std::string_view key);

// The display-ad service's public test unit of one kind ("adTestUnits", by adKindName),
// used instead of the real unit in development builds.
std::string testUnitId(engine::World& world, engine::AdKind kind);

// The maker's own native ad unit, application id and the two custom templates the panels
// can show ("makerNativeAd": "unit", "appId", "template1", "template2").
struct MakerNativeAd {
    std::string unit;
    std::string appId;
    int template1 = 0;
    int template2 = 0;

    static MakerNativeAd read(engine::World& world);
};

}  // namespace ads
