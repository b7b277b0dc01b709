// engine/ui/ui_test_fixture.h
// A fresh world with a 1280x720 screen and a few lines to build canvases and elements.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "engine/core/world.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/register_types.h"
#include "engine/ui/screen.h"
#include "engine/ui/ui_layout.h"

namespace engine::testing {

class UiFixture : public ::testing::Test {
protected:
    World world;
    EventSystem& events = world.service<EventSystem>();
    UiLayout& layout = world.service<UiLayout>();

    UiFixture() { registerUiTypes(); }

    SceneObject& canvas(const std::string& name, std::int16_t order = 0) {
        SceneObject& o = world.CreateObject(name);
        o.AddComponent<Canvas>()->sortingOrder = order;
        return o;
    }

    // A point-anchored element at the parent's centre, offset by `at`.
    SceneObject& element(SceneObject& parent, const std::string& name, glm::vec2 at = {0, 0},
                         glm::vec2 size = {100, 100}) {
        SceneObject& o = world.CreateObject(name, &parent.transform());
        auto* r = o.AddComponent<RectTransform>();
        r->anchoredPosition = at;
        r->sizeDelta = size;
        return o;
    }

    // An element with an image (a touch target) and a button counting its clicks.
    Button& button(SceneObject& parent, const std::string& name, int& clicks, glm::vec2 at = {0, 0},
                   glm::vec2 size = {100, 100}) {
        SceneObject& o = element(parent, name, at, size);
        o.AddComponent<Image>();
        auto* b = o.AddComponent<Button>();
        b->onClick.AddListener([&clicks] { ++clicks; });
        return *b;
    }

    const UiNode& node(const SceneObject& o) {
        const UiNode* n = layout.locate(o);
        if (!n) throw std::runtime_error(o.path() + " is not laid out");
        return *n;
    }

    // Screen-space corners of an axis-aligned element.
    glm::vec4 screenRect(const SceneObject& o) {
        const UiNode& n = node(o);
        const glm::vec2 a = n.toScreen.apply(n.min), b = n.toScreen.apply(n.max);
        return {a.x, a.y, b.x, b.y};
    }
};

// A PNG or JPEG of w x h pixels in one colour, as a file would hold it.
inline std::vector<std::uint8_t> encodePicture(int w, int h, bool jpeg = false) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 200);
    std::vector<std::uint8_t> out;
    auto sink = [](void* ctx, void* data, int size) {
        auto* o = static_cast<std::vector<std::uint8_t>*>(ctx);
        o->insert(o->end(), static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    };
    if (jpeg) stbi_write_jpg_to_func(sink, &out, w, h, 4, pixels.data(), 90);
    else stbi_write_png_to_func(sink, &out, w, h, 4, pixels.data(), w * 4);
    return out;
}

inline void expectRect(glm::vec4 actual, glm::vec4 expected) {
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-3f) << "component " << i;
}

}  // namespace engine::testing
