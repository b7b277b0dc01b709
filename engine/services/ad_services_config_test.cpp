// engine/services/ad_services_config_test.cpp
// The --services settings: defaults, a full document, merged placements, and the error
// for each kind of mistake.
#include "engine/services/ad_services_config.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/world.h"
#include "engine/services/display_ads.h"
#include "engine/services/video_ads.h"

namespace engine {
namespace {

// Checks the settings from text to services: defaults, values read, refused documents, files and
// the final hand-over. Tests of accepted input mostly go through this helper, which records a
// failure with the parser's message and then carries on with default settings. Tests of refused
// input call parse or load directly and compare the error text, in full where the wording is set
// by the settings code and by its start elsewhere.
AdServicesConfig parseOk(const std::string& json) {
    std::string error;
    auto config = AdServicesConfig::parse(json, error);
    EXPECT_TRUE(config.has_value()) << error;
    return config.value_or(AdServicesConfig{});
}

TEST(AdServicesConfig, EmptyDocumentGivesTheDefaults) {
    const AdServicesConfig c = parseOk("{}");
    // Going through fillFor for each kind also exercises every case of its switch, not just the
    // defaults of the fields.
    for (AdKind kind : {AdKind::Banner, AdKind::Interstitial, AdKind::Rewarded, AdKind::NativeExpress, AdKind::Native}) {
        EXPECT_TRUE(c.display.fillFor(kind).fill) << adKindName(kind);
        EXPECT_EQ(c.display.fillFor(kind).loadSeconds, 1) << adKindName(kind);
        EXPECT_EQ(c.display.fillFor(kind).error, "No fill") << adKindName(kind);
    }
    EXPECT_EQ(c.display.showSeconds, 2);
    EXPECT_TRUE(c.video.supported);
    EXPECT_EQ(c.video.readySeconds, 1);
    EXPECT_EQ(c.video.placements, (decltype(c.video.placements){{"video", true}, {"rewardedVideo", true}}));
    EXPECT_EQ(c.video.result, ShowResult::Finished);
    EXPECT_EQ(c.video.showSeconds, 2);
}

TEST(AdServicesConfig, EveryKeyIsRead) {
    // Most values differ from their defaults, so a key that was skipped would show up. Some kinds
    // leave keys out on purpose: "interstitial" gives just a time, and its `fill` must still be
    // true below.
    const AdServicesConfig c = parseOk(R"({
        "display": {
            "banner":        { "fill": false, "loadSeconds": 0.5, "error": "Network error" },
            "interstitial":  { "loadSeconds": 3 },
            "rewarded":      { "fill": false },
            "nativeExpress": { "error": "Timeout" },
            "native":        { "loadSeconds": 0 },
            "showSeconds": 4,
            "reward": { "type": "gems", "amount": 2.5 } },
        "video": { "supported": false, "readySeconds": 7,
                   "placements": { "video": false, "bonus": true },
                   "result": "skipped", "showSeconds": 9 } })");
    EXPECT_FALSE(c.display.banner.fill);
    EXPECT_EQ(c.display.banner.loadSeconds, 0.5);
    EXPECT_EQ(c.display.banner.error, "Network error");
    EXPECT_EQ(c.display.interstitial.loadSeconds, 3);
    EXPECT_TRUE(c.display.interstitial.fill);
    EXPECT_FALSE(c.display.rewarded.fill);
    EXPECT_EQ(c.display.nativeExpress.error, "Timeout");
    EXPECT_EQ(c.display.native.loadSeconds, 0);
    EXPECT_EQ(c.display.showSeconds, 4);
    EXPECT_EQ(c.display.reward.type, "gems");
    EXPECT_EQ(c.display.reward.amount, 2.5);
    EXPECT_FALSE(c.video.supported);
    EXPECT_EQ(c.video.readySeconds, 7);
    // Named placements are merged over the defaults.
    EXPECT_EQ(c.video.placements,
              (decltype(c.video.placements){{"video", false}, {"rewardedVideo", true}, {"bonus", true}}));
    EXPECT_EQ(c.video.result, ShowResult::Skipped);
    EXPECT_EQ(c.video.showSeconds, 9);
}

TEST(AdServicesConfig, MistakesAreNamedByTheirPlace) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each message is compared whole, so the wording, the place and the order of known keys are
    // all fixed here; adding a settings key changes the "known" lists. In the "soon" case the walk
    // accepts "display" and "banner", then seconds() refuses the string and reports the full path
    // down to "loadSeconds".
    const Case cases[] = {
        {"[]", "services: top level: expected an object, got []"},
        {R"({"displays": {}})", "services: /displays: unknown key (known: display, video)"},
        {R"({"display": 3})", "services: /display: expected an object, got 3"},
        {R"({"display": {"baner": {}}})",
         "services: /display/baner: unknown key (known: banner, interstitial, rewarded, nativeExpress, native, "
         "showSeconds, reward)"},
        {R"({"display": {"banner": {"fill": "yes"}}})", "services: /display/banner/fill: expected true or false, got \"yes\""},
        {R"({"display": {"banner": {"loadSeconds": "soon"}}})",
         "services: /display/banner/loadSeconds: expected a number of seconds (0 or more), got \"soon\""},
        {R"({"display": {"interstitial": {"loadSeconds": -1}}})",
         "services: /display/interstitial/loadSeconds: expected a number of seconds (0 or more), got -1"},
        {R"({"display": {"native": {"error": 5}}})", "services: /display/native/error: expected a string, got 5"},
        {R"({"display": {"showSeconds": null}})",
         "services: /display/showSeconds: expected a number of seconds (0 or more), got null"},
        {R"({"display": {"reward": {"amount": "ten"}}})", "services: /display/reward/amount: expected a number, got \"ten\""},
        {R"({"video": {"supported": 1}})", "services: /video/supported: expected true or false, got 1"},
        {R"({"video": {"placements": ["video"]}})",
         "services: /video/placements: expected an object of placement names, got [\"video\"]"},
        {R"({"video": {"placements": {"video": "on"}}})",
         "services: /video/placements/video: expected true or false, got \"on\""},
        {R"({"video": {"result": "won"}})",
         "services: /video/result: expected \"finished\", \"skipped\" or \"failed\", got \"won\""},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AdServicesConfig::parse(c.json, error).has_value()) << c.json;
        EXPECT_EQ(error, c.error) << c.json;
    }
}

TEST(AdServicesConfig, BrokenJsonIsReported) {
    // The last text is well-formed JSON, but 1e999 is too large for a double, and it must be
    // reported in the same way as broken syntax.
    for (const char* text : {"", "{", "{\"display\": }", "not json", "{\"a\": 1,}", "{\"display\": 1e999}"}) {
        std::string error;
        EXPECT_FALSE(AdServicesConfig::parse(text, error).has_value()) << text;
        // rfind with position 0 matches only at the start, so this is a prefix test; the rest of
        // the message is left open.
        EXPECT_EQ(error.rfind("services: not valid JSON: ", 0), 0u) << error;
    }
}

TEST(AdServicesConfig, DeepOrRepeatedInputIsRefusedWithItsPointer) {
    struct Case {
        // Owned strings, because the long inputs are built at run time by concatenation.
        std::string json;
        std::string error;   // its start
    };
    // The first two cases must be stopped while the JSON is being read. The Reader would report
    // the nested arrays at "/display/banner" itself, without the "/0" steps, and a finished JSON
    // object can no longer show that a key came twice. In the third, the 5000-character "error" is
    // accepted, since text() sets no length limit, while the long "result" is refused and
    // shortened in the message.
    const Case cases[] = {
        {"{\"display\": {\"banner\": " + std::string(100000, '[') + std::string(100000, ']') + "}}",
         "services: /display/banner/0/0/0/0/0/0"},
        {R"({"display": {"showSeconds": 1, "showSeconds": 2}})", "services: /display/showSeconds: duplicate key \"showSeconds\""},
        {R"({"display": {"banner": {"error": ")" + std::string(5000, 'x') + R"("}}, "video": {"result": ")" +
             std::string(5000, 'y') + R"("}})",
         "services: /video/result: expected \"finished\", \"skipped\" or \"failed\", got \"yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy..."},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(AdServicesConfig::parse(c.json, error).has_value());
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error.substr(0, 300);
        // Messages must stay short whatever the input: spelled out in full, a pointer 100000
        // arrays deep would need about 200000 characters at two for each "/0".
        EXPECT_LT(error.size(), 400u);
    }
}

TEST(AdServicesConfig, FilesAreReadAndNamedInErrors) {
    // The process id in the name keeps test processes running at the same time out of each other's
    // files.
    const auto dir = std::filesystem::temp_directory_path() / ("shipyard-services-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string good = (dir / "good.json").string(), bad = (dir / "bad.json").string();
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before load() opens it.
    std::ofstream(good) << R"({"video": {"supported": false}})";
    std::ofstream(bad) << R"({"video": {"supported": "no"}})";

    std::string error;
    auto config = AdServicesConfig::load(good, error);
    // An ASSERT, not an EXPECT, because the next line dereferences the optional.
    ASSERT_TRUE(config.has_value()) << error;
    EXPECT_FALSE(config->video.supported);

    EXPECT_FALSE(AdServicesConfig::load(bad, error).has_value());
    EXPECT_EQ(error, "services file \"" + bad + "\": /video/supported: expected true or false, got \"no\"");
    // A path that does not exist and one that is a directory must give the same message; the
    // directory covers the separate check in load().
    for (const std::string& unreadable : {(dir / "missing.json").string(), dir.string()}) {
        EXPECT_FALSE(AdServicesConfig::load(unreadable, error).has_value());
        EXPECT_EQ(error, "services file \"" + unreadable + "\": cannot be read");
    }
    std::filesystem::remove_all(dir);
}

TEST(AdServicesConfig, ApplyConfiguresBothAdServices) {
    World world;
    // The parsed settings are a temporary that ends with this statement, so the checks below read
    // what the services themselves hold. One value for each service is enough to show that both
    // were configured.
    parseOk(R"({"display": {"banner": {"fill": false}}, "video": {"readySeconds": 3}})").applyTo(world);
    EXPECT_FALSE(world.service<DisplayAds>().config().banner.fill);
    EXPECT_EQ(world.service<VideoAds>().config().readySeconds, 3);
}

}  // namespace
}  // namespace engine
