// engine/scene/scene_manager.h
// Loading scenes by name or build index. A load replaces every loaded scene (objects kept
// across loads stay); the switch happens at the end of the frame that asked for it, then
// the new objects get Awake/OnEnable, and Start in the next frame. A load asked for while
// a switch wakes the new objects happens at the end of that same frame.
// A background load builds the scene off to the side, a few objects a frame (BuildBudget),
// its progress rising with them to 0.9; while its activation is held it stops there (ready)
// and is not done; once allowed it switches at the end of that frame.
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/world.h"
#include "engine/scene/build_list.h"
#include "engine/scene/scene_loader.h"

namespace engine {

// A background load. It is done once it has switched in, and also when it failed (the
// scene is missing or broken; its errors are logged) or was cancelled by a later load: a
// load that ends either way brings no scene, so nothing waits on it for ever.
class AsyncSceneLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return outcome_ != Outcome::Pending; }
    bool activated() const { return outcome_ == Outcome::Activated; }
    bool hasFailed() const { return outcome_ == Outcome::Failed; }
    bool isCancelled() const { return outcome_ == Outcome::Cancelled; }
    bool allowSceneActivation = true;
    const std::string& sceneName() const { return name_; }

private:
    friend class SceneManager;
    enum class Outcome { Pending, Activated, Failed, Cancelled };
    std::string name_;
    int buildIndex_ = -1;
    float progress_ = 0;
    Outcome outcome_ = Outcome::Pending;
    std::unique_ptr<Scene> staged_;
    std::unique_ptr<SceneBuild> build_;   // declared after staged_, so it goes first
    std::vector<SceneObject*> roots_;     // once built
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
    // or more (or released with nullopt).
    void pinBackgroundProgressForTests(std::optional<float> progress) { pinned_ = progress; }

    // How much of a background load each frame builds. The default counts objects, which
    // keeps headless runs deterministic; the window also caps the wall time.
    void setBuildBudget(BuildBudget budget) { budget_ = budget; }
    const BuildBudget& buildBudget() const { return budget_; }
    // A recording of a budget that watched the clock: each frame's steps are told to
    // onBuildStep; a replay builds exactly as told (buildStepsAsRecorded, then one
    // buildSteps(n) before each frame that built; a frame told nothing builds nothing).
    std::function<void(int steps)> onBuildStep;
    void buildStepsAsRecorded() { asRecorded_ = true; }
    void buildSteps(int steps) { recordedSteps_.push_back(steps); }

    const std::string& currentName() const { return currentName_; }
    int currentBuildIndex() const { return currentIndex_; }
    // Loads that failed since the start: a missing scene asked for, a broken scene file.
    int failedLoads() const { return failedLoads_; }

    // More switches than this in one frame (a scene that loads another as it wakes, and so
    // on) leave the rest for the next frame.
    static constexpr int kMaxSwitchesPerFrame = 8;

    // Told the name of each scene as it is switched in: the old scenes are gone, the new
    // one's objects not yet awake (a recording notes the preferences the scene starts with).
    std::function<void(const std::string& name)> onSwitching;

private:
    struct Pending {
        std::string name;
        int index;
    };
    bool resolve(std::string_view name, int index, Pending& out);
    std::shared_ptr<AsyncSceneLoad> startAsync(const Pending* p, std::string name);
    void endOfFrame();
    bool switchPending();
    // Builds the scene at once and switches to it; false, its errors logged, when it is broken.
    bool buildAndSwitch(const Pending& p, bool traceLoad);
    bool stepBackground();
    void switchTo(std::unique_ptr<Scene> scene, std::vector<SceneObject*> roots, const std::string& name, int index);
    void cancelAsync();
    void failed(const std::vector<std::string>& errors);

    World& world_;
    std::filesystem::path contentDir_ = "content";
    BuildList build_;
    std::unique_ptr<SceneLoader> loader_;
    std::optional<Pending> pending_;
    std::shared_ptr<AsyncSceneLoad> async_;
    std::optional<float> pinned_;
    BuildBudget budget_;
    bool asRecorded_ = false;
    std::deque<int> recordedSteps_;
    int failedLoads_ = 0;
    std::string currentName_;
    int currentIndex_ = -1;
    int hook_ = 0;
};

}  // namespace engine
