// ads/promo/morva_server_ads_test.cpp
// The remote ad switch against a real local promotion host: the settings walk over the
// ads-settings feed, its log lines, failures, and the single scene-surviving instance.
#include "ads/promo/morva_server_ads.h"

#include <gtest/gtest.h>

#include "ads/promo/promo_test_fixture.h"

namespace ads::testing {
namespace {

// Runs MorvaServerAds against a host whose feeds are built in the tests, then checks the flag, the
// log lines and the number of downloads. A test sets the feed, creates the component with make()
// and lets the work finish with settle() before it looks at the outcome. Two statics outlive a
// component: _instance, which has to be cleared between components, and pickGame, which the walk
// cases expect to start at 0.
constexpr const char* kFeed = "/zizadidurizavu/ms_ios_ads_settings.xml";

struct Entry {
    std::string id;
    std::string bundleId;
    std::string adsEnabled;
};

// Texts go in unescaped, so entries must hold valid XML text. The count is separate from the
// number of entries, which lets a case make the two disagree.
std::string settingsFeed(const std::string& count, const std::vector<Entry>& entries) {
    std::string xml = "<games><count id=\"" + count + "\"/>";
    for (const Entry& e : entries)
        xml += "<game id=\"" + e.id + "\"><bundleId>" + e.bundleId + "</bundleId><adsEnabled>" + e.adsEnabled +
               "</adsEnabled></game>";
    return xml + "</games>";
}

const std::string kSelf = kBundleId;
const std::string kOther1 = "com.example.harbourtug", kOther2 = "com.example.cranemaster",
                  kOther3 = "com.example.cargotruck";
// Logged for each examined node that belongs to another app; nodes skipped by id log only their
// "id : " line.
const std::vector<std::string> kNotFound{"finding next game id", "game not found so enablind default ads true"};

std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

class MorvaServerAdsTest : public PromoTest {
protected:
    // A stale registration would make the next test's component take itself for a duplicate and
    // never fetch.
    void TearDown() override { MorvaServerAds::_instance = nullptr; }

    MorvaServerAds& make(bool startingValue = false) {
        engine::SceneObject& o = world.CreateObject("ServerAds");
        o.SetActive(false);   // the scene's value is in place before Awake
        auto* ads = o.AddComponent<MorvaServerAds>();
        ads->adsEnabling = startingValue;
        o.SetActive(true);
        return *ads;
    }
};

struct WalkCase {
    const char* name;
    std::string xml;
    // Mostly the opposite of the expected result, so the case shows that the walk wrote the flag
    // and did not merely leave it.
    bool startingValue;
    bool adsEnabling;
    std::vector<std::string> lines;   // the walk's log lines, in order
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the
// struct's bytes.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

// In IdsOutOfOrderPassNoNode, id 2 meets number 1 and id 1 meets number 2, so neither is examined
// and the flag stays true. In NodesBeyondTheCountCompareAgainstTheCount, the number stops at 1, so
// the second node with id 1 is examined as well and turns ads off.
std::vector<WalkCase> walkCases() {
    return {
        {"OwnEntryFalseTurnsAdsOff", settingsFeed("1", {{"1", kSelf, "false"}}), true, false,
         {"id : 1", "Bundle Identifier matched"}},
        {"OwnEntryTrue", settingsFeed("1", {{"1", kSelf, "true"}}), false, true, {"id : 1", "Bundle Identifier matched"}},
        {"CapitalFalseCountsAsOn", settingsFeed("1", {{"1", kSelf, "False"}}), false, true,
         {"id : 1", "Bundle Identifier matched"}},
        {"BlanksAroundFalseCountAsOn", settingsFeed("1", {{"1", kSelf, " false "}}), false, true,
         {"id : 1", "Bundle Identifier matched"}},
        {"EmptyAdsEnabledCountsAsOn", settingsFeed("1", {{"1", kSelf, ""}}), false, true,
         {"id : 1", "Bundle Identifier matched"}},
        {"ASiblingWhoseIdExtendsOursMatches", settingsFeed("1", {{"1", kSelf + ".pro", "false"}}), true, false,
         {"id : 1", "Bundle Identifier matched"}},
        {"ThreeOtherAppsTurnAdsOn",
         settingsFeed("3", {{"1", kOther1, "false"}, {"2", kOther2, "false"}, {"3", kOther3, "false"}}), false, true,
         join({{"id : 1"}, kNotFound, {"id : 2"}, kNotFound, {"id : 3"}, kNotFound})},
        {"AnOtherAppThenOursSetsTrueThenFalse", settingsFeed("2", {{"1", kOther1, "true"}, {"2", kSelf, "false"}}), false,
         false, join({{"id : 1"}, kNotFound, {"id : 2", "Bundle Identifier matched"}})},
        {"TheDecidingEntryEndsTheWalk", settingsFeed("2", {{"1", kSelf, "false"}, {"2", kOther1, "true"}}), true, false,
         {"id : 1", "Bundle Identifier matched"}},
        {"IdsOutOfOrderPassNoNode", settingsFeed("2", {{"2", kSelf, "false"}, {"1", kSelf, "false"}}), true, true,
         {"id : 1", "id : 2"}},
        {"NodesBeyondTheCountCompareAgainstTheCount",
         settingsFeed("1", {{"1", kOther1, "true"}, {"1", kSelf, "false"}}), true, false,
         join({{"id : 1"}, kNotFound, {"id : 1", "Bundle Identifier matched"}})},
    };
}

class SettingsWalk : public MorvaServerAdsTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(SettingsWalk, DecidesTheFlagAndLogsEachStep) {
    host.setFeed(kFeed, GetParam().xml);
    MorvaServerAds& ads = make(GetParam().startingValue);
    ASSERT_TRUE(settle());
    EXPECT_EQ(ads.adsEnabling, GetParam().adsEnabling);
    // Compared as a whole list, so one extra, missing or misplaced line fails the case.
    EXPECT_EQ(log.texts(), GetParam().lines);
}

// The case names become test names, so they must be unique and made of letters and digits only.
INSTANTIATE_TEST_SUITE_P(Feeds, SettingsWalk, ::testing::ValuesIn(walkCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MorvaServerAdsTest, AMalformedEntryAbandonsTheWalkKeepingWhatItSet) {
    // Neither entry has <adsEnabled>, but that text is read only after the bundle identifier
    // matches, so the first passes and the second fails.
    host.setFeed(kFeed, "<games><count id=\"2\"/><game id=\"1\"><bundleId>" + kOther1 +
                            "</bundleId></game><game id=\"2\"><bundleId>" + kSelf + "</bundleId></game></games>");
    MorvaServerAds& ads = make(false);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(ads.adsEnabling) << "set by the other app's entry before the bad one";
    // promoText is assigned before <adsEnabled> is looked up, so it already names the entry that
    // failed.
    EXPECT_EQ(ads.promoText, kSelf);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("has no <adsEnabled>"), std::string::npos) << log.errors()[0];
}

TEST_F(MorvaServerAdsTest, NoNetworkKeepsTheStartingValue) {
    // Must precede make(), because the constructor builds the feed addresses from this setting.
    settings().values["promoHost"] = "http://127.0.0.1:" + std::to_string(closedPort());
    for (bool starting : {false, true}) {
        // The component of the previous round registered itself; without this the second one would
        // destroy itself as a duplicate.
        MorvaServerAds::_instance = nullptr;
        MorvaServerAds& ads = make(starting);
        ASSERT_TRUE(settle());
        EXPECT_EQ(ads.adsEnabling, starting);
        EXPECT_EQ(log.texts().back().rfind("Morva icon ERROR: ", 0), 0u) << log.texts().back();
        world.DestroyImmediate(ads.gameObject());
    }
}

TEST_F(MorvaServerAdsTest, TheFeedIsTheSameOnEveryPlatform) {
    settings().values["platform"] = "ios";
    MorvaServerAds& ads = make();
    for (const std::string* url : {&ads.crossPromoXMLUrlAndroid, &ads.crossPromoXMLUrlIOS, &ads.crossPromoXMLUrlWeb})
        EXPECT_EQ(*url, host.url(kFeed));
    host.setFeed(kFeed, settingsFeed("1", {{"1", kSelf, "false"}}));
    ASSERT_TRUE(settle());
    // Three equal addresses still mean one download, as fetchFeed picks the one for the platform.
    EXPECT_EQ(host.hits(kFeed), 1);
}

TEST_F(MorvaServerAdsTest, ASecondInstanceDestroysItselfAndNeverFetches) {
    host.setFeed(kFeed, settingsFeed("1", {{"1", kSelf, "false"}}));
    MorvaServerAds& first = make(true);
    ASSERT_TRUE(settle());
    ASSERT_FALSE(first.adsEnabling);
    EXPECT_TRUE(first.gameObject().keptAcrossLoads());

    MorvaServerAds& second = make(true);
    // Taken while the object is alive; `second` must not be touched after settle(), which destroys
    // it.
    const engine::Handle secondHandle = second.gameObject().handle();
    ASSERT_TRUE(settle());
    EXPECT_EQ(engine::Object::resolve(secondHandle), nullptr);
    EXPECT_EQ(MorvaServerAds::Instance(), &first);
    // The second component started with true, so this also shows that its value did not reach the
    // registered one.
    EXPECT_FALSE(first.adsEnabling);
    // Still the first component's download: Start returns before fetching when another instance is
    // registered.
    EXPECT_EQ(host.hits(kFeed), 1);
}

TEST_F(MorvaServerAdsTest, InstanceFindsAnUnregisteredComponentAndKeepsIt) {
    // Finding nothing registers nothing, so the call below searches again.
    EXPECT_EQ(MorvaServerAds::Instance(), nullptr);
    MorvaServerAds& ads = make();
    MorvaServerAds::_instance = nullptr;   // as if created before any registration
    EXPECT_EQ(MorvaServerAds::Instance(), &ads);
    EXPECT_TRUE(ads.gameObject().keptAcrossLoads());
}

// The first walk leaves pickGame at 3, the count. In the second it cannot advance, so ids 1 and 2
// are compared with 3 and skipped, and only the third node decides.
TEST_F(MorvaServerAdsTest, ALaterWalkInTheProcessContinuesFromTheCount) {
    host.setFeed(kFeed, settingsFeed("3", {{"1", kOther1, "true"}, {"2", kOther2, "true"}, {"3", kOther3, "true"}}));
    MorvaServerAds& first = make();
    ASSERT_TRUE(settle());
    world.DestroyImmediate(first.gameObject());
    MorvaServerAds::_instance = nullptr;

    host.setFeed(kFeed, settingsFeed("3", {{"1", kSelf, "false"}, {"2", kSelf, "false"}, {"3", kSelf, "false"}}));
    // Drops the first walk's lines, so the comparison below covers the second walk alone.
    log.clear();
    MorvaServerAds& second = make(true);
    ASSERT_TRUE(settle());
    EXPECT_EQ(log.texts(), (std::vector<std::string>{"id : 3", "id : 3", "id : 3", "Bundle Identifier matched"}))
        << "only the node numbered like the count is examined";
    EXPECT_FALSE(second.adsEnabling);
}

}  // namespace
}  // namespace ads::testing
