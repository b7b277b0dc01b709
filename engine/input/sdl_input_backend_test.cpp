// The device backend fed with synthetic SDL events (no video needed): keys to the movement
// axes and named keys, mouse to the look axes and pointer buttons, left clicks and touches
// through the UI hit test.
#include <initializer_list>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/input/hold_button.h"
#include "engine/input/input.h"
#include "engine/input/joystick.h"
#include "engine/input/sdl_input_backend.h"
#include "engine/input/swipe_area.h"
#include "engine/ui/ui_test_fixture.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60;

// The event starts zeroed, so sym and repeat are the only key data set; the scancode and modifiers
// stay 0 and the key must be told by its key code alone.
SDL_Event keyEvent(SDL_Keycode key, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

SDL_Event buttonEvent(Uint8 button, bool down, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

// Position and movement are set apart from each other and nothing here makes them agree, so a case
// that needs both to match must pass both.
SDL_Event motionEvent(int x, int y, int dx, int dy, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    e.motion.which = which;
    return e;
}

// Touch positions are fractions of the view, y down, as SDL gives them.
SDL_Event fingerEvent(Uint32 type, SDL_FingerID finger, float x, float y, float dx = 0, float dy = 0) {
    // touchId is the same for every finger event, so two fingers differ by fingerId alone. dx and
    // dy are fractions like x and y: 0.01 across a 1280 pixel screen is 12.8 pixels.
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.dx = dx;
    e.tfinger.dy = dy;
    return e;
}

SDL_Event focusLost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return e;
}

// A world with no UI, for the tables that need a fresh one per case.
struct Rig {
    // The world comes first because the other members are initialised from it, and members are
    // built in this order and destroyed in reverse.
    World world;
    Input& input = world.service<Input>();
    SdlInputBackend backend{world};
    void frame() { world.frame(kFrame); }
};

// A 1280x720 screen; the view (mouse coordinates) is the same size unless a test says not.
class SdlInput : public testing::UiFixture {
protected:
    Input& input = world.service<Input>();
    SdlInputBackend backend{world};
    SceneObject& ui = canvas("Canvas");

    void send(std::initializer_list<SDL_Event> events) {
        // Events are handled at once, with no frame run: a click is counted by the time this
        // returns, while the checks on keys, buttons and axes run frame() first.
        for (const SDL_Event& e : events) backend.handle(e);
    }
    void frame() { world.frame(kFrame); }

    // Puts an Image and a T on a new element of the canvas. `at` is an offset from the canvas
    // centre, so {0, 0} is SDL's (640, 360).
    template <class T>
    T& control(const std::string& name, glm::vec2 at, glm::vec2 size) {
        SceneObject& o = element(ui, name, at, size);
        o.AddComponent<Image>();
        return *o.AddComponent<T>();
    }
};

// Each side counts once however many of its keys are down, and opposite sides cancel even across
// the two key sets: the left arrow with D is -1 + 1 = 0. Up with Right gives a full 1 on both
// axes, so a diagonal is not shortened.
TEST(SdlInputDevice, MovementKeysDriveHorizontalAndVertical) {
    struct Case {
        std::initializer_list<SDL_Keycode> held;
        float horizontal, vertical;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{SDLK_d}, 1, 0},
        {{SDLK_a}, -1, 0},
        {{SDLK_RIGHT}, 1, 0},
        {{SDLK_LEFT}, -1, 0},
        {{SDLK_w}, 0, 1},
        {{SDLK_s}, 0, -1},
        {{SDLK_UP}, 0, 1},
        {{SDLK_DOWN}, 0, -1},
        {{SDLK_a, SDLK_d}, 0, 0},
        {{SDLK_LEFT, SDLK_d}, 0, 0},
        {{SDLK_w, SDLK_s}, 0, 0},
        {{SDLK_UP, SDLK_RIGHT}, 1, 1},
        {{SDLK_a, SDLK_LEFT}, -1, 0},   // two keys for one side still read -1
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&k - cases));
        // A new world per case, so a key or axis left over from one row cannot affect the next.
        Rig rig;
        Input& in = rig.input;
        SdlInputBackend& keys = rig.backend;
        for (SDL_Keycode key : k.held) keys.handle(keyEvent(key, true));
        rig.frame();
        EXPECT_EQ(in.GetAxis("Horizontal"), k.horizontal);
        EXPECT_EQ(in.GetAxis("Vertical"), k.vertical);
        for (SDL_Keycode key : k.held) keys.handle(keyEvent(key, false));
        rig.frame();
        EXPECT_EQ(in.GetAxis("Horizontal"), 0);
        EXPECT_EQ(in.GetAxis("Vertical"), 0);
    }
}

// Walks each key through press, system repeat and release, one frame each, and reads the edges
// between. Two SDL keys may share a name: the device back key reads as Escape and the keypad's
// Enter as Return.
TEST(SdlInputDevice, KeysReachInputByNameWithOneEdgeEach) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    };
    const Case cases[] = {{SDLK_ESCAPE, "Escape"}, {SDLK_AC_BACK, "Escape"}, {SDLK_RETURN, "Return"},
                          {SDLK_KP_ENTER, "Return"}, {SDLK_SPACE, "Space"}, {SDLK_LSHIFT, "LeftShift"},
                          {SDLK_f, "F"}, {SDLK_0, "0"}, {SDLK_9, "9"}, {SDLK_BACKSPACE, "Backspace"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Rig rig;
        Input& in = rig.input;
        SdlInputBackend& keys = rig.backend;
        keys.handle(keyEvent(k.key, true));
        rig.frame();
        EXPECT_TRUE(in.GetKeyDown(k.name));
        EXPECT_TRUE(in.GetKey(k.name));
        keys.handle(keyEvent(k.key, true, /*repeat=*/true));   // held down: the system repeats
        rig.frame();
        EXPECT_FALSE(in.GetKeyDown(k.name)) << "a repeat is no new press";
        EXPECT_TRUE(in.GetKey(k.name));
        keys.handle(keyEvent(k.key, false));
        rig.frame();
        EXPECT_TRUE(in.GetKeyUp(k.name));
        EXPECT_FALSE(in.GetKey(k.name));
    }
}

// These keys are close to named ones and must not be taken for them: right shift is not LeftShift,
// and the keypad's 5 is not the digit 5.
TEST_F(SdlInput, KeysWithoutANameChangeNothing) {
    send({keyEvent(SDLK_F1, true), keyEvent(SDLK_RSHIFT, true), keyEvent(SDLK_KP_5, true)});
    frame();
    EXPECT_FALSE(input.GetKey("LeftShift"));
    EXPECT_FALSE(input.GetKey("5"));
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
}

// The y movements 4 and -9 sum to -5 with y down, which reads as +5 with y up. The positions
// differ by only 4 in y, so the axis follows the reported movement and not the difference of
// positions.
TEST_F(SdlInput, MouseMotionMovesTheLookAxesForOneFrame) {
    // Two moves before a frame add up; screen y is up, SDL's is down.
    send({motionEvent(600, 300, 10, 4), motionEvent(605, 296, 5, -9)});
    frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 15 * input.mouseSensitivity);
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse Y"), 5 * input.mouseSensitivity);
    frame();
    EXPECT_EQ(input.GetAxis("Mouse X"), 0);
    EXPECT_EQ(input.GetAxis("Mouse Y"), 0);
}

TEST_F(SdlInput, MouseMotionIsMeasuredInScreenPixels) {
    // A window drawn at half the screen's size: one view pixel is two screen pixels.
    backend.setViewSize({640, 360});
    send({motionEvent(100, 100, 10, 0)});
    frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 20 * input.mouseSensitivity);
}

TEST(SdlInputDevice, MouseButtonsArePointerButtonsWithEdges) {
    struct Case {
        Uint8 sdlButton;
        int pointer;
    };
    for (const Case& k : {Case{SDL_BUTTON_LEFT, 0}, Case{SDL_BUTTON_RIGHT, 1}}) {
        SCOPED_TRACE(k.pointer);
        Rig rig;
        Input& in = rig.input;
        SdlInputBackend& mouse = rig.backend;
        mouse.handle(buttonEvent(k.sdlButton, true, 640, 360));
        rig.frame();
        EXPECT_TRUE(in.GetMouseButtonDown(k.pointer));
        EXPECT_TRUE(in.GetMouseButton(k.pointer));
        EXPECT_FALSE(in.GetMouseButton(1 - k.pointer));
        // A frame with no events ends the press edge but keeps the button held.
        rig.frame();
        EXPECT_FALSE(in.GetMouseButtonDown(k.pointer));
        EXPECT_TRUE(in.GetMouseButton(k.pointer));
        mouse.handle(buttonEvent(k.sdlButton, false, 640, 360));
        rig.frame();
        EXPECT_TRUE(in.GetMouseButtonUp(k.pointer));
        EXPECT_FALSE(in.GetMouseButton(k.pointer));
    }
}

// SDL can send a mouse event for a touch besides the finger event. Taking both would count one
// touch twice, so those marked SDL_TOUCH_MOUSEID are dropped.
TEST_F(SdlInput, MiddleButtonAndTouchMadeMouseEventsAreIgnored) {
    send({buttonEvent(SDL_BUTTON_MIDDLE, true, 640, 360), buttonEvent(SDL_BUTTON_LEFT, true, 640, 360, SDL_TOUCH_MOUSEID),
          motionEvent(650, 360, 10, 0, SDL_TOUCH_MOUSEID)});
    frame();
    EXPECT_FALSE(input.GetMouseButton(0));
    EXPECT_FALSE(input.GetMouseButton(1));
    EXPECT_EQ(input.GetAxis("Mouse X"), 0);
}

TEST_F(SdlInput, LeftClickTapsTheUiAtThatPoint) {
    // A button above the centre: screen y 460..560 (y up), SDL y 160..260 (y down).
    int clicks = 0;
    button(ui, "Upper", clicks, {0, 150});
    struct Case {
        int x, y;
        int clicks;
    };
    // SDL y 210 is screen y 720 - 210 = 510, the button's centre, and 170 is 550, still inside.
    // (640, 510) is the mirror image, which would hit if y were not turned over; y 360 falls below
    // the button and x 800 beside it.
    const Case cases[] = {{640, 210, 1}, {600, 170, 1}, {640, 510, 0}, {640, 360, 0}, {800, 210, 0}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.x << "," << k.y);
        clicks = 0;
        send({buttonEvent(SDL_BUTTON_LEFT, true, k.x, k.y), buttonEvent(SDL_BUTTON_LEFT, false, k.x, k.y)});
        EXPECT_EQ(clicks, k.clicks);
    }
}

TEST_F(SdlInput, ClickOnAButtonIsAlsoThePrimaryButton) {
    int clicks = 0;
    button(ui, "Button", clicks);
    send({buttonEvent(SDL_BUTTON_LEFT, true, 640, 360)});
    frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0)) << "a left press is pointer 0 wherever it lands";
    send({buttonEvent(SDL_BUTTON_LEFT, false, 640, 360)});
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(input.GetMouseButtonUp(0));
}

TEST_F(SdlInput, DragOnAPanelWithoutAControlLooksAround) {
    // The level-complete screen: a picture over the view that an orbit camera turns behind.
    SceneObject& panel = element(ui, "Screen", {0, 0}, {1280, 720});
    panel.AddComponent<Image>();
    send({buttonEvent(SDL_BUTTON_LEFT, true, 640, 360), motionEvent(670, 360, 30, 0)});
    frame();
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 30 * input.mouseSensitivity);
    // The mouse button is still down here, and the finger's movement counts all the same: 0.02 *
    // 1280 = 25.6 pixels. The mouse's 30 belonged to the frame before.
    send({fingerEvent(SDL_FINGERDOWN, 4, 0.5f, 0.5f), fingerEvent(SDL_FINGERMOTION, 4, 0.52f, 0.5f, 0.02f, 0)});
    frame();
    EXPECT_NEAR(input.GetAxis("Mouse X"), 25.6f * input.mouseSensitivity, 1e-4f) << "a finger the same way";
}

TEST_F(SdlInput, LockedPointerLooksAndPressesNoButton) {
    int clicks = 0;
    button(ui, "Button", clicks);
    input.lockPointer();
    // The motion event repeats the position (640, 360) and carries only its 12 pixels of movement,
    // so the look axis cannot depend on the pointer changing place.
    send({buttonEvent(SDL_BUTTON_LEFT, true, 640, 360), motionEvent(640, 360, 12, 0)});
    frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 12 * input.mouseSensitivity);
    send({buttonEvent(SDL_BUTTON_LEFT, false, 640, 360)});
    EXPECT_EQ(clicks, 0) << "the hidden pointer taps nothing";
    // A touch is no mouse: it still taps the UI.
    send({fingerEvent(SDL_FINGERDOWN, 2, 0.5f, 0.5f), fingerEvent(SDL_FINGERUP, 2, 0.5f, 0.5f)});
    EXPECT_EQ(clicks, 1);
    input.unlockPointer();
    send({buttonEvent(SDL_BUTTON_LEFT, true, 640, 360), buttonEvent(SDL_BUTTON_LEFT, false, 640, 360)});
    EXPECT_EQ(clicks, 2);
}

// Scaling goes with the flip: 105 * 2 = 210 down, and 720 - 210 = 510 up, the button's centre.
// Unscaled, the press would land at (320, 615) and miss.
TEST_F(SdlInput, ClickLandsWhereTheWindowShowsIt) {
    // The window's view is half the screen's size: view (320, 105) is screen (640, 510).
    backend.setViewSize({640, 360});
    int clicks = 0;
    button(ui, "Upper", clicks, {0, 150});
    send({buttonEvent(SDL_BUTTON_LEFT, true, 320, 105), buttonEvent(SDL_BUTTON_LEFT, false, 320, 105)});
    EXPECT_EQ(clicks, 1);
}

TEST_F(SdlInput, ButtonDraggedOffIsNotClicked) {
    int clicks = 0;
    button(ui, "Button", clicks);
    send({buttonEvent(SDL_BUTTON_LEFT, true, 640, 360), motionEvent(900, 360, 260, 0),
          buttonEvent(SDL_BUTTON_LEFT, false, 900, 360)});
    EXPECT_EQ(clicks, 0);
}

// A control writes to the same Input the device keys do, so holding it with the mouse makes
// GetKey("Space") true and its axis 1, and the release puts both back.
TEST_F(SdlInput, HoldButtonIsHeldWhileTheLeftButtonIs) {
    auto& gas = control<HoldButton>("Gas", {0, 0}, {100, 100});
    gas.key.name = "Space";
    gas.axis = "Throttle";
    send({buttonEvent(SDL_BUTTON_LEFT, true, 640, 360)});
    frame();
    EXPECT_TRUE(gas.isHeld());
    EXPECT_TRUE(input.GetKey("Space"));
    EXPECT_EQ(input.GetAxis("Throttle"), 1);
    send({buttonEvent(SDL_BUTTON_LEFT, false, 640, 360)});
    frame();
    EXPECT_FALSE(gas.isHeld());
    EXPECT_FALSE(input.GetKey("Space"));
    EXPECT_EQ(input.GetAxis("Throttle"), 0);
}

// A finger that a stick has taken steers that stick alone: the drag gives 50 / 100 = 0.5 on each
// of its axes and nothing on the look axes. Pointer button 0 is held all the same.
TEST_F(SdlInput, DraggingAJoystickMovesItsAxesAndNotTheLookAxes) {
    control<Joystick>("Stick", {0, 0}, {200, 200});
    // Right by 50 and up by 50 (SDL y down) of a radius of 100.
    send({buttonEvent(SDL_BUTTON_LEFT, true, 640, 360), motionEvent(690, 310, 50, -50)});
    frame();
    EXPECT_NEAR(input.GetAxis("Horizontal"), 0.5f, 1e-5f);
    EXPECT_NEAR(input.GetAxis("Vertical"), 0.5f, 1e-5f);
    EXPECT_EQ(input.GetAxis("Mouse X"), 0);
    EXPECT_EQ(input.GetAxis("Mouse Y"), 0);
    EXPECT_TRUE(input.GetMouseButton(0));
    send({buttonEvent(SDL_BUTTON_LEFT, false, 690, 310)});
    frame();
    EXPECT_EQ(input.GetAxis("Horizontal"), 0);
}

// The swipe area passes the drag to Input itself. If the backend's mouse movement were counted
// too, the axis would read 40 pixels and not 20.
TEST_F(SdlInput, SwipeAreaDragCountsOnce) {
    control<SwipeArea>("Look", {0, 0}, {1280, 720});
    send({buttonEvent(SDL_BUTTON_LEFT, true, 640, 360), motionEvent(660, 360, 20, 0)});
    frame();
    EXPECT_FLOAT_EQ(input.GetAxis("Mouse X"), 20 * input.mouseSensitivity);
    EXPECT_TRUE(input.GetMouseButton(0)) << "the swipe area holds the primary button itself";
}

// Finger 9 goes up first though finger 7 came down first, which shows that a release finds its own
// finger and not the oldest one.
TEST_F(SdlInput, TouchesAreFingersOnTheUi) {
    int left = 0, right = 0;
    button(ui, "Left", left, {-300, 0});
    button(ui, "Right", right, {300, 0});
    // Two fingers down together, each on its own button; screen x 340 and 940 of 1280.
    send({fingerEvent(SDL_FINGERDOWN, 7, 340.0f / 1280, 0.5f), fingerEvent(SDL_FINGERDOWN, 9, 940.0f / 1280, 0.5f),
          fingerEvent(SDL_FINGERUP, 9, 940.0f / 1280, 0.5f)});
    EXPECT_EQ(right, 1);
    EXPECT_EQ(left, 0) << "finger 7 is still down";
    send({fingerEvent(SDL_FINGERUP, 7, 340.0f / 1280, 0.5f)});
    EXPECT_EQ(left, 1);
}

TEST_F(SdlInput, TouchOffTheUiIsThePrimaryPointerAndLooks) {
    send({fingerEvent(SDL_FINGERDOWN, 3, 0.5f, 0.5f), fingerEvent(SDL_FINGERMOTION, 3, 0.51f, 0.5f, 0.01f, 0)});
    frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_NEAR(input.GetAxis("Mouse X"), 12.8f * input.mouseSensitivity, 1e-4f);
    // The mouse pressing and letting go meanwhile leaves the finger's hold in place.
    send({buttonEvent(SDL_BUTTON_LEFT, true, 100, 100), buttonEvent(SDL_BUTTON_LEFT, false, 100, 100)});
    frame();
    EXPECT_TRUE(input.GetMouseButton(0));
    // The motion after the lift belongs to no touch in progress and is dropped; counted, it would
    // read 0.09 * 1280 = 115.2 pixels.
    send({fingerEvent(SDL_FINGERUP, 3, 0.51f, 0.5f), fingerEvent(SDL_FINGERMOTION, 3, 0.6f, 0.5f, 0.09f, 0)});
    frame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_EQ(input.GetAxis("Mouse X"), 0) << "a lifted finger moves nothing";
}

// Holds one of each kind at once: a key, the right button, a control under the left button, and a
// touch off the UI. Losing focus must release them all, since the real releases may go to another
// window.
TEST_F(SdlInput, LosingFocusLetsGoOfEverythingHeld) {
    auto& fire = control<HoldButton>("Fire", {0, 0}, {100, 100});
    fire.key.name = "F";
    send({keyEvent(SDLK_w, true), buttonEvent(SDL_BUTTON_RIGHT, true, 10, 10),
          buttonEvent(SDL_BUTTON_LEFT, true, 640, 360), fingerEvent(SDL_FINGERDOWN, 1, 0.1f, 0.1f)});
    frame();
    // The holds are asserted first, since the checks after the focus loss would prove nothing if
    // nothing had been held.
    ASSERT_TRUE(fire.isHeld());
    ASSERT_EQ(input.GetAxis("Vertical"), 1);
    send({focusLost()});
    frame();
    EXPECT_FALSE(fire.isHeld());
    EXPECT_FALSE(input.GetKey("F"));
    EXPECT_EQ(input.GetAxis("Vertical"), 0);
    // Letting go counts as a real release, so the up edges show in this frame.
    EXPECT_TRUE(input.GetMouseButtonUp(1));
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_TRUE(input.focusLost());
    EXPECT_FALSE(input.focused());
    frame();
    EXPECT_FALSE(input.focusLost()) << "for one frame, as a key's press";
    SDL_Event gained = focusLost();
    gained.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    send({gained});
    EXPECT_TRUE(input.focused());
    // The release that comes once the window is back is no second edge.
    send({keyEvent(SDLK_w, false), buttonEvent(SDL_BUTTON_RIGHT, false, 10, 10)});
    frame();
    EXPECT_FALSE(input.GetKeyUp("W"));
    EXPECT_FALSE(input.GetMouseButtonUp(1));
}

}  // namespace
}  // namespace engine
