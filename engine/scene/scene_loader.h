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

// How much of a background build one frame does. Counting objects keeps headless runs
// deterministic; a front end on the wall clock also caps the time it spends.
struct BuildBudget {
    int objects = 32;      // at most this many objects a frame
    double seconds = 0;    // and no more than this much wall time once one object is built; 0: no clock
    int steps = 0;         // exactly this many steps (an object or a template's copy), as a recording says; 0: not so
};

class SceneBuild;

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
    // A build of `file` as roots of `scene` that goes a few objects at a time (SceneBuild).
    // The file is read at once; one that cannot be read gives a build that is already done,
    // with its error.
    std::unique_ptr<SceneBuild> beginBuild(const std::string& file, Scene& scene);

    // Parsed templates are kept, so a template used many times is read once.
    const nlohmann::json* readFile(const std::string& file, std::string& error);
    void clearCache() { cache_.clear(); }

    const std::filesystem::path& contentDir() const { return contentDir_; }

private:
    friend class SceneBuild;
    struct Instance;   // one file being instantiated: its roots, its own reference scope, what is left to build
    // Objects are built one entry at a time from the instance's work list, so a build can
    // stop between any two objects; each returns how many objects it built.
    bool beginFile(const std::string& file, const nlohmann::json& doc, SceneObject* parent, Scene& scene,
                   Instance& in);
    std::size_t buildNext(Instance& in, std::vector<std::string>& templateStack);
    void finishFile(Instance& in);
    bool buildFile(const std::string& file, const nlohmann::json& doc, SceneObject* parent, Scene& scene,
                   Instance& in, std::vector<std::string>& templateStack);
    SceneObject* buildObject(const nlohmann::json& entry, const std::string& pointer, SceneObject* parent,
                             Scene& scene, Instance& in, std::vector<std::string>& templateStack, std::size_t& built);
    SceneObject* buildTemplate(const nlohmann::json& entry, const std::string& pointer, SceneObject* parent,
                               Scene& scene, Instance& in, std::vector<std::string>& templateStack, std::size_t& built);
    bool parseFile(const std::string& file, nlohmann::json& doc, std::string& error);
    void buildComponents(const nlohmann::json& list, const std::string& pointer, SceneObject& o, Instance& in);
    std::size_t countObjects(const nlohmann::json& doc, int depth, std::map<std::string, std::size_t>& counted);

    World& world_;
    std::filesystem::path contentDir_;
    std::map<std::string, nlohmann::json> cache_;
};

// A scene file being built off to the side a few objects at a time (a background load).
// Nothing is activated: finish() hands over the roots once every object exists, or throws
// everything away unseen when the file turned out broken. Built objects wait, inactive and
// hookless, until then; discard() throws them away while the world still has them.
class SceneBuild {
public:
    ~SceneBuild();
    SceneBuild(const SceneBuild&) = delete;
    SceneBuild& operator=(const SceneBuild&) = delete;

    // Builds objects until the budget is used up (always at least one); true once every
    // object of the file exists (also when the file could not be read).
    bool step(const BuildBudget& budget);
    bool built() const;
    // Objects built so far against the objects the file holds, 0 to 1.
    float fraction() const;
    // The steps the last step() took (each an object or a whole template's copy).
    int lastSteps() const { return lastSteps_; }
    // After step() returned true: the roots, or the errors (and nothing kept).
    LoadResult finish();
    void discard();

private:
    friend class SceneLoader;
    SceneBuild(SceneLoader& loader, std::string file);

    SceneLoader& loader_;
    std::string file_;
    std::unique_ptr<SceneLoader::Instance> in_;
    std::vector<std::string> stack_;
    std::vector<std::string> readErrors_;
    std::size_t builtObjects_ = 0, totalObjects_ = 0;
    int lastSteps_ = 0;
    bool finished_ = false;
};

}  // namespace engine
