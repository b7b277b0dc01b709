// app/check/content_check.h
// What `shipyard check` looks for: every scene of the build list and every template under
// templates/ loaded without starting them (no component wakes, no frame runs), and what a
// level designer would only find by playing: the loader's own errors (references and
// action-list targets to nowhere, operations that do not exist or take another argument,
// missing pictures, sounds and models), trigger zones that nothing can set off, controls
// outside the screen or under the banner, levels whose missions say nothing, scene loads
// of scenes the build list does not have.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace shipyard {

struct CheckOptions {
    std::filesystem::path contentDir = "content";
    glm::vec2 screen{1280, 720};   // the screen the UI is judged on
};

struct CheckReport {
    // One line each, "FILE: JSON-POINTER: what is wrong", FILE relative to the content folder;
    // scenes in build order, then templates by name.
    std::vector<std::string> findings;
    int scenes = 0, templates = 0;   // files looked at
    std::string fatal;               // set when nothing could be checked (no usable build list)
};

// Every component type must be registered first.
CheckReport checkContent(const CheckOptions& options);

}  // namespace shipyard
