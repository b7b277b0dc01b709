// The 3D view drawn off-screen: depth (nearer surfaces cover farther ones, also where meshes
// cut into each other), the main camera, clipping and culling, mirrored objects, where meshes
// land, textures in perspective, translucency far to near, and multisampled edges.
#include <gtest/gtest.h>

#include <map>

#include <glm/gtc/random.hpp>

#include "engine/log/log.h"
#include "engine/packages/screen_projection.h"
#include "engine/render/gl/device.h"
#include "engine/render/render_test_fixture.h"
#include "engine/render/view_projection.h"

namespace engine {
namespace {

using testing::kBackground;
using testing::mostlyBlue;
using testing::mostlyGreen;
using testing::mostlyRed;
using testing::Rgb;

const glm::vec4 kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1};

using Scene = testing::RenderScene;

// A red unit box at the origin and a blue one three times its size behind it, seen from
// five units in front.
void twoBoxes(Scene& s, bool redFirst) {
    s.camera("Camera", {0, 0, -5});
    if (redFirst) s.mesh("Red", PrimitiveMesh::box, {0, 0, 0}, kRed);
    s.mesh("Blue", PrimitiveMesh::box, {0, 0, 3}, kBlue, glm::vec3(3));
    if (!redFirst) s.mesh("Red", PrimitiveMesh::box, {0, 0, 0}, kRed);
}

TEST(SceneRender, NearerBoxCoversFartherOneWhateverTheOrderMade) {
    for (bool redFirst : {true, false}) {
        SCOPED_TRACE(redFirst ? "red made first" : "blue made first");
        Scene s;
        twoBoxes(s, redFirst);
        const RenderStats stats = s.render();
        EXPECT_GT(stats.triangles, 0);
        EXPECT_TRUE(mostlyRed(s.centre())) << s.centre();
        EXPECT_TRUE(mostlyBlue(s.at(Scene::kW / 2 + 7, Scene::kH / 2))) << s.at(Scene::kW / 2 + 7, Scene::kH / 2);
        EXPECT_EQ(s.at(1, 1), kBackground);
    }
}

// A window of another shape than the screen shows the picture letterboxed: the picture
// fills its place only and the bars beside it stay black, as the window clears them.
TEST(SceneRender, LetterboxBarsStayBlack) {
    Scene s;
    s.camera("Camera", {0, 0, -5});
    std::string why;
    gl::Device* device = offscreenDevice(why);
    ASSERT_NE(device, nullptr) << why;
    const glm::ivec2 window(2 * Scene::kW, Scene::kH);
    const glm::ivec4 place = letterbox(window, {Scene::kW, Scene::kH});
    EXPECT_EQ(place, glm::ivec4(Scene::kW / 2, 0, Scene::kW, Scene::kH)) << "the middle half";
    const gl::TargetHandle picture = device->createTarget({Scene::kW, Scene::kH, 0, true, "picture"});
    const gl::TargetHandle shown = device->createTarget({window.x, window.y, 0, true, "window"});
    std::vector<std::uint8_t> px;
    {
        FrameRenderer frame(s.world, *device);
        frame.draw(picture);
        device->present(picture, shown, window, place);
        ASSERT_TRUE(device->readPixels(shown, px));
    }
    device->destroy(picture);
    device->destroy(shown);
    const auto at = [&](int x, int y) {
        const std::uint8_t* p = px.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(window.x) + static_cast<std::size_t>(x)) * 4;
        return Rgb{p[0], p[1], p[2]};
    };
    EXPECT_EQ(at(2, Scene::kH / 2), (Rgb{0, 0, 0})) << "the left bar";
    EXPECT_EQ(at(window.x - 3, Scene::kH / 2), (Rgb{0, 0, 0})) << "the right bar";
    EXPECT_EQ(at(Scene::kW / 2 + 2, 2), kBackground) << "inside the picture";
}

TEST(SceneRender, BoxesThatCutIntoEachOtherShowTheNearerOnEachSideOfTheCut) {
    // Two long bars crossing at the origin like an X seen from above: the red one's right end
    // leans towards the camera, the blue one's left end. Without a depth buffer one of them
    // would cover the other on both sides.
    Scene s(96, 48, {96, 48});
    s.camera("Camera", {0, 0, -6});
    MeshRenderer& red = s.mesh("Red", PrimitiveMesh::box, {0, 0, 0}, kRed, {5, 1, 1});
    red.transform().setEulerAngles({0, 30, 0});
    MeshRenderer& blue = s.mesh("Blue", PrimitiveMesh::box, {0, 0, 0}, kBlue, {5, 1, 1});
    blue.transform().setEulerAngles({0, -30, 0});
    s.render();
    for (int dx : {5, 14}) {
        EXPECT_TRUE(mostlyRed(s.at(48 + dx, 24))) << "right of the cut, " << dx << ": " << s.at(48 + dx, 24);
        EXPECT_TRUE(mostlyBlue(s.at(48 - dx, 24))) << "left of the cut, " << dx << ": " << s.at(48 - dx, 24);
    }
}

TEST(SceneRender, TranslucentMeshesBlendFarToNearWhateverTheOrderMade) {
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near made first" : "far made first");
        Scene s;
        s.camera("Camera", {0, 0, -5});
        const auto nearBox = [&] { s.mesh("Near", PrimitiveMesh::box, {0, 0, 0}, {1, 0, 0, 0.6f}); };
        if (nearFirst) nearBox();
        s.mesh("Far", PrimitiveMesh::box, {0, 0, 3}, {0, 0, 1, 0.6f}, glm::vec3(3));
        if (!nearFirst) nearBox();
        s.mesh("Wall", PrimitiveMesh::box, {0, 0, 8}, {0, 1, 0, 1}, {20, 20, 1});
        s.render();
        const Rgb c = s.centre();
        // Near red over far blue over the green wall: red leads, blue is seen, green faintly.
        EXPECT_GT(c.r, c.b) << c;
        EXPECT_GT(c.b, c.g) << c;
        EXPECT_GT(c.g, 0) << c;
    }
}

TEST(SceneRender, WithoutAnEnabledActiveMainCameraTheViewIsBlack) {
    enum class Miss { untagged, disabled, inactive, badFieldOfView };
    for (Miss miss : {Miss::untagged, Miss::disabled, Miss::inactive, Miss::badFieldOfView}) {
        SCOPED_TRACE(static_cast<int>(miss));
        Scene s;
        Camera& cam = s.camera("Camera", {0, 0, -5}, {}, miss != Miss::untagged);
        if (miss == Miss::disabled) cam.setEnabled(false);
        if (miss == Miss::inactive) cam.gameObject().SetActive(false);
        if (miss == Miss::badFieldOfView) cam.fieldOfView = 180;
        s.mesh("Red", PrimitiveMesh::box, {0, 0, 0}, kRed);
        EXPECT_EQ(s.render().triangles, 0);
        EXPECT_EQ(s.centre(), (Rgb{0, 0, 0}));
    }
}

TEST(SceneRender, MainCameraFollowsActivation) {
    Scene s;
    Camera& a = s.camera("A", {0, 0, -5});
    Camera& b = s.camera("B", {100, 0, -5});
    s.mesh("Red", PrimitiveMesh::box, {0, 0, 0}, kRed);
    s.mesh("Blue", PrimitiveMesh::box, {100, 0, 0}, kBlue);
    s.render();
    EXPECT_TRUE(mostlyRed(s.centre())) << "the first camera in hierarchy order leads";
    a.gameObject().SetActive(false);
    s.render();
    EXPECT_TRUE(mostlyBlue(s.centre())) << s.centre();
    a.gameObject().SetActive(true);
    b.gameObject().SetActive(false);
    s.render();
    EXPECT_TRUE(mostlyRed(s.centre())) << s.centre();
}

TEST(SceneRender, MeshesOutsideTheViewAreLeftOutAndOnesCrossingItAreCut) {
    struct Case {
        const char* name;
        PrimitiveMesh shape;
        glm::vec3 position, scale;
        bool seen;
    };
    const Case cases[] = {
        {"behind the camera", PrimitiveMesh::box, {0, 0, -10}, glm::vec3(1), false},
        {"inside the near plane", PrimitiveMesh::sphere, {0, 0, -5}, glm::vec3(0.5f), false},
        {"beyond the far plane", PrimitiveMesh::box, {0, 0, 2000}, glm::vec3(1), false},
        {"far to the side", PrimitiveMesh::box, {400, 0, 10}, glm::vec3(1), false},
        {"ground through the near plane", PrimitiveMesh::plane, {0, -1, -5}, glm::vec3(100, 1, 100), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s;
        s.camera("Camera", {0, 0, -5});
        s.mesh("Mesh", c.shape, c.position, kGreen, c.scale);
        const RenderStats stats = s.render();
        if (!c.seen) {
            EXPECT_EQ(stats.triangles, 0);
            EXPECT_EQ(stats.culled, 1) << "not sent to GL at all";
            EXPECT_EQ(s.centre(), kBackground);
            continue;
        }
        EXPECT_GT(stats.triangles, 0);
        // The ground fills the lower half right up to the bottom edge, the background the upper half.
        EXPECT_TRUE(mostlyGreen(s.at(Scene::kW / 2, Scene::kH - 1))) << s.at(Scene::kW / 2, Scene::kH - 1);
        EXPECT_TRUE(mostlyGreen(s.at(0, Scene::kH - 1)));
        EXPECT_EQ(s.at(Scene::kW / 2, 2), kBackground);
    }
}

TEST(SceneRender, ManyCopiesOfOneMeshAreOneDrawAndOnlyTheVisibleAreDrawn) {
    Scene s;
    s.camera("Camera", {0, 10, -30}, {20, 0, 0});
    // 400 boxes and 400 spheres in a 20 x 20 grid ahead, and as many behind the camera.
    for (int z : {0, -200})
        for (int i = 0; i < 20; ++i)
            for (int j = 0; j < 20; ++j) {
                const glm::vec3 at(static_cast<float>(i - 10) * 2, 0, static_cast<float>(z + j * 2));
                s.mesh("Box", PrimitiveMesh::box, at, {0.8f, 0.5f, 0.2f, 1});
                s.mesh("Ball", PrimitiveMesh::sphere, at + glm::vec3(0, 1, 0), {0.2f, 0.5f, 0.8f, 1});
            }
    const RenderStats stats = s.render();
    EXPECT_EQ(stats.drawCalls, 2) << "one instanced draw per mesh";
    EXPECT_EQ(stats.culled, 800) << "everything behind the camera";
    EXPECT_GT(stats.triangles, 400 * 12);
}

TEST(SceneRender, MirroredObjectsStillShowTheirOutside) {
    // A box mirrored about its centre looks exactly like the plain one; drawing its inside
    // instead would show other faces with other shading.
    const auto picture = [](glm::vec3 scale, int& triangles) {
        Scene s;
        s.camera("Camera", {0, 0, -5}, {10, 20, 0});
        s.mesh("Red", PrimitiveMesh::box, {1.5f, 1, 0}, kRed, scale);
        triangles = s.render().triangles;
        return s.target.pixels();
    };
    int plainTriangles = 0;
    const std::vector<std::uint8_t> plain = picture(glm::vec3(1), plainTriangles);
    EXPECT_GT(plainTriangles, 2) << "more than one face in view";
    for (glm::vec3 scale : {glm::vec3(-1, 1, 1), glm::vec3(1, -1, 1), glm::vec3(-1, -1, -1)}) {
        SCOPED_TRACE(::testing::Message() << scale.x << " " << scale.y << " " << scale.z);
        int triangles = 0;
        const std::vector<std::uint8_t> mirrored = picture(scale, triangles);
        ASSERT_EQ(mirrored.size(), plain.size());
        EXPECT_EQ(triangles, plainTriangles);
        int differing = 0;
        for (std::size_t i = 0; i < plain.size(); i += 4)
            differing += std::abs(plain[i] - mirrored[i]) > 24 ? 1 : 0;
        EXPECT_LE(differing, 8) << "pixels only along edges may differ";
    }
}

TEST(SceneRender, MeshesLandWhereTheMarkerProjectionPutsThem) {
    Scene s(80, 40, {80, 40});   // not square: the aspect must match too
    Camera& cam = s.camera("Camera", {2, 3, -8}, {15, -10, 0});
    cam.fieldOfView = 50;
    const glm::vec3 target(0.5f, 1, 2);
    s.mesh("Ball", PrimitiveMesh::sphere, target, kRed, glm::vec3(2));
    s.render();
    const auto p = worldToScreen(cam, {80, 40}, target);
    ASSERT_TRUE(p);
    EXPECT_TRUE(mostlyRed(s.atPoint(*p))) << p->x << ", " << p->y << ": " << s.atPoint(*p);
    // And point by point, over the whole view.
    const auto vp = ViewProjection::of(cam, {80, 40});
    ASSERT_TRUE(vp);
    for (int i = 0; i < 200; ++i) {
        const glm::vec3 q = glm::vec3(2, 3, -8) + glm::sphericalRand(1.0f) * glm::linearRand(0.5f, 50.0f);
        const auto m = worldToScreen(cam, {80, 40}, q);
        const glm::vec4 clip = vp->viewProj * glm::vec4(q, 1);
        const bool inFront = clip.z >= -clip.w;
        ASSERT_EQ(m.has_value(), inFront) << "near plane disagrees";
        if (m) {
            EXPECT_NEAR(glm::length(vp->toScreen(clip) - glm::vec2(*m)), 0, 1e-2f);
        }
    }
}

TEST(SceneRender, MeshTextureIsDrawnAndAMissingOneIsReportedOnce) {
    testing::ScratchDir content;
    std::vector<std::uint8_t> green(4 * 4 * 4);
    for (std::size_t i = 0; i < green.size(); i += 4) green[i + 1] = green[i + 3] = 255;
    content.writePng("tex/green.png", 4, 4, green);

    Scene s;
    s.world.service<Settings>().contentDir = content.root.string();
    s.camera("Camera", {0, 0, -5});
    MeshRenderer& box = s.mesh("Box", PrimitiveMesh::box, {0, 0, 0}, {1, 1, 1, 1}, glm::vec3(2));
    box.texture = "tex/green.png";
    s.render();
    EXPECT_TRUE(mostlyGreen(s.centre())) << s.centre();

    LogCapture log;
    box.texture = "tex/missing.png";
    box.color = kRed;
    s.render();
    s.render();
    EXPECT_TRUE(mostlyRed(s.centre())) << "drawn in its plain colour: " << s.centre();
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find("tex/missing.png"), std::string::npos) << log.errors()[0];
}

TEST(SceneRender, TextureOnASlantedPlaneKeepsStraightLinesStraight) {
    // A dark diagonal line across a picture on a floor seen at a slant. A box's top is two
    // triangles meeting along the other diagonal; mapping the picture without perspective
    // bends the line where it crosses from one to the other.
    testing::ScratchDir content;
    constexpr int n = 256;
    std::vector<std::uint8_t> picture(n * n * 4, 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            if (std::abs(x - y) <= 5)
                for (int c = 0; c < 3; ++c) picture[(static_cast<std::size_t>(y) * n + static_cast<std::size_t>(x)) * 4 + static_cast<std::size_t>(c)] = 0;
    content.writePng("line.png", n, n, picture);

    Scene s(160, 120, {160, 120});
    s.world.service<Settings>().contentDir = content.root.string();
    s.camera("Camera", {0, 2, -3.5f}, {40, 0, 0});
    MeshRenderer& floor = s.mesh("Floor", PrimitiveMesh::box, {0, 0, 0}, {1, 1, 1, 1}, {4, 0.01f, 4});
    floor.texture = "line.png";
    floor.smoothness = 0;
    s.render();
    // The line's dark pixels, then their middle in each column (or row, whichever it spans more).
    std::vector<glm::ivec2> dark;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x)
            if (const Rgb c = s.at(x, y); c != kBackground && c.r + c.g + c.b < 400) dark.emplace_back(x, y);
    ASSERT_GT(dark.size(), 100u) << "the line is in view";
    glm::ivec2 lo(1000), hi(-1);
    for (glm::ivec2 p : dark) lo = glm::min(lo, p), hi = glm::max(hi, p);
    const bool byColumn = hi.x - lo.x >= hi.y - lo.y;
    std::map<int, std::pair<double, int>> sums;
    for (glm::ivec2 p : dark) {
        auto& [sum, count] = sums[byColumn ? p.x : p.y];
        sum += byColumn ? p.y : p.x;
        ++count;
    }
    std::vector<glm::vec2> points;
    for (const auto& [k, v] : sums) points.emplace_back(k, v.first / v.second);
    ASSERT_GE(points.size(), 40u) << "the line crosses much of the picture";
    // Off the straight line through its two ends by no more than a pixel or so.
    const glm::vec2 a = points[2], b = points[points.size() - 3];
    const glm::vec2 along = glm::normalize(b - a);
    float worst = 0;
    for (std::size_t i = 2; i + 2 < points.size(); ++i) {
        const glm::vec2 p = points[i];
        worst = std::max(worst, std::abs(along.x * (p.y - a.y) - along.y * (p.x - a.x)));
    }
    EXPECT_LT(worst, 1.5f);
}

TEST(SceneRender, MultisamplingSmoothsEdgesAndLeavesTheRestAsItIs) {
    const auto picture = [](int samples) {
        Scene s(64, 48, {64, 48}, samples);
        s.camera("Camera", {0, 0, -5});
        MeshRenderer& box = s.mesh("Box", PrimitiveMesh::box, {0, 0, 0}, {1, 1, 1, 1}, glm::vec3(2));
        box.transform().setEulerAngles({0, 0, 20});
        box.smoothness = 0;
        s.render();
        return s.target.pixels();
    };
    const std::vector<std::uint8_t> plain = picture(0), smooth = picture(4);
    ASSERT_EQ(plain.size(), smooth.size());
    // Without multisampling each pixel is the box or the background; with it, edge pixels mix.
    const auto mixed = [](const std::vector<std::uint8_t>& px) {
        int n = 0;
        for (std::size_t i = 0; i < px.size(); i += 4) {
            const int r = px[i];
            n += r > kBackground.r + 20 && r < 150 ? 1 : 0;
        }
        return n;
    };
    EXPECT_LT(mixed(plain), 4);
    EXPECT_GT(mixed(smooth), 20);
    const std::size_t centre = (24 * 64 + 32) * 4;
    EXPECT_NEAR(plain[centre], smooth[centre], 2) << "inside the box nothing changes";
}

}  // namespace
}  // namespace engine
