// MainMenuUI: the visit counter, what each visit resets, the panels each button switches,
// the click, the store links with and without an ad manager, and quitting.
#include "game/shell/main_menu_ui.h"

#include <limits>

#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/world_dump.h"
#include "game/shell/shell_test_fixture.h"

namespace game {
namespace {

using testing::ShellTest;

// Enters the menu scene through a shared fixture and checks the effects a player or the store
// would notice: counts, panels, sounds, opened links and the quit request. Buttons are pressed by
// their scene paths, so the bindings from scene to handler are exercised along with the handlers.
// In this first test the missing count reads as 1, so visit 7 stores 8 and visit 15 stores 16, the
// two multiples of eight.
TEST_F(ShellTest, EveryMenuVisitCountsAndEachEighthLogsTheRatePrompt) {
    std::vector<int> stored;
    std::vector<int> promptVisits;
    for (int visit = 1; visit <= 15; ++visit) {
        log.clear();
        scenes().LoadScene("MainMenu");
        frames(2);   // the switch, then the new controller's first frame
        stored.push_back(storedInt("rateUs"));
        if (log.contains("in rateus")) promptVisits.push_back(visit);
        EXPECT_TRUE(log.contains(std::to_string(visit + 1))) << "visit " << visit;
    }
    EXPECT_EQ(stored, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
    EXPECT_EQ(promptVisits, (std::vector<int>{7, 15}));
}

// A count at the top of the 32-bit range stays there instead of wrapping to INT_MIN.
TEST_F(ShellTest, VisitCountStopsAtTheTopOfItsRange) {
    // Seeds the largest value before entering, so the visit reaches the branch that leaves the
    // count as it is.
    store.setInt("rateUs", std::numeric_limits<int>::max());
    enter("MainMenu");
    EXPECT_EQ(storedInt("rateUs"), std::numeric_limits<int>::max());
}

TEST_F(ShellTest, EnteringTheMenuResetsPauseAndTimeScaleAndHidesTheRatePrompt) {
    world.setTimeScale(0);   // left from a level's pause screen
    engine::AudioListener::setPause(true);
    enter("MainMenu");
    EXPECT_EQ(world.timeScale(), 1);
    EXPECT_FALSE(engine::AudioListener::pause());
    EXPECT_FALSE(shown("/Canvas/RateUs"));
    EXPECT_TRUE(shown("/Canvas/MainMenu"));
    auto& menu = get<MainMenuUI>("/MenuController");
    ASSERT_TRUE(menu.srcBtnClick);
    // The source must sit on the controller's own object, as Start adds it there.
    EXPECT_EQ(&menu.srcBtnClick->gameObject(), &menu.gameObject());
    EXPECT_TRUE(sounds().empty());   // the new source has no clip to play on awake
}

TEST_F(ShellTest, MenuVisitShowsTheBannerOfTheAdManager) {
    // Hidden first and confirmed below, so a banner shown after entering can only come from the
    // menu visit.
    adManagerWithBanner().HideBanner();
    frames();
    ASSERT_FALSE(bannerShown());
    enter("MainMenu");
    EXPECT_TRUE(bannerShown());
}

TEST_F(ShellTest, MenuWithoutAdManagerCountsTheVisitAndLogsNoError) {
    enter("MainMenu");
    EXPECT_EQ(storedInt("rateUs"), 2);
    EXPECT_EQ(world.FindObjectOfType<ads::MorvaSdk>(true), nullptr);   // the lookup made none
    EXPECT_TRUE(errors().empty()) << errors().front();
}

// Panels in the order MainMenu, LevelSelection, Help, Exit, RateUs.
using Panels = std::vector<bool>;
// The order here must match the columns of the cases below, since both are walked by the same
// index.
const std::vector<std::string> kPanels = {"/Canvas/MainMenu", "/Canvas/LevelSelection", "/Canvas/Help",
                                          "/Canvas/Exit", "/Canvas/RateUs"};

// Visibility of the five panels before and after one button, whose op is also its object name
// under /Canvas/Buttons.
struct PanelCase {
    const char* op;
    Panels before;
    Panels after;
};

TEST_F(ShellTest, EachButtonSwitchesItsPanelsAndClicksFirst) {
    const PanelCase cases[] = {
        {"btn_Play", {1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}},
        {"btn_help", {1, 0, 0, 0, 0}, {0, 0, 1, 0, 0}},
        {"btn_help_Back", {0, 0, 1, 0, 0}, {1, 0, 0, 0, 0}},
        {"btn_rate_Now", {0, 0, 0, 0, 1}, {1, 0, 0, 0, 0}},
        {"btn_rate_Later", {0, 0, 0, 0, 1}, {1, 0, 0, 0, 0}},
        {"btn_Exit", {1, 0, 0, 0, 0}, {1, 0, 0, 1, 0}},   // the confirmation comes over the menu
        {"btn_Exit_No", {1, 0, 0, 1, 0}, {1, 0, 0, 0, 0}},
        {"btn_More_Fun", {1, 0, 0, 0, 0}, {1, 0, 0, 0, 0}},
    };
    enter("MainMenu");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.op);
        // Sets every panel directly, so no case depends on what the previous one left, and states
        // such as a visible RateUs can be set up at all.
        for (std::size_t i = 0; i < kPanels.size(); ++i) find(kPanels[i]).SetActive(c.before[i]);
        const auto soundsBefore = sounds().size();
        press(std::string("/Canvas/Buttons/") + c.op);
        Panels after;
        for (const auto& p : kPanels) after.push_back(shown(p));
        EXPECT_EQ(after, c.after);
        // Exactly one more sound per press, whatever the panels do.
        EXPECT_EQ(sounds().size(), soundsBefore + 1);
        EXPECT_EQ(sounds().back(), testing::kClick);
    }
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(ShellTest, ClickRestartsFromTheStartOnEveryPress) {
    enter("MainMenu");
    auto& menu = get<MainMenuUI>("/MenuController");
    press("/Canvas/Buttons/btn_help");
    // Lets the first click play on a little, so a position near 0 after the second press shows a
    // restart and not a continued sound.
    frames(3);
    press("/Canvas/Buttons/btn_help_Back");
    EXPECT_EQ(sounds().size(), 2u);
    EXPECT_NEAR(menu.srcBtnClick->time(), 0, 1e-9);
    EXPECT_TRUE(menu.srcBtnClick->isPlaying());
}

TEST_F(ShellTest, StoreLinksOpenThroughTheAdManager) {
    ads::MorvaSdk& manager = sdk();
    enter("MainMenu");
    // Empty addresses would make the comparison below pass without showing that a real link was
    // opened.
    ASSERT_FALSE(manager.MoreFunURL().empty());
    ASSERT_FALSE(manager.RateUsURL().empty());
    press("/Canvas/Buttons/btn_More_Fun");
    press("/Canvas/Buttons/btn_rate_Now");
    EXPECT_EQ(opened(), (std::vector<std::string>{manager.MoreFunURL(), manager.RateUsURL()}));
    EXPECT_EQ(sounds().size(), 2u);
}

TEST_F(ShellTest, StoreLinksWithoutAdManagerOnlyClickAndRateStillSwitchesPanels) {
    enter("MainMenu");
    // Puts the rate prompt up by hand, as entering the menu hides it.
    find("/Canvas/MainMenu").SetActive(false);
    find("/Canvas/RateUs").SetActive(true);
    press("/Canvas/Buttons/btn_More_Fun");
    press("/Canvas/Buttons/btn_rate_Now");
    EXPECT_TRUE(opened().empty());
    EXPECT_EQ(sounds().size(), 2u);
    EXPECT_TRUE(shown("/Canvas/MainMenu"));
    EXPECT_FALSE(shown("/Canvas/RateUs"));
    EXPECT_TRUE(errors().empty()) << errors().front();
}

TEST_F(ShellTest, ExitYesClicksAndQuits) {
    enter("MainMenu");
    press("/Canvas/Buttons/btn_Exit");
    // Asking to exit only opens the confirmation; the quit request must wait for Yes.
    EXPECT_FALSE(device().quitRequested());
    press("/Canvas/Buttons/btn_Exit_Yes");
    EXPECT_TRUE(device().quitRequested());
    EXPECT_EQ(sounds().size(), 2u);
    EXPECT_EQ(traced("quit").size(), 1u);
}

TEST_F(ShellTest, WorldDumpShowsTheMenuFieldsAsPaths) {
    enter("MainMenu");
    const auto dump = engine::dumpObject(find("/MenuController"));
    // The controller comes first in the list because Start adds the audio source after it.
    const auto& menu = dump["components"][0];
    ASSERT_EQ(menu["type"], "MainMenuUI");
    EXPECT_EQ(menu["BtnClickClip"], testing::kClick);
    // A component reference is dumped as the path of its object, here the controller's own.
    EXPECT_EQ(menu["srcBtnClick"], "/MenuController");
    EXPECT_EQ(menu["MainMenu"], "/Canvas/MainMenu");
    EXPECT_EQ(menu["rate_Us_Panel"], "/Canvas/RateUs");
}

}  // namespace
}  // namespace game
