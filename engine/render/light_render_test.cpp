// Light and the scene's look, by pixels: which way a directional light shines, what point and
// spot lights reach, shadows from the main light (and when there are none), fog, the
// procedural sky with its sun, moving water, and a look changed between frames.
#include <gtest/gtest.h>

#include "engine/render/render_test_fixture.h"
#include "engine/render/water.h"

namespace engine {
namespace {

using testing::brightness;
using testing::Rgb;
using testing::seen;
using Scene = testing::RenderScene;

// No ambient light, so only the lights under test show.
void darkRoom(Scene& s) {
    RenderSettings& look = s.settings();
    look.ambientSkyColor = look.ambientEquatorColor = look.ambientGroundColor = {0, 0, 0, 1};
}

TEST(LightRender, DirectionalLightShinesAlongItsObjectsForward) {
    struct Case {
        glm::vec3 euler;
        bool litFace;   // the face towards the camera, whose normal is -Z
    };
    // Unturned it shines along +Z, onto the face looking back at -Z; turned round, away from it.
    for (const Case& c : {Case{{0, 0, 0}, true}, Case{{0, 180, 0}, false}, Case{{0, 90, 0}, false}}) {
        SCOPED_TRACE(::testing::Message() << c.euler.y);
        Scene s;
        darkRoom(s);
        s.camera("Camera", {0, 0, -5});
        s.light("Sun", LightType::Directional, {0, 10, 0}, c.euler).intensity = 1;
        s.mesh("Box", PrimitiveMesh::box, {0, 0, 0}, {1, 1, 1, 1}, glm::vec3(2)).smoothness = 0;
        s.render();
        if (c.litFace) EXPECT_GT(brightness(s.centre()), 500) << s.centre();
        else EXPECT_LT(brightness(s.centre()), 30) << s.centre();
    }
}

TEST(LightRender, PointAndSpotLightsReachOnlyWhereTheyShine) {
    struct Case {
        const char* name;
        LightType type;
        glm::vec3 euler;   // spot: pointing straight down
        glm::vec3 lit, dark;   // ground points
    };
    const Case cases[] = {
        {"point, range 6", LightType::Point, {0, 0, 0}, {0, 0, 0}, {8, 0, 0}},
        {"spot, 40 degrees", LightType::Spot, {90, 0, 0}, {0, 0, 0}, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(96, 64, {96, 64});
        darkRoom(s);
        Camera& cam = s.camera("Camera", {0, 10, -10}, {45, 0, 0});
        // A main light of intensity 0: otherwise the default sun would light the scene.
        s.light("Sun", LightType::Directional, {0, 10, 0}, {50, 0, 0}).intensity = 0;
        Light& l = s.light("Lamp", c.type, {0, 3, 0}, c.euler);
        l.intensity = 2;
        l.range = 6;
        l.spotAngle = 40;
        s.mesh("Ground", PrimitiveMesh::plane, {0, 0, 0}, {1, 1, 1, 1}, {3, 1, 3}).smoothness = 0;
        MeshRenderer& glow = s.mesh("Glow", PrimitiveMesh::box, {-8, 0.5f, 6}, {0, 0, 0, 1});
        glow.emission = {0, 1, 0};
        s.render();
        EXPECT_GT(brightness(seen(s, cam, c.lit)), 300) << "under the light";
        EXPECT_LT(brightness(seen(s, cam, c.dark)), 20) << "out of its reach";
        const Rgb g = seen(s, cam, {-8, 1, 5.5f});
        EXPECT_GT(g.g, 200) << "emission shows with no light on it: " << g;
    }
}

TEST(LightRender, MainLightCastsShadowsOnlyWhenAskedAndWhereAllowed) {
    enum class Change { none, noShadows, notCasting, notReceiving, plane, planeFacingDown, mirroredPlane };
    struct Case {
        const char* name;
        LightShadows shadows;
        Change change;
        bool patch;
    };
    const Case cases[] = {
        {"hard shadows", LightShadows::Hard, Change::none, true},
        {"soft shadows", LightShadows::Soft, Change::none, true},
        {"shadows off", LightShadows::None, Change::none, false},
        {"box does not cast", LightShadows::Hard, Change::notCasting, false},
        {"ground does not receive", LightShadows::Hard, Change::notReceiving, false},
        // An open mesh casts from either side; a mirrored one winds the other way.
        {"a plane casts", LightShadows::Soft, Change::plane, true},
        {"a plane facing away from the light casts", LightShadows::Soft, Change::planeFacingDown, true},
        {"a mirrored plane casts", LightShadows::Soft, Change::mirroredPlane, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(128, 96, {128, 96});
        Camera& cam = s.camera("Camera", {-6, 7, -6}, {40, 45, 0});
        // Down at 60 degrees, leaning towards +Z: the shadow of a box 2 m up falls about 1.2 m ahead of it.
        s.light("Sun", LightType::Directional, {0, 10, 0}, {60, 0, 0}).shadows = c.shadows;
        const bool plane = c.change == Change::plane || c.change == Change::planeFacingDown || c.change == Change::mirroredPlane;
        MeshRenderer& box = plane ? s.mesh("Sheet", PrimitiveMesh::plane, {0, 2, 0}, {0.8f, 0.2f, 0.2f, 1}, {0.08f, 1, 0.08f})
                                  : s.mesh("Box", PrimitiveMesh::box, {0, 2, 0}, {0.8f, 0.2f, 0.2f, 1});
        if (c.change == Change::planeFacingDown) box.transform().setLocalEulerAngles({180, 0, 0});
        if (c.change == Change::mirroredPlane) box.transform().setLocalScale({-0.08f, 1, 0.08f});
        MeshRenderer& ground = s.mesh("Ground", PrimitiveMesh::plane, {0, 0, 0}, {0.7f, 0.7f, 0.7f, 1}, {2, 1, 2});
        ground.smoothness = 0;
        if (c.change == Change::notCasting) box.castShadows = false;
        if (c.change == Change::notReceiving) ground.receiveShadows = false;
        s.render();
        const int under = brightness(seen(s, cam, {0, 0, 1.15f}));
        const int open = brightness(seen(s, cam, {4, 0, -3}));
        if (c.patch) EXPECT_LT(under, open * 3 / 4) << "a darker patch under the box";
        else EXPECT_NEAR(under, open, open / 12) << "the ground lit alike";
    }
}

TEST(LightRender, CastersOutsideTheViewCastOnlyWhereTheirShadowCanReachIt) {
    // Looking straight down from 10 m at the ground around the origin; the light comes down at
    // 60 degrees leaning towards +Z, so a shadow runs 0.58 m along Z for each metre of height.
    // A box 12 m back from the middle, out of the view: a 30 m tower's shadow reaches in, a
    // 2 m crate's ends 11 m back.
    struct Case {
        const char* name;
        float height;
        bool casts;
    };
    const Case cases[] = {{"a tower", 30, true}, {"a crate", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scene s(128, 96, {128, 96});
        Camera& cam = s.camera("Camera", {0, 10, 0}, {90, 0, 0});
        s.light("Sun", LightType::Directional, {0, 10, 0}, {60, 0, 0}).shadows = LightShadows::Hard;
        MeshRenderer& ground = s.mesh("Ground", PrimitiveMesh::plane, {0, 0, 0}, {0.7f, 0.7f, 0.7f, 1}, {4, 1, 4});
        ground.castShadows = false;
        ground.smoothness = 0;
        s.mesh("Box", PrimitiveMesh::box, {0, c.height / 2, -12}, {0.8f, 0.2f, 0.2f, 1}, {1, c.height, 1});
        const RenderStats stats = s.render();
        EXPECT_EQ(stats.culled, 1) << "the box is out of the view";
        EXPECT_EQ(stats.shadowCasters, c.casts ? 1 : 0);
        const int onTheLine = brightness(seen(s, cam, {0, 0, 0})), beside = brightness(seen(s, cam, {3, 0, 0}));
        if (c.casts) EXPECT_LT(onTheLine, beside * 3 / 4) << "the tower's shadow across the middle";
        else EXPECT_NEAR(onTheLine, beside, beside / 12) << "the ground lit alike";
    }
}

TEST(LightRender, FogTakesFarThingsCloserToItsColourThanNearOnes) {
    for (FogMode mode : {FogMode::Linear, FogMode::Exponential}) {
        SCOPED_TRACE(mode == FogMode::Linear ? "linear" : "exponential");
        Scene s(96, 48, {96, 48});
        RenderSettings& look = s.settings();
        look.fog = true;
        look.fogMode = mode;
        look.fogColor = {0.2f, 0.4f, 1, 1};
        look.fogStart = 2;
        look.fogEnd = 80;
        look.fogDensity = 0.03f;
        Camera& cam = s.camera("Camera", {0, 0, 0});
        s.mesh("Near", PrimitiveMesh::box, {-1.5f, 0, 5}, {1, 0.1f, 0.1f, 1});
        s.mesh("Far", PrimitiveMesh::box, {12, 0, 50}, {1, 0.1f, 0.1f, 1}, glm::vec3(8));
        s.render();
        const Rgb fog{51, 102, 255};   // fogColor in bytes
        const auto away = [&](Rgb c) { return std::abs(c.r - fog.r) + std::abs(c.g - fog.g) + std::abs(c.b - fog.b); };
        const Rgb nearPx = seen(s, cam, {-1.5f, 0, 4.5f}), farPx = seen(s, cam, {12, 0, 46});
        EXPECT_LT(away(farPx), away(nearPx) / 2) << "near " << nearPx << ", far " << farPx;
        EXPECT_GT(nearPx.r, nearPx.b + 60) << "the near box is still red: " << nearPx;
    }
}

TEST(LightRender, SkyRunsFromHorizonUpAndShowsTheSunWhereTheLightComesFrom) {
    Scene s(96, 64, {96, 64});
    RenderSettings& look = s.settings();
    look.skyColor = {0, 0.2f, 0.9f, 1};
    look.horizonColor = {0.9f, 0.9f, 0.9f, 1};
    Camera& cam = s.camera("Camera", {0, 1, 0}, {-20, 0, 0});   // looking 20 degrees up
    cam.clearFlags = CameraClearFlags::Skybox;
    // The sun 20 degrees up straight ahead: it shines back along -Z and down.
    s.light("Sun", LightType::Directional, {0, 10, 0}, {20, 180, 0}).intensity = 1.2f;
    s.render();
    const Rgb top = s.at(10, 0), low = s.at(10, 63), sun = s.at(48, 32);
    EXPECT_GT(top.b - top.r, low.b - low.r + 40) << "bluer up high: " << top << " over " << low;
    EXPECT_GT(brightness(sun), 720) << "the sun disc ahead: " << sun;
    EXPECT_LT(brightness(s.at(90, 32)), brightness(sun) - 60) << "and only there";
    cam.clearFlags = CameraClearFlags::SolidColor;
    cam.backgroundColor = {1, 0, 1, 1};
    s.render();
    EXPECT_EQ(s.at(48, 32), (Rgb{255, 0, 255})) << "a plain background instead";
}

// The look changed from one frame to the next (fog, its mode, shadows, an object gone from
// before the sky) shows in the very next frame: the same picture a fresh renderer draws.
TEST(LightRender, ALookChangedBetweenFramesShowsInTheNextOne) {
    struct Look {
        const char* name;
        bool fog;
        FogMode mode;
        LightShadows shadows;
        bool box;
    };
    const Look looks[] = {
        {"plain", false, FogMode::Linear, LightShadows::None, true},
        {"linear fog", true, FogMode::Linear, LightShadows::None, true},
        {"exponential fog and soft shadows", true, FogMode::Exponential, LightShadows::Soft, true},
        {"the box gone from before the sky", true, FogMode::Exponential, LightShadows::Soft, false},
        {"hard shadows, no fog", false, FogMode::Linear, LightShadows::Hard, true},
    };
    struct Stage {
        Scene s{96, 64, {96, 64}};
        Light* sun = nullptr;
        SceneObject* box = nullptr;
        Stage() {
            RenderSettings& look = s.settings();
            look.fogColor = {0.6f, 0.3f, 0.9f, 1};
            look.fogStart = 1;
            look.fogEnd = 30;
            look.fogDensity = 0.08f;
            s.camera("Camera", {0, 3, -7}, {15, 0, 0}).clearFlags = CameraClearFlags::Skybox;
            sun = &s.light("Sun", LightType::Directional, {0, 10, 0}, {60, 20, 0});
            box = &s.mesh("Box", PrimitiveMesh::box, {0, 1.5f, 2}, {0.9f, 0.3f, 0.2f, 1}).gameObject();
            s.mesh("Ground", PrimitiveMesh::plane, {0, 0, 0}, {0.6f, 0.7f, 0.6f, 1}, {3, 1, 3});
        }
        void set(const Look& l) {
            s.settings().fog = l.fog;
            s.settings().fogMode = l.mode;
            sun->shadows = l.shadows;
            box->SetActive(l.box);
        }
    };
    std::vector<std::vector<std::uint8_t>> frames;   // one world at a time: the kept one's first
    {
        Stage kept;
        for (const Look& l : looks) {
            kept.set(l);
            kept.s.render();
            frames.push_back(kept.s.target.pixels());
        }
    }
    for (std::size_t i = 0; i < std::size(looks); ++i) {
        SCOPED_TRACE(looks[i].name);
        Stage fresh;
        fresh.set(looks[i]);
        fresh.s.render();
        ASSERT_FALSE(fresh.s.target.pixels().empty());
        EXPECT_TRUE(frames[i] == fresh.s.target.pixels());
    }
}

TEST(LightRender, WaterMovesAndTurnsTowardsItsFresnelColourAtGrazingAngles) {
    const auto look = [](glm::vec3 euler, double seconds) {
        Scene s(64, 48, {64, 48});
        s.camera("Camera", {0, 4, -4}, euler);
        MeshRenderer& sea = s.mesh("Sea", PrimitiveMesh::plane, {0, 0, 0}, {0.05f, 0.2f, 0.3f, 1}, {40, 1, 40});
        Water* water = sea.gameObject().AddComponent<Water>();
        water->fresnelColor = {1, 1, 1, 1};
        water->waveLength = 2;
        for (double t = 0; t < seconds; t += 0.25) s.world.frame(0.25);
        s.render();
        return s.target.pixels();
    };
    const std::vector<std::uint8_t> down = look({80, 0, 0}, 0), later = look({80, 0, 0}, 1.5), grazing = look({8, 0, 0}, 0);
    int changed = 0;
    for (std::size_t i = 0; i < down.size(); i += 4) changed += std::abs(down[i + 2] - later[i + 2]) > 3 ? 1 : 0;
    EXPECT_GT(changed, 100) << "the waves have moved";
    const auto mean = [](const std::vector<std::uint8_t>& px, std::size_t fromRow) {
        long sum = 0, n = 0;
        for (std::size_t i = fromRow * 64 * 4; i < px.size(); i += 4) sum += px[i] + px[i + 1] + px[i + 2], ++n;
        return sum / std::max(n, 1L);
    };
    EXPECT_GT(mean(grazing, 30), mean(down, 30) + 60) << "paler towards the horizon";
}

}  // namespace
}  // namespace engine
