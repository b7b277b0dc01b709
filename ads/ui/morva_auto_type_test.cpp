// Typewriter text: when each character appears, the empty message, a pause changed while
// typing, others' text kept, two runs interleaving, characters beyond U+FFFF, a text
// element destroyed under the typing, and a typer on an inactive object. Every case gets a
// fresh world; frames are 1/60 s.
#include "ads/ui/morva_auto_type.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/script/scheduler.h"

namespace ads {
namespace {

constexpr double kFrame = 1.0 / 60;

// One frame, then the pause: 0.2 s counted from the end of the frame after the write.
constexpr int kStep = 13;

using Changes = std::vector<std::pair<int, std::string>>;   // frame, text after it

struct TypeWorld {
    engine::World world;
    engine::SceneObject& object = world.CreateObject("Typer");
    engine::Text& text = *object.AddComponent<engine::Text>();
    MorvaAutoType& typer = *object.AddComponent<MorvaAutoType>();
    int frame = 0;

    // Runs `n` frames and returns each change of `watched` with the frame it came in.
    Changes run(int n, engine::Text* watched = nullptr) {
        engine::Text& t = watched ? *watched : text;
        Changes out;
        std::string last = t.text;
        for (int i = 0; i < n; ++i) {
            world.frame(kFrame);
            ++frame;
            if (t.text != last) out.emplace_back(frame, last = t.text);
        }
        return out;
    }
    std::size_t running() { return world.scheduler().runningCount(); }
};

TEST(MorvaAutoType, FiveLettersCompleteAfterFourPausesAndEndAfterTheFifth) {
    TypeWorld w;
    w.text.text = "old";
    w.typer.typeText(w.text, "Hello");
    EXPECT_EQ(w.text.text, "H");   // written at once
    EXPECT_EQ(w.typer.message, "Hello");
    EXPECT_EQ(w.run(4 * kStep),
              (Changes{{kStep, "He"}, {2 * kStep, "Hel"}, {3 * kStep, "Hell"}, {4 * kStep, "Hello"}}));
    EXPECT_EQ(w.running(), 1u);
    w.run(kStep - 1);
    EXPECT_EQ(w.running(), 1u);   // still in the fifth pause
    w.run(1);
    EXPECT_EQ(w.running(), 0u);
    EXPECT_EQ(w.text.text, "Hello");
}

TEST(MorvaAutoType, EmptyMessageClearsTheTextAndEndsAtOnce) {
    TypeWorld w;
    w.text.text = "old";
    w.typer.typeText(w.text, "");
    EXPECT_EQ(w.text.text, "");
    EXPECT_EQ(w.running(), 0u);
    EXPECT_TRUE(w.run(30).empty());
}

TEST(MorvaAutoType, PauseChangedWhileTypingGovernsTheFollowingCharacters) {
    TypeWorld w;
    w.typer.typeText(w.text, "abcd");
    EXPECT_EQ(w.run(kStep), (Changes{{kStep, "ab"}}));
    w.typer.letterPause = 0.5f;   // read after the next frame, for the pause after "b"
    constexpr int kLongStep = 31;
    EXPECT_EQ(w.run(2 * kLongStep),
              (Changes{{kStep + kLongStep, "abc"}, {kStep + 2 * kLongStep, "abcd"}}));
}

TEST(MorvaAutoType, PauseChangedInTheFrameAfterAWriteAlreadyApplies) {
    TypeWorld w;
    w.typer.typeText(w.text, "ab");
    w.typer.letterPause = 0.0f;   // the first pause starts only after the next frame
    // Zero seconds is one more frame: the write frame, then the pause's frame.
    EXPECT_EQ(w.run(5), (Changes{{2, "ab"}}));
}

TEST(MorvaAutoType, TextAddedByOthersDuringTypingStays) {
    TypeWorld w;
    w.typer.typeText(w.text, "abc");
    w.text.text += "X";
    w.run(kStep);
    w.text.text += "Y";
    w.run(kStep);
    EXPECT_EQ(w.text.text, "aXbYc");
}

TEST(MorvaAutoType, SecondCallInterleavesWithTheFirstOnTheSameElement) {
    TypeWorld w;
    w.typer.typeText(w.text, "abc");
    w.run(5);
    w.typer.typeText(w.text, "xyz");
    EXPECT_EQ(w.text.text, "x");   // cleared, first letter of the new message
    EXPECT_EQ(w.typer.message, "xyz");
    EXPECT_EQ(w.running(), 2u);
    EXPECT_EQ(w.run(3 * kStep), (Changes{{kStep, "xb"},
                                         {5 + kStep, "xby"},
                                         {2 * kStep, "xbyc"},
                                         {5 + 2 * kStep, "xbycz"}}));
    EXPECT_EQ(w.running(), 0u);
}

TEST(MorvaAutoType, SecondCallOnAnotherElementLeavesTheFirstTypingItsOwn) {
    TypeWorld w;
    engine::Text& other = *w.world.CreateObject("Other").AddComponent<engine::Text>();
    w.typer.typeText(w.text, "abc");
    w.typer.typeText(other, "xy");
    w.run(3 * kStep);
    EXPECT_EQ(w.text.text, "abc");
    EXPECT_EQ(other.text, "xy");
}

TEST(MorvaAutoType, CharacterBeyondTheBasicPlaneTakesTwoSteps) {
    TypeWorld w;
    const std::string face = "\xF0\x9F\x98\x80";   // U+1F600: two UTF-16 units
    w.typer.typeText(w.text, "a" + face + "\xC3\xA9");   // then U+00E9: one unit
    EXPECT_EQ(w.text.text, "a");
    EXPECT_EQ(w.run(3 * kStep),
              (Changes{{2 * kStep, "a" + face}, {3 * kStep, "a" + face + "\xC3\xA9"}}));
}

TEST(MorvaAutoType, DestroyedTextElementEndsTheTyping) {
    TypeWorld w;
    engine::SceneObject& label = w.world.CreateObject("Label");
    engine::Text& text = *label.AddComponent<engine::Text>();
    w.typer.typeText(text, "abc");
    w.run(kStep - 1);
    w.world.DestroyImmediate(label);
    w.run(2 * kStep);
    EXPECT_EQ(w.running(), 0u);
}

// An inactive typer types nothing, now or once it is switched on: the text is cleared and
// stays empty, and one error line names the typer.
TEST(MorvaAutoType, InactiveTyperTypesNothing) {
    struct Case {
        const char* name;
        bool parentInactive;
    };
    for (const Case c : {Case{"its own object off", false}, Case{"its parent off", true}}) {
        SCOPED_TRACE(c.name);
        engine::World world;
        engine::LogCapture log;
        engine::SceneObject& label = world.CreateObject("Label");
        engine::Text& text = *label.AddComponent<engine::Text>();
        text.text = "old";
        engine::SceneObject& panel = world.CreateObject("Panel");
        engine::SceneObject& typerObject = world.CreateObject("Typer", &panel.transform());
        auto& typer = *typerObject.AddComponent<MorvaAutoType>();
        (c.parentInactive ? panel : typerObject).SetActive(false);
        typer.typeText(text, "abc");
        EXPECT_EQ(text.text, "");
        (c.parentInactive ? panel : typerObject).SetActive(true);
        for (int i = 0; i < 4 * kStep; ++i) world.frame(kFrame);
        EXPECT_EQ(text.text, "");
        EXPECT_EQ(world.scheduler().runningCount(), 0u);
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_EQ(log.errors()[0],
                  "MorvaAutoType on /Panel/Typer: StartRoutine: the object is inactive, so the routine does not run");
    }
}

}  // namespace
}  // namespace ads
