// engine/render/render_test_fixture.h
// A fresh world with a small screen, an off-screen target and a few lines to place a camera, meshes and UI elements; pixels are read back as colours.
#pragma once

#include <cstdint>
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
#include "engine/render/frame_renderer.h"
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

// Made afresh for each case; the screen is laid out at the target's size unless told otherwise.
struct RenderScene {
    static constexpr int kW = 64, kH = 48;

    World world;
    OffscreenTarget target;

    explicit RenderScene(int width = kW, int height = kH, glm::vec2 screen = {kW, kH}) : target(width, height) {
        registerCoreTypes();
        world.service<Screen>().setSize(screen);
    }

    Rgb at(int x, int y) const { return rgb(target.pixel(x, y)); }
    Rgb centre() const { return at(target.width() / 2, target.height() / 2); }
    RenderStats render() { return target.render(world); }

    Camera& camera(const std::string& name, glm::vec3 position, glm::vec3 euler = {0, 0, 0}, bool main = true) {
        SceneObject& o = world.CreateObject(name);
        if (main) o.setTag("MainCamera");
        o.transform().setPosition(position);
        o.transform().setEulerAngles(euler);
        return *o.AddComponent<Camera>();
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

}  // namespace engine::testing
