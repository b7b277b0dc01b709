// The 3D view drawn off-screen: nearer meshes cover farther ones whatever their order, the
// main camera follows activation, meshes behind the camera or through its near plane are
// clipped, mirrored objects still show their outside, meshes land where the HUD-marker
// projection puts them, and mesh textures load from the content folder.
#include <SDL.h>
#include <gtest/gtest.h>

#include <glm/gtc/random.hpp>

#include "engine/log/log.h"
#include "engine/packages/screen_projection.h"
#include "engine/render/render_test_fixture.h"
#include "engine/render/scene_painter.h"
#include "engine/render/view_projection.h"

namespace engine {
namespace {

using testing::mostlyBlue;
using testing::mostlyGreen;
using testing::mostlyRed;
using testing::Rgb;

const glm::vec4 kRed{1, 0, 0, 1}, kBlue{0, 0, 1, 1}, kGreen{0, 1, 0, 1};

Rgb sky() {
    const glm::vec4 s = ScenePainter::kSky;
    return {static_cast<int>(std::lround(s.x * 255)), static_cast<int>(std::lround(s.y * 255)),
            static_cast<int>(std::lround(s.z * 255))};
}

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
        EXPECT_EQ(s.at(1, 1), sky());
    }
}

// A window of another shape than the screen shows the picture letterboxed: the sky fills
// the picture's area only and the bars beside it stay black, as the window clears them.
TEST(SceneRender, LetterboxBarsStayBlack) {
    Scene s;
    s.camera("Camera", {0, 0, -5});
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 2 * Scene::kW, Scene::kH, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    SDL_RenderSetLogicalSize(renderer, Scene::kW, Scene::kH);   // as the window does
    {
        FrameRenderer frame(s.world);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        frame.draw(renderer, Scene::kW, Scene::kH);
    }
    auto pixel = [surface](int x, int y) {
        const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
        const std::uint32_t argb = reinterpret_cast<const std::uint32_t*>(row)[x];
        return Rgb{static_cast<int>((argb >> 16) & 0xff), static_cast<int>((argb >> 8) & 0xff), static_cast<int>(argb & 0xff)};
    };
    const int bar = Scene::kW / 2;   // the picture sits in the middle half
    EXPECT_EQ(pixel(2, Scene::kH / 2), (Rgb{0, 0, 0})) << "the left bar";
    EXPECT_EQ(pixel(2 * Scene::kW - 3, Scene::kH / 2), (Rgb{0, 0, 0})) << "the right bar";
    EXPECT_EQ(pixel(bar + 2, 2), sky()) << "inside the picture";
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

TEST(SceneRender, TranslucentMeshShowsWhatIsBehindIt) {
    Scene s;
    twoBoxes(s, true);
    s.world.Find("Red")->GetComponent<MeshRenderer>()->color.w = 0.5f;
    s.render();
    const Rgb c = s.centre();
    EXPECT_GT(c.r, 50) << c;
    EXPECT_GT(c.b, 50) << c;
}

TEST(SceneRender, WithoutAnEnabledActiveMainCameraOnlyTheBackgroundIsDrawn) {
    enum class Miss { untagged, disabled, inactive };
    for (Miss miss : {Miss::untagged, Miss::disabled, Miss::inactive}) {
        SCOPED_TRACE(static_cast<int>(miss));
        Scene s;
        Camera& cam = s.camera("Camera", {0, 0, -5}, {}, miss != Miss::untagged);
        if (miss == Miss::disabled) cam.setEnabled(false);
        if (miss == Miss::inactive) cam.gameObject().SetActive(false);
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

TEST(SceneRender, MeshesBehindTheCameraOrPastItsPlanesAreClipped) {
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
            EXPECT_EQ(s.centre(), sky());
            continue;
        }
        EXPECT_GT(stats.triangles, 0);
        // The ground fills the lower half right up to the bottom edge, the sky the upper half.
        EXPECT_TRUE(mostlyGreen(s.at(Scene::kW / 2, Scene::kH - 1))) << s.at(Scene::kW / 2, Scene::kH - 1);
        EXPECT_TRUE(mostlyGreen(s.at(0, Scene::kH - 1)));
        EXPECT_EQ(s.at(Scene::kW / 2, 2), sky());
    }
}

TEST(SceneRender, MirroredObjectsStillShowTheirOutside) {
    // A box mirrored about its centre looks exactly like the plain one; drawing its inside
    // instead would show the same outline with other faces' shading.
    const auto picture = [](glm::vec3 scale, int& triangles) {
        Scene s;
        s.camera("Camera", {0, 0, -5}, {10, 20, 0});
        s.mesh("Red", PrimitiveMesh::box, {1.5f, 1, 0}, kRed, scale);
        triangles = s.render().triangles;
        std::vector<std::uint32_t> px;
        for (int y = 0; y < Scene::kH; ++y)
            for (int x = 0; x < Scene::kW; ++x) px.push_back(s.target.pixel(x, y));
        return px;
    };
    int plainTriangles = 0;
    const std::vector<std::uint32_t> plain = picture(glm::vec3(1), plainTriangles);
    EXPECT_GT(plainTriangles, 2) << "more than one face in view";
    for (glm::vec3 scale : {glm::vec3(-1, 1, 1), glm::vec3(1, -1, 1), glm::vec3(-1, -1, -1)}) {
        SCOPED_TRACE(::testing::Message() << scale.x << " " << scale.y << " " << scale.z);
        int triangles = 0;
        const std::vector<std::uint32_t> mirrored = picture(scale, triangles);
        EXPECT_EQ(triangles, plainTriangles);
        int differing = 0;
        for (std::size_t i = 0; i < plain.size(); ++i) differing += plain[i] != mirrored[i] ? 1 : 0;
        EXPECT_LE(differing, 8) << "pixels only along shared edges may differ";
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

}  // namespace
}  // namespace engine
