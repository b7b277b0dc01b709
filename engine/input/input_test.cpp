// Key and pointer-button edges across frames, axes held until changed, the built-in axes.
#include "engine/input/input.h"

#include <functional>

#include <gtest/gtest.h>

namespace engine {
namespace {

// Drives Input through its public calls and steps a World frame by frame to pin down when a change
// becomes visible. Key and button changes wait for the next world.frame, while an axis given to
// setAxis reads back at once. Source puts keys and pointer buttons behind the same six callables,
// so the edge tests run identical steps over both. The fixture gives each test its own World, so
// nothing held in one test reaches the next.
constexpr double kFrame = 1.0 / 60;

// One key or pointer button, driven and read through Input's public calls.
struct Source {
    // Labels failures; for a key it is also the name passed to Input.
    const char* name;
    // These return whether Input accepted the name or button, which the tests assert before
    // stepping a frame.
    std::function<bool(Input&)> down, up, press;
    std::function<bool(const Input&)> held, wentDown, wentUp;
};

// The lambdas capture the name pointer or button number by value, so they stay valid after the
// local helpers are gone; the names are string literals.
std::vector<Source> sources() {
    auto key = [](const char* k) {
        return Source{k,
                      [k](Input& i) { return i.keyDown(k); },
                      [k](Input& i) { return i.keyUp(k); },
                      [k](Input& i) { return i.keyPress(k); },
                      [k](const Input& i) { return i.GetKey(k); },
                      [k](const Input& i) { return i.GetKeyDown(k); },
                      [k](const Input& i) { return i.GetKeyUp(k); }};
    };
    auto pointer = [](const char* label, int b) {
        return Source{label,
                      [b](Input& i) { return i.pointerDown(b); },
                      [b](Input& i) { return i.pointerUp(b); },
                      [b](Input& i) { return i.pointerPress(b); },
                      [b](const Input& i) { return i.GetMouseButton(b); },
                      [b](const Input& i) { return i.GetMouseButtonDown(b); },
                      [b](const Input& i) { return i.GetMouseButtonUp(b); }};
    };
    return {key("A"), key("Escape"), key("7"), key("LeftShift"), pointer("pointer 0", 0), pointer("pointer 1", 1)};
}

// held, went down, went up
using Reading = std::tuple<bool, bool, bool>;

// Takes all three states at once, so a single comparison checks them and a mismatch prints the
// whole tuple.
Reading read(const Source& s, const Input& in) { return {s.held(in), s.wentDown(in), s.wentUp(in)}; }

class InputFrames : public ::testing::Test {
protected:
    // Must be declared before input, whose initializer asks this world for the service.
    World world;
    Input& input = world.service<Input>();
};

// The sources take turns on one Input, so each pass has to end fully released; the last all-false
// reading confirms that before the next source starts.
TEST_F(InputFrames, EdgesAreTrueOnlyInTheFrameOfTheChange) {
    for (const Source& s : sources()) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(s.down(input));
        EXPECT_EQ(read(s, input), Reading(false, false, false));   // waits for the frame
        world.frame(kFrame);
        EXPECT_EQ(read(s, input), Reading(true, true, false));
        world.frame(kFrame);
        EXPECT_EQ(read(s, input), Reading(true, false, false));
        ASSERT_TRUE(s.down(input));   // already held: no second edge
        world.frame(kFrame);
        EXPECT_EQ(read(s, input), Reading(true, false, false));
        ASSERT_TRUE(s.up(input));
        world.frame(kFrame);
        EXPECT_EQ(read(s, input), Reading(false, false, true));
        world.frame(kFrame);
        EXPECT_EQ(read(s, input), Reading(false, false, false));
    }
}

// A press acts as a down and an up queued together. Only one change per key is applied a frame, so
// the down shows in the first frame and the up in the second.
TEST_F(InputFrames, PressLastsExactlyOneFrame) {
    for (const Source& s : sources()) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(s.press(input));
        world.frame(kFrame);
        EXPECT_EQ(read(s, input), Reading(true, true, false));
        world.frame(kFrame);
        EXPECT_EQ(read(s, input), Reading(false, false, true));
        world.frame(kFrame);
        EXPECT_EQ(read(s, input), Reading(false, false, false));
    }
}

// Space has three changes waiting and needs three frames: down, up, down. The fourth frame finds
// nothing left, so the key stays held without an edge. Applying them all in one frame would lose
// the release in the middle.
TEST_F(InputFrames, ChangesBetweenTwoFramesAreSpreadOneAFrameInOrder) {
    input.keyDown("Space");
    input.keyUp("Space");
    input.keyDown("Space");
    input.keyDown("Return");   // other keys are not held back
    world.frame(kFrame);
    EXPECT_TRUE(input.GetKeyDown("Space"));
    EXPECT_TRUE(input.GetKeyDown("Return"));
    world.frame(kFrame);
    EXPECT_TRUE(input.GetKeyUp("Space"));
    EXPECT_FALSE(input.GetKey("Space"));
    world.frame(kFrame);
    EXPECT_TRUE(input.GetKeyDown("Space"));
    world.frame(kFrame);
    EXPECT_TRUE(input.GetKey("Space"));
    EXPECT_FALSE(input.GetKeyDown("Space"));
}

// Matching is exact, so a different case ("a") or a near name ("Enter", "10") is refused by both
// isKeyName and keyPress, and GetKey answers false for it.
TEST_F(InputFrames, UnknownKeysAndButtonsAreRefused) {
    for (const char* name : {"a", "escape", "F1", "", "Enter", "10", "Shift"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Input::isKeyName(name));
        EXPECT_FALSE(input.keyPress(name));
        EXPECT_FALSE(input.GetKey(name));
    }
    // The ends of the digit and letter ranges, then each of the ten named keys.
    for (const char* name : {"0", "9", "A", "Z", "Escape", "Return", "Space", "Tab", "Backspace", "Up", "Down", "Left",
                             "Right", "LeftShift"})
        EXPECT_TRUE(Input::isKeyName(name)) << name;
    // The valid buttons are 0 and 1, so this tries one past either end; the frame that follows
    // shows that the refused press left nothing behind.
    EXPECT_FALSE(input.pointerDown(2));
    EXPECT_FALSE(input.pointerPress(-1));
    world.frame(kFrame);
    EXPECT_FALSE(input.GetMouseButton(2));
}

TEST_F(InputFrames, AxesHoldTheirValueUntilChanged) {
    EXPECT_EQ(input.GetAxis("Throttle"), 0);   // never set
    input.setAxis("Throttle", 0.5f);
    input.setAxis("Crane Up", -3);             // any name, not clamped
    for (int i = 0; i < 3; ++i) world.frame(kFrame);
    EXPECT_EQ(input.GetAxis("Throttle"), 0.5f);
    EXPECT_EQ(input.GetAxis("Crane Up"), -3);
    // Read back with no frame in between: setAxis does not go through the per-frame queue that
    // keys use.
    input.setAxis("Throttle", 0);
    EXPECT_EQ(input.GetAxis("Throttle"), 0);
}

// The expected value is the keys' sum plus the set value, limited to -1..1. Right with 0.5 would
// be 1.5 and reads 1; Down with 0.5 gives -1 + 0.5 = -0.5; Left and D cancel to 0; Up and W
// together still read 1.
TEST_F(InputFrames, HorizontalAndVerticalAddTheirKeysWithinMinusOneToOne) {
    struct Case {
        const char* axis;
        std::vector<const char*> keys;
        float set;
        float expected;
    };
    const Case cases[] = {
        {"Horizontal", {"Right"}, 0, 1},     {"Horizontal", {"A"}, 0, -1},     {"Horizontal", {"Left", "D"}, 0, 0},
        {"Horizontal", {"Right"}, 0.5f, 1},  {"Horizontal", {}, -0.25f, -0.25f}, {"Vertical", {"W"}, 0, 1},
        {"Vertical", {"Down"}, 0.5f, -0.5f}, {"Vertical", {"Up", "W"}, 0, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.axis) + " " + std::to_string(k.keys.size()) + " keys, set " + std::to_string(k.set));
        for (const char* key : k.keys) input.keyDown(key);
        input.setAxis(k.axis, k.set);
        world.frame(kFrame);
        EXPECT_FLOAT_EQ(input.GetAxis(k.axis), k.expected);
        // Undo the case and step a frame so that the releases take effect. Otherwise Right from
        // the first case would still count when A is tested in the second.
        for (const char* key : k.keys) input.keyUp(key);
        input.setAxis(k.axis, 0);
        world.frame(kFrame);
    }
}

TEST_F(InputFrames, MouseAxesReadThisFramesMovementTimesSensitivity) {
    // Movement within a frame adds up: (10, -5) and (30, 0) make (40, -5), which at the default
    // sensitivity of 0.1 reads as 4 and -0.5.
    input.pointerMoved({10, -5});
    input.pointerMoved({30, 0});
    EXPECT_EQ(input.GetAxis("Mouse X"), 0);   // counted from the next frame
    world.frame(kFrame);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 4);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), -0.5f);
    // A frame without movement reads 0, since the last frame's sum is not carried over.
    world.frame(kFrame);
    EXPECT_EQ(input.GetAxis("Mouse X"), 0);

    input.mouseSensitivity = 1;
    input.pointerMoved({250, 0});   // not clamped
    world.frame(kFrame);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 250);

    input.setAxis("Mouse X", 4);   // a scripted swipe holds until changed, movement adds to it
    input.pointerMoved({2, 0});
    world.frame(kFrame);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 6);
    // The set value 4 stays while the 2 of movement lasted one frame, so 6 falls back to 4.
    world.frame(kFrame);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 4);
}

}  // namespace
}  // namespace engine
