// engine/scene/scene_loader.h
// Builds objects from scene files (docs/scene-format.md). Every mistake is reported with the
// file, the JSON pointer and what was expected, and a broken file builds nothing.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace engine {

struct LoadResult {
    std::vector<SceneObject*> roots;
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

class SceneLoader {
public:
    SceneLoader(World& world, std::filesystem::path contentDir);

    // Builds the objects of `file` (a path relative to the content folder) under `parent`
    // or as roots of `scene`. With `activate` they get Awake/OnEnable at once; otherwise
    // they stay constructed for the caller to activate (a held background load).
    LoadResult load(const std::string& file, Scene& scene, SceneObject* parent = nullptr, bool activate = true);
    // Builds from JSON already in memory; `file` names it in messages.
    LoadResult loadJson(const nlohmann::json& doc, const std::string& file, Scene& scene, SceneObject* parent,
                        bool activate);
    // A template's single root, instantiated under `parent` (or as a root of the active scene).
    LoadResult instantiate(const std::string& templateFile, Transform* parent);

    // Parsed files are kept, so a template used many times is read once.
    const nlohmann::json* readFile(const std::string& file, std::string& error);
    void clearCache() { cache_.clear(); }

    const std::filesystem::path& contentDir() const { return contentDir_; }

private:
    struct Instance;   // one file being instantiated: its roots and its own reference scope
    SceneObject* buildObject(const nlohmann::json& entry, const std::string& pointer, SceneObject* parent,
                             Scene& scene, Instance& in, std::vector<std::string>& templateStack);
    SceneObject* buildTemplate(const nlohmann::json& entry, const std::string& pointer, SceneObject* parent,
                               Scene& scene, Instance& in, std::vector<std::string>& templateStack);
    void buildComponents(const nlohmann::json& list, const std::string& pointer, SceneObject& o, Instance& in);
    bool buildFile(const std::string& file, const nlohmann::json& doc, SceneObject* parent, Scene& scene,
                   Instance& in, std::vector<std::string>& templateStack);

    World& world_;
    std::filesystem::path contentDir_;
    std::map<std::string, nlohmann::json> cache_;
};

}  // namespace engine
