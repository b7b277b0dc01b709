// engine/scene/scene_test_fixture.h
// A throwaway content folder with a build list, and components with fields to load.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "engine/reflect/action_list.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/template_ref.h"

namespace engine::testing {

class Panel : public Component {
public:
    int count = 3;
    float speed = 1.5f;
    std::string title;
    Ref<SceneObject> target;
    Ref<Panel> other;
    TemplateRef prefab;
    ActionList onDone;
    int awakeSawCount = -1;    // the field value visible in Awake
    bool awakeSawTarget = false;

    void Hit() { ++hits; }
    void Add(int n) { hits += n; }
    int hits = 0;

    static void reflect(Reflect<Panel>& r) {
        r.field("count", &Panel::count)
         .field("speed", &Panel::speed)
         .field("title", &Panel::title)
         .field("target", &Panel::target)
         .field("other", &Panel::other)
         .field("prefab", &Panel::prefab)
         .field("onDone", &Panel::onDone)
         .op("Hit", &Panel::Hit)
         .op("Add", &Panel::Add);
    }

protected:
    void Awake() override {
        awakeSawCount = count;
        awakeSawTarget = static_cast<bool>(target);
    }
};

struct ContentDir {
    std::filesystem::path root;

    ContentDir() {
        root = std::filesystem::temp_directory_path() /
               ("shipyard-scene-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "templates");
        typeOf<Panel>();
    }
    ~ContentDir() {
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    void write(const std::string& rel, const std::string& text) const {
        std::filesystem::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    static int& counter() {
        static int n = 0;
        return n;
    }
};

// `text` with each `from` replaced by its `to`, once, in order; a `from` the text lacks fails
// the test. For writing the expected text of a file after an edit.
inline std::string replaced(std::string text, const std::vector<std::pair<std::string, std::string>>& edits) {
    for (auto& [from, to] : edits) {
        auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
}

}  // namespace engine::testing
