// The inspector's panels drawn with the game's GL device over a window's picture: at the
// window's pixel scale where it has more pixels than points, and nothing of a panel's contents
// outside the panel.
#include "app/inspector/inspector_drawing.h"

#include <string>

#include <gtest/gtest.h>
#include <imgui.h>

#include "app/inspector/inspector.h"
#include "app/register_types.h"
#include "engine/core/settings.h"
#include "engine/render/offscreen_target.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_test_fixture.h"

namespace shipyard::inspector {
namespace {

TEST(InspectorDrawing, PanelsStandWhereTheyAreLaidOutAtThePixelScaleAndNothingSpillsOutOfThem) {
    std::string why;
    engine::gl::Device* device = engine::offscreenDevice(why);
    if (!device) GTEST_SKIP() << "no GL context: " << why;
    registerAllTypes();
    engine::testing::ContentDir content;
    // A name far wider than the object panel: its path, a plain line of text at the panel's
    // top, runs past the panel's edge unless the drawing cuts it.
    content.write("scenes/Dock.json", R"({"objects": [{"name": ")" + std::string(120, 'W') + R"("}]})");
    engine::World world;
    world.service<engine::Settings>().contentDir = content.root.string();
    engine::SceneLoader loader(world, content.root);
    ASSERT_TRUE(loader.load("scenes/Dock.json", world.activeScene()).ok());

    Inspector inspector(world, content.root, nullptr, true);
    inspector.select(world.Find("/" + std::string(120, 'W'))->handle());
    InspectorDrawing drawing(*device, inspector.context());
    // A window of 1280x720 points drawn at 1.5 pixels a point.
    const glm::ivec2 pixels(1920, 1080);
    const float scale = 1.5f;
    engine::gl::TargetHandle window = device->createTarget({pixels.x, pixels.y, 0, true, "a window"});
    ASSERT_TRUE(window);
    const glm::vec4 game(0, 0, 1, 1);   // the game's picture: plain blue
    device->beginPass(window, &game, true);
    const ImDrawData* data = inspector.build({1280, 720}, glm::vec2(pixels), 1.0 / 60);
    ASSERT_NE(data, nullptr);
    drawing.draw(data, window, pixels);
    std::vector<std::uint8_t> rgba;
    ASSERT_TRUE(device->readPixels(window, rgba));
    device->destroy(window);
    const auto at = [&](float xPoints, float yPoints) {
        const auto x = static_cast<std::size_t>(xPoints * scale), y = static_cast<std::size_t>(yPoints * scale);
        const std::uint8_t* p = &rgba[(y * static_cast<std::size_t>(pixels.x) + x) * 4];
        return glm::ivec3(p[0], p[1], p[2]);
    };
    const auto isGame = [](glm::ivec3 c) { return c.x < 10 && c.y < 10 && c.z > 245; };

    // The panels' first places, in points: Game at (10, 10) 300x330, Hierarchy at (10, 350)
    // 300x360, Object 420 wide at the right edge.
    for (auto [x, y] : {std::pair{150.0f, 690.0f}, {1100.0f, 690.0f}, {200.0f, 330.0f}})
        EXPECT_FALSE(isGame(at(x, y))) << "a panel covers the game at " << x << ", " << y;
    for (auto [x, y] : {std::pair{640.0f, 360.0f}, {5.0f, 5.0f}, {320.0f, 345.0f}, {640.0f, 715.0f}})
        EXPECT_TRUE(isGame(at(x, y))) << "the game shows between the panels at " << x << ", " << y;

    // The path's line in the object panel (its top row): ImGui leaves its last glyph to be cut
    // at the panel's clip edge, 4 points inside the border; nothing of it lies past there.
    const auto textIn = [&](float left, float right) {
        int n = 0;
        for (float x = left; x < right; x += 1 / scale)
            for (float y = 37; y < 50; y += 1 / scale) n += at(x, y).x > 90;
        return n;
    };
    EXPECT_GT(textIn(1000, 1260), 0) << "the path is drawn in the panel";
    EXPECT_EQ(textIn(1266.7f, 1279), 0) << "pixels of the path in the panel's padding or past its edge";
}

}  // namespace
}  // namespace shipyard::inspector
