// engine/render/render_test_fixture.h
// A fresh world with a small screen, an off-screen target and a few lines to place a camera,
// meshes, lights and UI elements; pixels are read back as colours. Cameras clear to a plain
// background colour unless a test asks for the sky.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "engine/core/mesh_filter.h"
#include "engine/core/settings.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/packages/screen_projection.h"
#include "engine/render/light.h"
#include "engine/render/offscreen_target.h"
#include "engine/render/register_types.h"
#include "engine/render/render_settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "engine/ui/text.h"

namespace engine::testing {

struct Rgb {
    int r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Rgb& c) {
        return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
    }
};

inline Rgb rgb(std::uint32_t rgba) {
    return {static_cast<int>(rgba >> 24), static_cast<int>((rgba >> 16) & 0xff), static_cast<int>((rgba >> 8) & 0xff)};
}

// One channel clearly above the other two: how a shaded face of a pure-colour mesh looks.
inline bool mostlyRed(Rgb c) { return c.r > 60 && c.r > 2 * c.g && c.r > 2 * c.b; }
inline bool mostlyGreen(Rgb c) { return c.g > 60 && c.g > 2 * c.r && c.g > 2 * c.b; }
inline bool mostlyBlue(Rgb c) { return c.b > 60 && c.b > 2 * c.r && c.b > 2 * c.g; }

// A scratch folder used as the content folder, removed afterwards.
struct ScratchDir {
    std::filesystem::path root;
    ScratchDir() {
        static int n = 0;
        root = std::filesystem::temp_directory_path() /
               ("shipyard-render-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        std::filesystem::create_directories(root);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // A PNG of `w` x `h` pixels, RGBA bytes row by row from the top.
    void writePng(const std::string& rel, int w, int h, const std::vector<std::uint8_t>& rgba) const {
        std::filesystem::create_directories((root / rel).parent_path());
        ASSERT_NE(stbi_write_png((root / rel).string().c_str(), w, h, 4, rgba.data(), w * 4), 0);
    }
};

// The plain background the fixture's cameras clear to.
inline constexpr Rgb kBackground{40, 60, 90};

// Made afresh for each case; the screen is laid out at the target's size unless told otherwise.
struct RenderScene {
    static constexpr int kW = 64, kH = 48;

    World world;
    OffscreenTarget target;

    explicit RenderScene(int width = kW, int height = kH, glm::vec2 screen = {kW, kH}, int samples = 0)
        : target(width, height, samples) {
        registerCoreTypes();
        registerRenderTypes();
        world.service<Screen>().setSize(screen);
        EXPECT_TRUE(target.valid()) << target.problem();
    }

    Rgb at(int x, int y) const { return rgb(target.pixel(x, y)); }
    Rgb centre() const { return at(target.width() / 2, target.height() / 2); }
    // With SHIPYARD_TEST_PICTURES=DIR set, every picture is also written there, named after the
    // test, for a person to look at.
    RenderStats render() {
        const RenderStats stats = target.render(world);
        if (const char* dir = std::getenv("SHIPYARD_TEST_PICTURES"); dir && *dir) {
            static int n = 0;
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            std::string name = std::string(info ? info->name() : "picture") + "-" + std::to_string(n++) + ".png";
            std::string error;
            std::filesystem::create_directories(dir);
            target.savePng((std::filesystem::path(dir) / name).string(), error);
        }
        return stats;
    }

    Camera& camera(const std::string& name, glm::vec3 position, glm::vec3 euler = {0, 0, 0}, bool main = true) {
        SceneObject& o = world.CreateObject(name);
        if (main) o.setTag("MainCamera");
        o.transform().setPosition(position);
        o.transform().setEulerAngles(euler);
        auto* c = o.AddComponent<Camera>();
        c->clearFlags = CameraClearFlags::SolidColor;
        c->backgroundColor = {kBackground.r / 255.0f, kBackground.g / 255.0f, kBackground.b / 255.0f, 1};
        return *c;
    }

    // A light on its own object, turned by `euler` (a directional or spot light shines along +Z).
    Light& light(const std::string& name, LightType type, glm::vec3 position, glm::vec3 euler = {0, 0, 0}) {
        SceneObject& o = world.CreateObject(name);
        o.transform().setPosition(position);
        o.transform().setEulerAngles(euler);
        auto* l = o.AddComponent<Light>();
        l->lightType = type;
        l->color = {1, 1, 1, 1};
        return *l;
    }

    RenderSettings& settings() {
        SceneObject* o = world.Find("Render Settings");
        if (!o) o = &world.CreateObject("Render Settings");
        auto* s = o->GetComponent<RenderSettings>();
        return s ? *s : *o->AddComponent<RenderSettings>();
    }

    MeshRenderer& mesh(const std::string& name, PrimitiveMesh shape, glm::vec3 position, glm::vec4 color,
                       glm::vec3 scale = glm::vec3(1)) {
        SceneObject& o = world.CreateObject(name);
        o.transform().setPosition(position);
        o.transform().setLocalScale(scale);
        o.AddComponent<MeshFilter>()->mesh = shape;
        auto* r = o.AddComponent<MeshRenderer>();
        r->color = color;
        return *r;
    }

    SceneObject& canvas(const std::string& name, std::int16_t order = 0) {
        SceneObject& o = world.CreateObject(name);
        o.AddComponent<Canvas>()->sortingOrder = order;
        return o;
    }

    // Anchored to the parent's bottom-left corner: `min` is the element's own bottom-left
    // corner in screen points.
    SceneObject& element(SceneObject& parent, const std::string& name, glm::vec2 min, glm::vec2 size) {
        SceneObject& o = world.CreateObject(name, &parent.transform());
        auto* r = o.AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->pivot = {0, 0};
        r->anchoredPosition = min;
        r->sizeDelta = size;
        return o;
    }

    Image& image(SceneObject& parent, const std::string& name, glm::vec2 min, glm::vec2 size, glm::vec4 color) {
        auto* im = element(parent, name, min, size).AddComponent<Image>();
        im->color = color;
        return *im;
    }

    // The pixel showing screen point p (bottom-left origin) when the target has the screen's size.
    Rgb atPoint(glm::vec2 p) const {
        return at(static_cast<int>(p.x), target.height() - 1 - static_cast<int>(p.y));
    }
};

inline int brightness(Rgb c) { return c.r + c.g + c.b; }

// The pixel showing a world point.
inline Rgb seen(RenderScene& s, const Camera& cam, glm::vec3 p) {
    const auto at = worldToScreen(cam, s.world.service<Screen>().size(), p);
    EXPECT_TRUE(at) << "behind the camera";
    return at ? s.atPoint(glm::vec2(*at)) : Rgb{};
}

}  // namespace engine::testing
