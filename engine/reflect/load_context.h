// engine/reflect/load_context.h
// What reading a field from a file needs: where errors go (file + JSON pointer), where assets
// live, and a way to resolve object paths once every object of the file exists.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

struct LoadContext {
    std::string file;                    // for messages: "scenes/Gameplay.json"
    std::filesystem::path contentDir;    // asset paths are relative to it
    std::vector<std::string> errors;
    // Object paths resolve against the roots this returns them from (a scene's or a
    // template's own roots).
    std::function<SceneObject*(std::string_view path)> resolve;
    std::vector<std::function<void(LoadContext&)>> fixups;

    void error(std::string_view pointer, std::string_view message) {
        errors.push_back(file + ": " + std::string(pointer.empty() ? "/" : pointer) + ": " + std::string(message));
    }
    void defer(std::function<void(LoadContext&)> f) { fixups.push_back(std::move(f)); }
    bool ok() const { return errors.empty(); }
};

// Writing a field back: how to name an object in this file.
struct WriteContext {
    std::function<std::string(const SceneObject*)> pathOf;
};

}  // namespace engine
