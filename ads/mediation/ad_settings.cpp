// ads/mediation/ad_settings.cpp
#include "ads/mediation/ad_settings.h"

#include <limits>

#include "engine/core/settings.h"
#include "engine/log/log.h"
#include "engine/reflect/json_input.h"

namespace ads {
namespace {

// Reads the build's fixed ad values from the settings JSON, two levels deep by group and key. Both
// typed readers go through lookup(), which returns null for an absent value, and turn a missing or
// mistyped one into an error line and an empty or zero result, so callers carry on. Nothing is
// cached: each call sees the settings as they are at that moment.
const nlohmann::json* lookup(engine::World& world, std::string_view group, std::string_view key) {
    const nlohmann::json& values = world.service<engine::Settings>().values;
    auto g = values.find(std::string(group));
    // A group that is not an object counts as missing.
    if (g == values.end() || !g->is_object()) return nullptr;
    auto k = g->find(std::string(key));
    // Points into the settings themselves, so use it before they change.
    return k == g->end() ? nullptr : &*k;
}

std::string name(std::string_view group, std::string_view key) {
    return "setting \"" + std::string(group) + "\"/\"" + std::string(key) + "\"";
}

}  // namespace

std::string groupSetting(engine::World& world, std::string_view group, std::string_view key) {
    const nlohmann::json* v = lookup(world, group, key);
    if (v && v->is_string()) return v->get<std::string>();
    engine::log().error(name(group, key) + (v ? " should be a string, got " + engine::shortJson(*v) : " is not set") +
                        "; add it to the \"settings\" of content/build.json");
    return "";
}

long long groupIntSetting(engine::World& world, std::string_view group, std::string_view key) {
    const nlohmann::json* v = lookup(world, group, key);
    // A fraction such as 5.0 or a quoted "5" is refused, not converted.
    if (v && v->is_number_integer()) return v->get<long long>();
    engine::log().error(name(group, key) + (v ? " should be a whole number, got " + engine::shortJson(*v) : " is not set") +
                        "; add it to the \"settings\" of content/build.json");
    return 0;
}

std::string testUnitId(engine::World& world, engine::AdKind kind) {
    return groupSetting(world, "adTestUnits", engine::adKindName(kind));
}

MakerNativeAd MakerNativeAd::read(engine::World& world) {
    auto int32 = [&](std::string_view key) {
        const long long v = groupIntSetting(world, "makerNativeAd", key);
        // Checked before narrowing: 2147483648 is one above the maximum and would not survive the
        // cast. A missing key arrives as 0, which passes, so it is not reported twice.
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
            engine::log().error(name("makerNativeAd", key) + " is outside the 32-bit range, got " + std::to_string(v));
            return 0;
        }
        return static_cast<int>(v);
    };
    MakerNativeAd m;
    m.unit = groupSetting(world, "makerNativeAd", "unit");
    m.appId = groupSetting(world, "makerNativeAd", "appId");
    m.template1 = int32("template1");
    m.template2 = int32("template2");
    return m;
}

}  // namespace ads
