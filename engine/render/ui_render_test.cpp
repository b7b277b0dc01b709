// Canvases drawn off-screen: alpha and group opacity, the fill methods, nine-slice sprites,
// sorting order, sprites and raw-image textures, text (crisp when scaled), and the UI scaled
// to a picture of another size while taps still land on what is drawn.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <limits>

#include "engine/log/log.h"
#include "engine/render/render_test_fixture.h"
#include "engine/ui/button.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/ui_layout.h"

namespace engine {
namespace {

using testing::Rgb;
using Scene = testing::RenderScene;

// Each test builds a scene, adds canvases and elements, renders off-screen and compares pixels
// read back from the picture. Two coordinate systems are in use: atPoint takes UI points with y up
// from the bottom-left corner, while at and litPixels take picture pixels with y down from the
// top-left. A scene keeps its objects between renders, so several tests change a component and
// render again to see the change. The helper textures are built from flat blocks of colour, so one
// sampled point tells which part of a picture was drawn there.
const glm::vec4 kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1};
const Rgb kBlack{0, 0, 0};

// The background is black, so the red channel is simply the product of the two alphas times 255:
// 0.5 * 0.5 * 255 = 63.75, expected as 64. A product of 0 must also leave the element out of
// uiElements.
TEST(UiRender, ElementAlphaTimesGroupOpacityDecidesWhatShows) {
    struct Case {
        float alpha, group;
        int red;   // expected red channel at the element, +-2
    };
    const Case cases[] = {{1, 1, 255}, {0, 1, 0}, {1, 0, 0}, {0.5f, 1, 128}, {1, 0.5f, 128}, {0.5f, 0.5f, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "alpha " << c.alpha << ", group " << c.group);
        Scene s;
        SceneObject& root = s.canvas("Canvas");
        SceneObject& panel = s.element(root, "Panel", {0, 0}, {64, 48});
        panel.AddComponent<CanvasGroup>()->alpha = c.group;
        s.image(panel, "Red", {16, 16}, {16, 16}, {1, 0, 0, c.alpha});
        const RenderStats stats = s.render();
        const Rgb px = s.atPoint({24, 24});
        EXPECT_NEAR(px.r, c.red, 2) << px;
        EXPECT_EQ(px.g, 0);
        EXPECT_EQ(stats.uiElements, c.red > 0 ? 1 : 0) << "an invisible element counts as not drawn";
    }
}

TEST(UiRender, FillCoversItsShareAlongItsMethod) {
    struct Case {
        const char* name;
        FillMethod method;
        float amount;
        std::vector<glm::vec2> covered, bare;   // points in the 32x32 element's own space
    };
    // Points lie close to either side of each cut. Half of 32 is 16, so x = 14 is covered and x =
    // 18 is bare; a quarter upward ends at 8, between y = 6 and y = 10. The radial cut turns about
    // the centre (16, 16): at three quarters it ends pointing left, so (4, 14), about 260 degrees
    // clockwise from the top, is covered and (4, 20), about 288 degrees, is bare.
    const Case cases[] = {
        {"horizontal half", FillMethod::horizontal, 0.5f, {{4, 16}, {14, 4}, {14, 28}}, {{18, 16}, {28, 4}}},
        {"vertical quarter", FillMethod::vertical, 0.25f, {{4, 4}, {28, 6}}, {{4, 10}, {16, 16}, {28, 28}}},
        {"radial quarter", FillMethod::radial, 0.25f, {{20, 28}, {28, 20}}, {{12, 28}, {28, 12}, {4, 4}}},
        {"radial three quarters", FillMethod::radial, 0.75f, {{20, 28}, {28, 4}, {4, 4}, {4, 14}}, {{4, 20}, {12, 28}}},
        {"nothing", FillMethod::horizontal, 0, {}, {{4, 4}, {16, 16}, {28, 28}}},
        {"over full is full", FillMethod::radial, 3, {{4, 4}, {16, 16}, {28, 28}, {4, 28}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        Image& im = s.image(s.canvas("Canvas"), "Bar", {16, 8}, {32, 32}, kRed);
        im.fillMethod = c.method;
        im.fillAmount = c.amount;
        s.render();
        // The points are relative to the element, so its position (16, 8) is added to get screen
        // points.
        for (glm::vec2 p : c.covered) EXPECT_EQ(s.atPoint(p + glm::vec2(16, 8)), (Rgb{255, 0, 0})) << p.x << "," << p.y;
        for (glm::vec2 p : c.bare) EXPECT_EQ(s.atPoint(p + glm::vec2(16, 8)), kBlack) << p.x << "," << p.y;
    }
}

TEST(UiRender, HigherSortingOrderDrawsOnTopWhateverTheHierarchy) {
    // Both creation orders are tried because hierarchy order settles ties only: blue with order 5
    // has to win over red with order -3 in either case.
    for (bool highFirst : {true, false}) {
        SCOPED_TRACE(highFirst ? "high canvas first" : "high canvas last");
        Scene s;
        // Each canvas gets an image over the same rectangle, so the sampled point shows whichever
        // was drawn last.
        const auto add = [&](const char* name, std::int16_t order, glm::vec4 color) {
            s.image(s.canvas(name, order), "Image", {8, 8}, {32, 32}, color);
        };
        if (highFirst) add("High", 5, kBlue);
        add("Low", -3, kRed);
        if (!highFirst) add("High", 5, kBlue);
        s.render();
        EXPECT_EQ(s.atPoint({20, 20}), (Rgb{0, 0, 255}));
    }
}

TEST(UiRender, LaterSiblingDrawsOverEarlierOneAndDisabledCanvasDrawsNothing) {
    Scene s;
    SceneObject& root = s.canvas("Canvas");
    s.image(root, "Back", {8, 8}, {32, 32}, kRed);
    s.image(root, "Front", {8, 8}, {32, 32}, kGreen);
    s.render();
    EXPECT_EQ(s.atPoint({20, 20}), (Rgb{0, 255, 0}));
    // Rendering the same scene again must give plain black: nothing of the earlier picture may
    // remain once its only canvas is disabled.
    root.GetComponent<Canvas>()->setEnabled(false);
    s.render();
    EXPECT_EQ(s.atPoint({20, 20}), kBlack);
}

TEST(UiRender, ElementWithBrokenNumbersIsSkippedAndTheRestDraws) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        glm::vec2 size;
        bool covers;   // reaches the point (40, 30)
    };
    // Sizes that are no numbers draw nothing; huge ones draw as far as the screen goes.
    const Case cases[] = {{{nan, 10}, false}, {{inf, inf}, false}, {{1e30f, 1e30f}, true}, {{3e8f, 3e8f}, true},
                          {{-2e9f, 5e7f}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.size.x << " x " << c.size.y);
        Scene s;
        SceneObject& root = s.canvas("Canvas");
        s.image(root, "Good", {0, 0}, {8, 8}, kRed);
        s.image(root, "Broken", {16, 16}, c.size, kGreen);
        s.render();
        // The intact sibling is checked for each size, so a bad element may neither stop the
        // drawing nor spill over its neighbour.
        EXPECT_EQ(s.atPoint({2, 2}), (Rgb{255, 0, 0}));
        EXPECT_EQ(s.atPoint({40, 30}), (c.covers ? Rgb{0, 255, 0} : kBlack));
    }
}

// An n x n picture in quadrants: red, green on the top; blue, white below.
std::shared_ptr<Texture> quadrants(int n = 4) {
    auto t = std::make_shared<Texture>();
    t->width = t->height = n;
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Row 0 is the top of the picture. With n = 4, columns and rows 2 and 3 count as right
            // and bottom, so (3, 0) comes out as 0, 255, 0: green.
            const bool right = x >= n / 2, bottom = y >= n / 2;
            const std::uint8_t r = !right ? (bottom ? 0 : 255) : (bottom ? 255 : 0);
            const std::uint8_t g = right ? 255 : (bottom ? 0 : 0);
            const std::uint8_t b = bottom ? 255 : 0;
            t->pixels.insert(t->pixels.end(), {r, g, b, 255});
        }
    return t;
}

// The samples sit an eighth of the width and a sixth of the height from the edges. In the 2x2
// picture that is outside the texel centres, which lie at a quarter and three quarters, so
// filtering has no second colour to mix in as long as the texture does not wrap.
TEST(UiRender, RawImageStretchesItsTextureTintedByItsColour) {
    for (int n : {2, 4, 64}) {   // tiny pictures too
        SCOPED_TRACE(::testing::Message() << n << "x" << n);
        Scene s;
        RawImage* raw = s.element(s.canvas("Canvas"), "Raw", {0, 0}, {64, 48}).AddComponent<RawImage>();
        raw->texture = TextureAsset(quadrants(n));
        s.render();
        EXPECT_EQ(s.atPoint({8, 40}), (Rgb{255, 0, 0}));
        EXPECT_EQ(s.atPoint({56, 40}), (Rgb{0, 255, 0}));
        EXPECT_EQ(s.atPoint({8, 8}), (Rgb{0, 0, 255}));
        EXPECT_EQ(s.atPoint({56, 8}), (Rgb{255, 255, 255}));
        // The tint multiplies channel by channel: red (1, 0, 0) times cyan (0, 1, 1) is black, and
        // white becomes cyan itself.
        raw->color = {0, 1, 1, 1};
        s.render();
        EXPECT_EQ(s.atPoint({8, 40}), kBlack) << "red picture under a cyan tint";
        EXPECT_EQ(s.atPoint({56, 8}), (Rgb{0, 255, 255}));
    }
}

TEST(UiRender, APictureStretchedOverTheScreenStillEndsWithItsOwnEdge) {
    // The software renderer's texture coordinates wrap across big triangles: without cells the
    // right fifth of the menu's 640x360 picture over a 1280x720 screen showed its left again.
    const char* src = std::getenv("SHIPYARD_SOURCE_DIR");
    // Without SHIPYARD_SOURCE_DIR the picture is looked for under the working directory, so the
    // test then has to run from the source root.
    std::string error;
    auto yard = Texture::load(std::filesystem::path(src ? src : ".") / "content/sprites/menu_yard.png", error);
    ASSERT_TRUE(yard) << error;
    Scene s(1280, 720, {1280, 720});
    Image& im = s.image(s.canvas("Canvas"), "Back", {0, 0}, {1280, 720}, {1, 1, 1, 1});
    im.sprite = Sprite::Create(yard, {0, 0, 640, 360});
    s.render();
    // 18 rows (10 to 690) by 9 columns (1100 to 1260) give the 162 points named below, all in the
    // right part of the screen where a wrapped picture would show.
    int off = 0;
    for (int y = 10; y < 720; y += 40)
        for (int x = 1100; x < 1280; x += 20) {
            // The picture is drawn at twice its size, so a screen pixel is halved to find its
            // texel, and both count rows from the top. Pixel (1100, 10) reads column 550 of row 5,
            // at byte (5 * 640 + 550) * 4 = 15000.
            const std::uint8_t* p = &yard->pixels[(static_cast<std::size_t>(y / 2) * 640 + static_cast<std::size_t>(x / 2)) * 4];
            const Rgb got = s.at(x, y);
            // The differences of the three channels are added up, so small deviations from
            // filtering pass and only a clearly different colour counts. The limit of 8 points is
            // about 5% of the samples.
            if (std::abs(got.r - p[0]) + std::abs(got.g - p[1]) + std::abs(got.b - p[2]) > 90) ++off;
        }
    EXPECT_LE(off, 8) << "of 162 points along the right edge, drawn from the wrong part of the picture";
}

TEST(UiRender, SpriteShowsOnlyItsRegionAndKeepsItsShapeWhenAsked) {
    Scene s;
    Image& im = s.image(s.canvas("Canvas"), "Icon", {0, 0}, {64, 48}, {1, 1, 1, 1});
    // The picture's right column: green over white.
    im.sprite = Sprite::Create(quadrants(), {2, 0, 2, 4});
    // The region is stretched over the whole 64x48 box, so its left edge is at x = 0. Were the
    // region ignored, (8, 40) would show the picture's red quadrant instead of green.
    s.render();
    EXPECT_EQ(s.atPoint({8, 40}), (Rgb{0, 255, 0}));
    EXPECT_EQ(s.atPoint({56, 8}), (Rgb{255, 255, 255}));
    im.preserveAspect = true;   // a 1:2 region in a 64x48 box: 24 wide, centred
    // Height is the limit here: 48 high makes 24 wide, which centred covers x from 20 to 44. The
    // points at 4 and 60 fall in the empty margins and 32 in the picture.
    s.render();
    EXPECT_EQ(s.atPoint({4, 24}), kBlack);
    EXPECT_EQ(s.atPoint({60, 24}), kBlack);
    EXPECT_EQ(s.atPoint({32, 40}), (Rgb{0, 255, 0}));
}

// 8x8: red corners two pixels square, green edges between them, a blue middle.
std::shared_ptr<Texture> framed() {
    auto t = std::make_shared<Texture>();
    t->width = t->height = 8;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            // ex and ey say whether a pixel is within two of a side edge or of the top or bottom
            // edge. Both make a corner, exactly one makes an edge and neither makes the middle:
            // (3, 0) has only ey, so it is green.
            const bool ex = x < 2 || x >= 6, ey = y < 2 || y >= 6;
            const std::uint8_t r = ex && ey ? 255 : 0, g = ex != ey ? 255 : 0, b = !ex && !ey ? 255 : 0;
            t->pixels.insert(t->pixels.end(), {r, g, b, 255});
        }
    return t;
}

TEST(UiRender, SlicedImageKeepsItsCornersAndStretchesItsEdgesAndMiddle) {
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    Scene s;
    Image& im = s.image(s.canvas("Canvas"), "Panel", {0, 0}, {64, 32}, {1, 1, 1, 1});
    im.sprite = Sprite::Create(framed(), {0, 0, 8, 8});
    // Stretched whole, each of the 8 texels is 8 points wide and 4 high, so the two-pixel corner
    // covers 16 x 8 points and includes (10, 1).
    s.render();
    EXPECT_EQ(s.atPoint({10, 1}), red) << "stretched whole, a corner covers a quarter of each side";
    // Sliced, the same corner keeps 2 x 2 points, so (10, 1) now falls in the bottom edge. That
    // one point therefore tells the two image types apart.
    im.imageType = ImageType::Sliced;
    im.border = {2, 2, 2, 2};
    s.render();
    EXPECT_EQ(s.atPoint({1, 1}), red);
    EXPECT_EQ(s.atPoint({62, 30}), red);
    EXPECT_EQ(s.atPoint({10, 1}), green) << "the bottom edge stretches between the corners";
    EXPECT_EQ(s.atPoint({1, 16}), green);
    EXPECT_EQ(s.atPoint({32, 16}), blue);
    // Too narrow for both corners: they shrink to share the width, and nothing is left between.
    im.gameObject().GetComponent<RectTransform>()->sizeDelta = {3, 32};
    s.render();
    // The borders ask for 2 + 2 points but only 3 are there, so each corner gets 1.5: x = 0.5 lies
    // in the left one, 2.5 in the right one and 4.5 beyond the rectangle.
    EXPECT_EQ(s.atPoint({0.5f, 1}), red);
    EXPECT_EQ(s.atPoint({2.5f, 1}), red);
    EXPECT_EQ(s.atPoint({4.5f, 16}), kBlack) << "nothing outside the rectangle";
}

TEST(UiRender, ButtonImageShowsItsPressedAndDisabledSprites) {
    const Rgb red{255, 0, 0}, blue{0, 0, 255};
    Scene s;
    Image& im = s.image(s.canvas("Canvas"), "Button", {0, 0}, {32, 32}, {1, 1, 1, 1});
    // Each sprite is cut from a single-coloured part of the frame picture, so the centre point
    // alone tells which of the three is shown.
    im.sprite = Sprite::Create(framed(), {2, 2, 4, 4});    // blue
    Button* b = im.gameObject().AddComponent<Button>();
    b->pressedSprite = Sprite::Create(framed(), {0, 0, 2, 2});    // red
    b->disabledSprite = Sprite::Create(framed(), {3, 0, 2, 2});   // green
    s.render();
    EXPECT_EQ(s.atPoint({16, 16}), blue);
    EventSystem& events = s.world.service<EventSystem>();
    // Pointer 0 goes down at the image's centre. The image's own sprite is never reassigned, so
    // the pressed look has to be chosen while drawing and vanish once the same pointer is
    // released.
    events.press(0, {16, 16});
    s.render();
    EXPECT_EQ(s.atPoint({16, 16}), red) << "held down";
    events.release(0);
    s.render();
    EXPECT_EQ(s.atPoint({16, 16}), blue);
    b->interactable = false;
    s.render();
    EXPECT_EQ(s.atPoint({16, 16}), (Rgb{0, 255, 0})) << "not interactable";
    // An empty disabled sprite must not blank the button, although it is still not interactable.
    b->disabledSprite = {};
    s.render();
    EXPECT_EQ(s.atPoint({16, 16}), blue) << "without a disabled sprite it keeps its own";
}

TEST(UiRender, ImageTypeSaysSlicedOrFilledWhateverTheBorder) {
    // A 12 x 12 skin: a red frame 4 pixels wide round a green middle.
    auto skin = std::make_shared<Texture>();
    skin->width = skin->height = 12;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool frame = x < 4 || y < 4 || x >= 8 || y >= 8;
            skin->pixels.insert(skin->pixels.end(), {std::uint8_t(frame ? 255 : 0), std::uint8_t(frame ? 0 : 255), 0, 255});
        }
    struct Case {
        const char* name;
        ImageType type;
        glm::vec2 size;
        std::vector<glm::vec2> red, green;   // points in the element's own space
    };
    // Points 6 from an edge decide between the types. Sliced, the frame ends at 4 and they are
    // green; stretched, the frame is 60 / 3 = 20 points wide and 40 / 3 = 13.3 high, so (6, 20)
    // and (30, 6) are red. In the tiny box each border shrinks from 4 to 3, so even the centre (3,
    // 3) is red.
    const Case cases[] = {
        // Stretched, the frame would be a third of the box; sliced it stays 4 points.
        {"sliced", ImageType::Sliced, {60, 40}, {{1, 1}, {58, 38}, {1, 20}, {30, 2}}, {{6, 20}, {30, 6}, {53, 33}}},
        {"filled: stretched though it has a border", ImageType::Filled, {60, 40}, {{1, 1}, {6, 20}, {30, 6}}, {{30, 20}}},
        // Smaller than its two borders: both shrink alike, no middle is left.
        {"sliced, tiny", ImageType::Sliced, {6, 6}, {{1, 1}, {3, 3}, {5, 5}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        // Placed at (2, 4), the 60 x 40 box ends at (62, 44), which keeps all of it inside the 64
        // x 48 screen.
        Image& im = s.image(s.canvas("Canvas"), "Panel", {2, 4}, c.size, {1, 1, 1, 1});
        im.sprite = Sprite::Create(skin, {0, 0, 12, 12});
        im.imageType = c.type;
        im.border = {4, 4, 4, 4};
        s.render();
        for (glm::vec2 p : c.red) EXPECT_EQ(s.atPoint(p + glm::vec2(2, 4)), (Rgb{255, 0, 0})) << p.x << "," << p.y;
        for (glm::vec2 p : c.green) EXPECT_EQ(s.atPoint(p + glm::vec2(2, 4)), (Rgb{0, 255, 0})) << p.x << "," << p.y;
    }
}

TEST(UiRender, SlicedMiddleSqueezedOneWayKeepsItsEdgeSharp) {
    // A 64 x 64 skin, black in its 8 left columns and white elsewhere, sliced 16 points from
    // each side, in a box whose middle row gets 4 points for the skin's 32: shrunk eightfold
    // upward only. Left to the steeper direction the mipmap would smear the black sideways.
    auto skin = std::make_shared<Texture>();
    skin->width = skin->height = 64;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const std::uint8_t v = x < 8 ? 0 : 255;
            skin->pixels.insert(skin->pixels.end(), {v, v, v, 255});
        }
    Scene s;
    Image& im = s.image(s.canvas("Canvas"), "Button", {0, 0}, {64, 36}, {1, 1, 1, 1});
    im.sprite = Sprite::Create(skin, {0, 0, 64, 64});
    im.imageType = ImageType::Sliced;
    im.border = {16, 16, 16, 16};
    s.render();
    EXPECT_EQ(s.atPoint({11, 8}), (Rgb{255, 255, 255})) << "in a corner";
    // Sideways the skin is drawn one texel to a point, so column 11 is white. A mipmap level
    // shrunk eightfold has texels 8 columns wide with centres at 4 and 12, and between those
    // column 11 would take in some black and miss the exact 255.
    EXPECT_EQ(s.atPoint({11, 18}), (Rgb{255, 255, 255})) << "in the squeezed middle row";
    EXPECT_EQ(s.atPoint({3, 18}), (Rgb{0, 0, 0}));
}

// Counts over picture pixels from the top-left, with x1 and y1 excluded. Whatever differs from
// pure black counts, even the faintest edge of a glyph.
int litPixels(const Scene& s, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) n += s.at(x, y) == kBlack ? 0 : 1;
    return n;
}

TEST(UiRender, TextIsDrawnInsideItsBox) {
    Scene s(128, 64, {128, 64});
    Text* t = s.element(s.canvas("Canvas"), "Label", {32, 16}, {64, 32}).AddComponent<Text>();
    t->text = "Hi";
    t->fontSize = 20;
    t->color = {1, 1, 1, 1};
    const RenderStats stats = s.render();
    EXPECT_EQ(stats.uiElements, 1);
    // The picture has the screen's size, so points are pixels, and the box is centred in height:
    // rows 16 to 48 from either end. Only the band above row 12 has to be empty, which leaves
    // glyphs 4 rows of slack over the box.
    EXPECT_GT(litPixels(s, 32, 16, 96, 48), 20);
    EXPECT_EQ(litPixels(s, 0, 0, 128, 12), 0) << "nothing far above the box";
    t->color.w = 0;
    s.render();
    EXPECT_EQ(litPixels(s, 0, 0, 128, 64), 0);
}

TEST(UiRender, TextScaledUpStaysCrisp) {
    // The same label at 1x and at 3x: drawn from glyphs made at the size shown, the larger
    // one has as sharp edges (a like share of its lit pixels fully lit), not a blown-up blur.
    const auto fullShare = [](int scale) {
        Scene s(64 * scale, 32 * scale, {64, 32});
        Text* t = s.element(s.canvas("Canvas"), "Label", {0, 0}, {64, 32}).AddComponent<Text>();
        t->text = "HEW";
        t->fontSize = 16;
        t->color = {1, 1, 1, 1};
        s.render();
        int lit = 0, full = 0;
        for (int y = 0; y < s.target.height(); ++y)
            for (int x = 0; x < s.target.width(); ++x) {
                // Text is white on black, so the red channel is the coverage. Soft edge pixels
                // count as lit but not as full, so blur lowers the share returned.
                const int r = s.at(x, y).r;
                lit += r > 20 ? 1 : 0;
                full += r > 235 ? 1 : 0;
            }
        // The minimum grows with the area: 30 pixels at 1x, 270 at 3x. A failed EXPECT does not
        // stop the test, hence the max below against dividing by zero.
        EXPECT_GT(lit, 30 * scale * scale);
        return static_cast<double>(full) / std::max(lit, 1);
    };
    const double one = fullShare(1), three = fullShare(3);
    // At three times the size the strokes' area grows ninefold but their outline only threefold,
    // so real large glyphs have a higher share of full pixels. Enlarging the small glyphs would
    // widen the soft edges along with the strokes.
    EXPECT_GT(three, one) << "sharper at 3x (" << three << ") than at 1x (" << one << ")";
}

TEST(UiRender, MissingFontSkipsTextWithOneErrorLine) {
    LogCapture log;
    Scene s;
    s.world.service<Settings>().values["fontPath"] = "/nonexistent/font.ttf";
    SceneObject& root = s.canvas("Canvas");
    s.image(root, "Back", {0, 0}, {8, 8}, kRed);
    Text* t = s.element(root, "Label", {0, 0}, {64, 48}).AddComponent<Text>();
    t->text = "Hello";
    t->color = {1, 1, 1, 1};
    // Two renders must still log a single error, so a failed font load may not be reported afresh
    // in each frame.
    s.render();
    s.render();
    EXPECT_EQ(s.atPoint({2, 2}), (Rgb{255, 0, 0})) << "the rest still draws";
    // Counting starts at column 8 to leave out the red image, which covers columns 0 to 7.
    EXPECT_EQ(litPixels(s, 8, 0, 64, 48), 0);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("/nonexistent/font.ttf"), std::string::npos);
}

TEST(UiRender, BoldTextUsesTheBoldFontOrFallsBackToRegularWithOneErrorLine) {
    auto lit = [](const char* boldFont, bool bold) {
        // Each call has its own scene and settings, so no font choice carries over from one
        // measurement to the next. The two DejaVu files have to exist at the paths used here.
        Scene s(256, 64, {256, 64});
        s.world.service<Settings>().values["fontPath"] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
        s.world.service<Settings>().values["boldFontPath"] = boldFont;
        SceneObject& root = s.canvas("Canvas");
        Text* t = s.element(root, "Label", {0, 0}, {256, 64}).AddComponent<Text>();
        t->text = "Harbour";
        t->fontSize = 32;
        t->color = {1, 1, 1, 1};
        t->bold = bold;
        s.render();
        s.render();
        return litPixels(s, 0, 0, 256, 64);
    };
    LogCapture log;
    const int regular = lit("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", false);
    const int bold = lit("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", true);
    EXPECT_GT(regular, 200);
    EXPECT_GT(bold, regular * 11 / 10) << "bold strokes cover more of the picture";
    // The log must be empty up to here, so that the one error counted below can only come from the
    // fallback run.
    EXPECT_TRUE(log.errors().empty());
    const int fallback = lit("/nonexistent/bold.ttf", true);
    // An equal pixel count means the fallback draws the plain regular glyphs, without thickening
    // them to imitate bold.
    EXPECT_EQ(fallback, regular);
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("/nonexistent/bold.ttf"), std::string::npos) << log.errors()[0];
}

TEST(UiRender, UiIsScaledToThePictureAndTapsHitWhatIsDrawn) {
    Scene s(128, 96, {64, 48});   // the picture is twice the screen
    SceneObject& root = s.canvas("Canvas");
    s.image(root, "Left", {0, 0}, {16, 48}, kRed);
    Image& right = s.image(root, "Right", {48, 24}, {16, 24}, kBlue);
    s.render();
    // Everything doubles: the right image's points 48..64 by 24..48 become pixel columns 96..127
    // and, counted from the top, rows 0..47. So (96, 47) is its bottom-left pixel, while (94, 10)
    // and (96, 49) are just outside.
    EXPECT_EQ(s.at(127, 0), (Rgb{0, 0, 255})) << "top-right corner";
    EXPECT_EQ(s.at(96, 47), (Rgb{0, 0, 255}));
    EXPECT_EQ(s.at(96, 49), kBlack);
    EXPECT_EQ(s.at(94, 10), kBlack);
    EXPECT_EQ(s.at(31, 95), (Rgb{255, 0, 0}));
    EXPECT_EQ(s.at(33, 95), kBlack);
    const ScreenMapping mapping{{64, 48}, {128, 96}};
    UiLayout& layout = s.world.service<UiLayout>();
    for (glm::ivec2 px : {glm::ivec2(100, 10), glm::ivec2(126, 40)}) {
        ASSERT_EQ(s.at(px.x, px.y), (Rgb{0, 0, 255}));
        // Half a pixel is added to aim at the pixel's centre. Pixel (100, 10) becomes (100.5,
        // 10.5), halved and flipped to the screen point (50.25, 42.75), which is inside the right
        // image.
        const UiNode* hit = layout.hitTest(mapping.toScreen(glm::vec2(px) + 0.5f));
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->object, &right.gameObject());
    }
}

}  // namespace
}  // namespace engine
