// engine/scene/scene_manager.h
// Loading scenes by name or build index. A load replaces every loaded scene (objects kept
// across loads stay); the switch happens at the end of the frame that asked for it, then
// the new objects get Awake/OnEnable, and Start in the next frame.
// A background load builds the scene off to the side; while its activation is held its
// progress stops at 0.9 (ready) and it is not done; once allowed it switches at the end
// of that frame.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/scene/build_list.h"
#include "engine/scene/scene_loader.h"

namespace engine {

class AsyncSceneLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return name_; }

private:
    friend class SceneManager;
    std::string name_;
    int buildIndex_ = -1;
    float progress_ = 0;
    bool done_ = false;
    bool failed_ = false;
    std::unique_ptr<Scene> staged_;
    std::vector<SceneObject*> roots_;
};

class SceneManager final : public Service {
public:
    explicit SceneManager(World& world);
    ~SceneManager() override;

    // Reads content/build.json; false with one error line logged when it is unusable.
    bool setContent(const std::filesystem::path& contentDir);
    const BuildList& buildList() const { return build_; }
    SceneLoader& loader() { return *loader_; }

    // Queues a switch for the end of this frame. An unknown scene logs one error line and
    // changes nothing; so does a broken scene file when its turn comes.
    bool LoadScene(std::string_view name);
    bool LoadScene(int buildIndex);
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(std::string_view name);
    std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(int buildIndex);

    // Loads at once, outside the frame loop (the app's first scene, tests).
    bool loadNow(std::string_view name);

    // A template's copy, activated at once; nullptr (and error lines) when it is broken.
    SceneObject* instantiate(const std::string& templateFile, Transform* parent = nullptr);

    // Tests: background loads stay unbuilt and report `progress` until it is pinned at 0.9
    // or more (or released with nullopt); a real load here is built in one frame.
    void pinBackgroundProgressForTests(std::optional<float> progress) { pinned_ = progress; }

    const std::string& currentName() const { return currentName_; }
    int currentBuildIndex() const { return currentIndex_; }

private:
    struct Pending {
        std::string name;
        int index;
    };
    bool resolve(std::string_view name, int index, Pending& out) const;
    void endOfFrame();
    void stage(AsyncSceneLoad& op);
    void switchTo(std::unique_ptr<Scene> scene, std::vector<SceneObject*> roots, const std::string& name, int index);
    void cancelAsync();

    World& world_;
    std::filesystem::path contentDir_ = "content";
    BuildList build_;
    std::unique_ptr<SceneLoader> loader_;
    std::optional<Pending> pending_;
    std::shared_ptr<AsyncSceneLoad> async_;
    std::optional<float> pinned_;
    std::string currentName_;
    int currentIndex_ = -1;
    int hook_ = 0;
};

}  // namespace engine
