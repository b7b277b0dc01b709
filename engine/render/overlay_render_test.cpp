// What is drawn over the 3D view: HUD markers only while their layer's switch is on, and
// pinned to the edge with an arrow towards their target when it is off screen or behind the
// camera; the activity indicator while it runs, visible banners where their position says, a
// full-screen ad with its close control over everything; and snapshots as PNG files with
// clear errors.
#include <gtest/gtest.h>

#include "engine/device/device.h"
#include "engine/packages/hud_marker.h"
#include "engine/packages/hud_markers.h"
#include "engine/packages/screen_projection.h"
#include "engine/render/ad_overlay_layout.h"
#include "engine/render/overlay_painter.h"
#include "engine/render/render_test_fixture.h"
#include "engine/services/ad_view.h"
#include "engine/services/display_ads.h"
#include "engine/services/interstitial_ad.h"

namespace engine {
namespace {

using testing::mostlyRed;
using testing::Rgb;
using Scene = testing::RenderScene;

// Each test builds its own world, sets up markers, services or UI in it, renders to an off-screen
// target and reads pixels back to judge the result. Tests of timed services step the world first,
// since loading and closing an ad take frames, and render afterwards. The `uiElements` count
// returned by a render is checked beside the pixels in several tests, so an element that is
// counted but paints nothing still fails.
constexpr double kFrame = 1.0 / 60;

// Steps the world without drawing, so a test must call `render()` afterwards before it reads
// pixels.
void frames(World& w, int n) {
    for (int i = 0; i < n; ++i) w.frame(kFrame);
}

// Counts the pixels that are not exactly `from`. Zero therefore proves an untouched picture, with
// no tolerance for blending or rounding.
int differing(const Scene& s, Rgb from) {
    int n = 0;
    for (int y = 0; y < s.target.height(); ++y)
        for (int x = 0; x < s.target.width(); ++x) n += s.at(x, y) == from ? 0 : 1;
    return n;
}

TEST(OverlayRender, HudMarkersDrawOnlyWhileTheLayerRenders) {
    Scene s(128, 96, {128, 96});
    Camera& cam = s.camera("Camera", {0, 0, -5});
    auto* layer = s.world.CreateObject("Markers").AddComponent<HudMarkers>();
    SceneObject& near = s.world.CreateObject("Target");
    // Eight units in front of the camera and slightly right and up. The target has no mesh, so
    // whatever differs from the background was drawn by the marker.
    near.transform().setPosition({1, 0.5f, 3});
    near.AddComponent<HudMarker>()->color = {1, 0, 0, 1};

    EXPECT_EQ(s.render().uiElements, 1);
    const auto p = worldToScreen(cam, {128, 96}, near.transform().position());
    // Stops the test here when the point has no projection, because the next line dereferences it.
    ASSERT_TRUE(p);
    EXPECT_TRUE(mostlyRed(s.atPoint(*p))) << s.atPoint(*p);

    layer->render = false;
    EXPECT_EQ(s.render().uiElements, 0);
    EXPECT_EQ(differing(s, testing::kBackground), 0);
}

TEST(OverlayRender, MarkerOffScreenOrBehindIsPinnedToTheEdgeWithAnArrowTowardsIt) {
    struct Case {
        const char* name;
        glm::vec3 target;
        glm::vec2 mark;    // where its mark sits, screen points
        glm::vec2 arrow;   // a point of the arrow, between the mark and the edge
    };
    // Distance from the screen edge to the centre of a pinned mark: half the mark plus the whole
    // arrow, which leaves the arrow room outside it. The arrow is then sampled half its size from
    // the edge.
    const float in = OverlayPainter::kMarkerSize / 2 + OverlayPainter::kArrowSize;
    // A target at camera height is pinned at mid-height, 48 of 96. The last one lies 4 behind and
    // 4 to the left of a camera at z = -5; dividing by its negative depth would mirror it to the
    // right, so this case guards the side as well as the pinning.
    const Case cases[] = {
        {"far to the right, level", {500, 0, 3}, {128 - in, 48}, {128 - OverlayPainter::kArrowSize / 2, 48}},
        {"above", {0, 400, 3}, {64, 96 - in}, {64, 96 - OverlayPainter::kArrowSize / 2}},
        {"behind, to the left", {-4, 0, -9}, {in, 48}, {OverlayPainter::kArrowSize / 2, 48}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(128, 96, {128, 96});
        s.camera("Camera", {0, 0, -5});
        s.world.CreateObject("Markers").AddComponent<HudMarkers>();
        SceneObject& target = s.world.CreateObject("Target");
        target.transform().setPosition(c.target);
        target.AddComponent<HudMarker>()->color = {1, 0, 0, 1};
        EXPECT_EQ(s.render().uiElements, 1);
        EXPECT_TRUE(mostlyRed(s.atPoint(c.mark))) << "mark: " << s.atPoint(c.mark);
        EXPECT_TRUE(mostlyRed(s.atPoint(c.arrow))) << "arrow: " << s.atPoint(c.arrow);
        EXPECT_EQ(s.atPoint({64, 48}), testing::kBackground) << "nothing in the middle";
    }
}

// Measures legibility by counting pixels: a label cut by the screen edge changes fewer of them,
// and two overlapping labels share pixels that count once.
TEST(OverlayRender, MarkerLabelsStayWholeOnTheScreenAndClearOfEachOther) {
    // The pixels the markers' labels change, against the same frame without them.
    const auto labelPixels = [](std::vector<glm::vec3> targets) {
        Scene s(320, 180, {320, 180});
        s.camera("Camera", {0, 0, -5});
        s.world.CreateObject("Markers").AddComponent<HudMarkers>();
        std::vector<HudMarker*> markers;
        for (glm::vec3 at : targets) {
            SceneObject& t = s.world.CreateObject("Target");
            t.transform().setPosition(at);
            markers.push_back(t.AddComponent<HudMarker>());
            markers.back()->color = {1, 0, 0, 1};
        }
        // The bare frame has to be rendered and copied before the labels are set, since the second
        // render overwrites the same target.
        s.render();
        std::vector<Rgb> bare;
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 320; ++x) bare.push_back(s.at(x, y));
        for (HudMarker* m : markers) m->label = "Rifle rack";
        s.render();
        int changed = 0;
        for (int y = 0; y < 180; ++y)
            for (int x = 0; x < 320; ++x) changed += s.at(x, y) == bare[static_cast<std::size_t>(y * 320 + x)] ? 0 : 1;
        return changed;
    };
    const int whole = labelPixels({{0, 1, 3}});   // in the middle of the view
    // Without this floor, a label that draws nothing would make `whole` zero and every later
    // comparison would pass.
    ASSERT_GT(whole, 60);
    // Two marks side by side far off, as two loading bays seen across the yard: both names read.
    EXPECT_GE(labelPixels({{-0.3f, 1, 40}, {0.3f, 1, 40}}), 2 * whole * 97 / 100) << "of " << 2 * whole;
    const struct {
        const char* name;
        glm::vec3 target;
    } cases[] = {
        {"pinned left", {-500, 0, 3}},
        {"pinned right", {500, 0, 3}},
        {"pinned at the foot", {0, -400, 3}},
        {"behind, pinned left", {-4, 0, -9}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Integer arithmetic rounds the threshold down: if `whole` were 210, 210 * 97 / 100 gives
        // 203.
        EXPECT_GE(labelPixels({c.target}), whole * 97 / 100) << "of " << whole;
    }
}

TEST(OverlayRender, ActivityIndicatorShowsWhileItRuns) {
    Scene s;
    Device& device = s.world.service<Device>();
    s.render();
    // The scene has no camera and the frame is plain black, which is the baseline for the two
    // later counts.
    EXPECT_EQ(differing(s, {0, 0, 0}), 0);
    device.StartActivityIndicator();
    EXPECT_EQ(s.render().uiElements, 1);
    EXPECT_GT(differing(s, {0, 0, 0}), 20);
    device.StopActivityIndicator();
    EXPECT_EQ(s.render().uiElements, 0);
    EXPECT_EQ(differing(s, {0, 0, 0}), 0);
}

TEST(OverlayRender, VisibleBannerSitsWhereItsPositionSays) {
    Scene s(400, 300, {400, 300});
    DisplayAds& ads = s.world.service<DisplayAds>();
    DisplayAdsConfig c;
    // With no loading delay, two frames are enough for the banner to appear. No separate show call
    // is made.
    c.banner.loadSeconds = 0;
    ads.configure(c);
    auto banner = ads.createBanner("unit-b", AdSize::banner(), AdPosition::Top);
    banner->loadAd();
    frames(s.world, 2);
    ASSERT_TRUE(banner->isVisible());
    // The banner is 320 x 50 and y grows upwards: (400 - 320) / 2 = 40 gives the left edge and 300
    // - 50 = 250 the lower one.
    const ScreenRect r = adViewRect(AdSize::banner(), AdPosition::Top, {400, 300});
    EXPECT_EQ(r.min, glm::vec2(40, 250));
    EXPECT_EQ(r.max, glm::vec2(360, 300));
    EXPECT_EQ(s.render().uiElements, 1);
    EXPECT_NE(s.atPoint({60, 260}), (Rgb{0, 0, 0}));
    // Ten points below the banner, then twenty points left of it: the drawing must stay inside the
    // box.
    EXPECT_EQ(s.atPoint({60, 240}), (Rgb{0, 0, 0}));
    EXPECT_EQ(s.atPoint({20, 260}), (Rgb{0, 0, 0}));
    banner->hide();
    s.render();
    EXPECT_EQ(differing(s, {0, 0, 0}), 0);
}

TEST(OverlayRender, AdViewBoxesFollowSizeAndPosition) {
    const glm::vec2 screen(400, 300);
    struct Case {
        AdSize size;
        AdPosition position;
        glm::vec2 min, max;
    };
    // The smart banner takes the full screen width. The medium rectangle is 300 x 250, so centring
    // leaves (400 - 300) / 2 = 50 and (300 - 250) / 2 = 25.
    const Case cases[] = {
        {AdSize::smartBanner(), AdPosition::Bottom, {0, 0}, {400, 50}},
        {AdSize::banner(), AdPosition::BottomRight, {80, 0}, {400, 50}},
        {AdSize::banner(), AdPosition::TopLeft, {0, 250}, {320, 300}},
        {AdSize::mediumRectangle(), AdPosition::Center, {50, 25}, {350, 275}},
    };
    for (const Case& c : cases) {
        const ScreenRect r = adViewRect(c.size, c.position, screen);
        EXPECT_EQ(r.min, c.min) << static_cast<int>(c.position);
        EXPECT_EQ(r.max, c.max) << static_cast<int>(c.position);
    }
}

TEST(OverlayRender, FullScreenAdCoversTheGameWithACloseControl) {
    Scene s(320, 240, {320, 240});
    SceneObject& root = s.canvas("Canvas", 100);
    // Pure red over the whole screen, on a canvas with a high sorting order, so any gap in the ad
    // shows up as red.
    s.image(root, "Hud", {0, 0}, {320, 240}, {1, 0, 0, 1});
    DisplayAds& ads = s.world.service<DisplayAds>();
    DisplayAdsConfig c;
    c.interstitial.loadSeconds = 0;
    c.showSeconds = 5;
    ads.configure(c);
    auto ad = ads.createInterstitial("inter-1");
    ad->loadAd();
    frames(s.world, 2);
    ASSERT_TRUE(ad->isLoaded());
    ad->show();
    ASSERT_NE(ads.overlay(), nullptr);
    s.render();
    for (glm::vec2 p : {glm::vec2(5, 5), glm::vec2(160, 120), glm::vec2(315, 5)})
        EXPECT_FALSE(mostlyRed(s.atPoint(p))) << "the game shows through at " << p.x << "," << p.y;
    const ScreenRect close = adCloseRect({320, 240});
    EXPECT_GT(close.min.x, 160);
    EXPECT_GT(close.min.y, 120);
    // Two points in from the control's lower-left corner, compared with a spot on the ad far away
    // from it.
    const Rgb control = s.atPoint(close.min + 2.0f);
    EXPECT_NE(control, s.atPoint({10, 10})) << "the close control stands out";
    // 302 frames of 1/60 s are about 5.03 s, just past `showSeconds`, so the ad ends without its
    // close control being pressed.
    frames(s.world, 5 * 60 + 2);
    ASSERT_EQ(ads.overlay(), nullptr);
    s.render();
    EXPECT_EQ(s.atPoint({160, 120}), (Rgb{255, 0, 0}));
}

TEST(OverlayRender, SnapshotWritesThePictureAsPng) {
    testing::ScratchDir dir;
    Scene s;
    s.image(s.canvas("Canvas"), "Red", {0, 0}, {32, 48}, {1, 0, 0, 1});
    const std::string file = (dir.root / "shot.png").string();
    std::string error;
    ASSERT_TRUE(renderToPng(s.world, 64, 48, file, error)) << error;
    auto png = Texture::load(file, error);
    ASSERT_TRUE(png) << error;
    ASSERT_EQ(png->width, 64);
    ASSERT_EQ(png->height, 48);
    // Draws the same world into the fixture's target, also 64 x 48, as the reference for the
    // file's pixels.
    s.render();
    for (int y = 0; y < 48; y += 7)
        for (int x = 0; x < 64; x += 5) {
            // Four bytes per pixel, rows from the top: x = 5, y = 7 starts at (7 * 64 + 5) * 4 =
            // 1812.
            const std::size_t i = (static_cast<std::size_t>(y) * 64 + static_cast<std::size_t>(x)) * 4;
            // Packs red into the highest byte, as `pixel()` does. Each shifted byte is widened to
            // unsigned first, so a red of 128 or more does not reach the sign bit of an int.
            const std::uint32_t rgba = (std::uint32_t{png->pixels[i]} << 24) | (std::uint32_t{png->pixels[i + 1]} << 16) |
                                       (std::uint32_t{png->pixels[i + 2]} << 8) | png->pixels[i + 3];
            ASSERT_EQ(rgba, s.target.pixel(x, y)) << x << "," << y;
        }
    // The image covers x from 0 to 32, so column 10 is red and column 50 is the opaque black
    // beside it.
    EXPECT_EQ(s.target.pixel(10, 10), 0xff0000ffu);
    EXPECT_EQ(s.target.pixel(50, 10), 0x000000ffu);
}

TEST(OverlayRender, SnapshotFailuresSayWhy) {
    testing::ScratchDir dir;
    Scene s;
    struct Case {
        int w, h;
        std::string file;
        const char* says;
    };
    // An empty width, an excessive height and a missing folder. The message has to name the
    // offending size or path.
    const Case cases[] = {
        {0, 48, (dir.root / "a.png").string(), "0x48"},
        {64, 100000, (dir.root / "b.png").string(), "64x100000"},
        {64, 48, (dir.root / "no-such-dir" / "c.png").string(), "no-such-dir"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(renderToPng(s.world, c.w, c.h, c.file, error)) << c.file;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // A failed snapshot must not leave a file behind, not even a partial one.
        EXPECT_FALSE(std::filesystem::exists(c.file));
    }
}

}  // namespace
}  // namespace engine
