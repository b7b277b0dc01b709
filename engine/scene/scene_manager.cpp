// engine/scene/scene_manager.cpp
#include "engine/scene/scene_manager.h"

#include "engine/core/process_memory.h"
#include "engine/core/settings.h"
#include "engine/log/log.h"
#include "engine/log/trace.h"

namespace engine {

// Changes scenes for one World: a request is checked and noted when it is made, then carried out
// by a hook at the end of the frame. A plain load waits in pending_ and a background load in
// async_, and both end in switchTo, as does loadNow, which skips the wait. The new scene is built
// before the old ones are unloaded, so a broken file leaves the current scene in place. There is
// one background load at most, and a newer accepted request or a plain switch cancels it.
SceneManager::SceneManager(World& world)
    : world_(world), loader_(std::make_unique<SceneLoader>(world, contentDir_)) {
    // The hook captures this, so the destructor has to remove it by the id kept here.
    hook_ = world_.addHook(Phase::EndOfFrame, [this] { endOfFrame(); });
}

// The world has freed every object by now (a build's too), so nothing is discarded here.
SceneManager::~SceneManager() { world_.removeHook(hook_); }

bool SceneManager::setContent(const std::filesystem::path& contentDir) {
    cancelAsync();   // a build under way reads the old folder's files
    contentDir_ = contentDir;
    // The loader is given its folder when made, so a new folder needs a new loader. It stays in
    // place even if build.json then turns out unusable.
    loader_ = std::make_unique<SceneLoader>(world_, contentDir_);
    world_.service<Settings>().contentDir = contentDir_.string();
    std::string error;
    if (!BuildList::read(contentDir_ / "build.json", build_, error)) {
        log().error(error);
        return false;
    }
    return true;
}

// Turns a name or a build index into a Pending, or logs why it can't. A negative index means that
// the name is to be used.
bool SceneManager::resolve(std::string_view name, int index, Pending& out) {
    if (index >= 0) {
        if (index >= static_cast<int>(build_.scenes.size())) {
            failed({"LoadScene: build index " + std::to_string(index) + " is out of range (the build list has " +
                    std::to_string(build_.scenes.size()) + " scenes)"});
            return false;
        }
        name = build_.scenes[static_cast<std::size_t>(index)];
    }
    std::string n(name);
    std::error_code ec;
    auto file = contentDir_ / "scenes" / (n + ".json");
    // An empty name, or one with a slash or two dots, is reported as not found, so Second can only
    // mean scenes/Second.json. The error_code form makes a file system error count as not found
    // instead of throwing.
    if (n.empty() || n.find('/') != std::string::npos || n.find("..") != std::string::npos ||
        !std::filesystem::is_regular_file(file, ec)) {
        failed({"LoadScene: no scene \"" + n + "\" (" + file.string() + " not found)"});
        return false;
    }
    out = {n, build_.indexOf(n)};
    return true;
}

// Counts one failed load however many errors it has: a file with three mistakes adds 1 and logs
// three lines.
void SceneManager::failed(const std::vector<std::string>& errors) {
    ++failedLoads_;
    for (auto& e : errors) log().error(e);
}

bool SceneManager::LoadScene(std::string_view name) {
    Pending p;
    if (!resolve(name, -1, p)) return false;
    world_.service<Trace>().write("scene-load", {{"name", p.name}, {"async", false}});
    // A second request before the frame ends overwrites the first, so the last one wins.
    pending_ = p;
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    Pending p;
    // resolve takes a negative index to mean "use the name", so it is swapped for the first index
    // past the end: with two scenes, -1 becomes 2 and fails as out of range.
    if (!resolve({}, buildIndex < 0 ? static_cast<int>(build_.scenes.size()) : buildIndex, p)) return false;
    world_.service<Trace>().write("scene-load", {{"index", buildIndex}, {"async", false}});
    pending_ = p;
    return true;
}

// A null p gives back a load that has already failed, so the caller always has something to ask.
// It returns before cancelAsync, so a bad request leaves a running load alone.
std::shared_ptr<AsyncSceneLoad> SceneManager::startAsync(const Pending* p, std::string name) {
    auto op = std::make_shared<AsyncSceneLoad>();
    op->name_ = std::move(name);
    if (!p) {
        op->outcome_ = AsyncSceneLoad::Outcome::Failed;
        return op;
    }
    cancelAsync();
    op->buildIndex_ = p->index;
    async_ = op;
    return op;
}

std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(std::string_view name) {
    Pending p;
    if (!resolve(name, -1, p)) return startAsync(nullptr, std::string(name));
    world_.service<Trace>().write("scene-load", {{"name", p.name}, {"async", true}});
    return startAsync(&p, p.name);
}

std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(int buildIndex) {
    Pending p;
    if (!resolve({}, buildIndex < 0 ? static_cast<int>(build_.scenes.size()) : buildIndex, p))
        return startAsync(nullptr, {});
    world_.service<Trace>().write("scene-load", {{"index", buildIndex}, {"async", true}});
    return startAsync(&p, p.name);
}

bool SceneManager::loadNow(std::string_view name) {
    Pending p;
    return resolve(name, -1, p) && buildAndSwitch(p, true);
}

// The scene stays outside the World until switchTo, so on an error it is simply dropped. traceLoad
// is true only for loadNow, since LoadScene has already traced its request.
bool SceneManager::buildAndSwitch(const Pending& p, bool traceLoad) {
    auto scene = std::make_unique<Scene>(p.name, p.index);
    scene->path = "scenes/" + p.name + ".json";
    LoadResult r = loader_->load(scene->path, *scene, nullptr, false);
    if (!r.ok()) {
        failed(r.errors);
        return false;
    }
    if (traceLoad) world_.service<Trace>().write("scene-load", {{"name", p.name}, {"async", false}});
    switchTo(std::move(scene), std::move(r.roots), p.name, p.index);
    return true;
}

// Errors are logged but not added to failedLoads_, which counts scenes. If the template has
// several roots, the first is returned.
SceneObject* SceneManager::instantiate(const std::string& templateFile, Transform* parent) {
    LoadResult r = loader_->instantiate(templateFile, parent);
    if (!r.ok()) {
        for (auto& e : r.errors) log().error(e);
        return nullptr;
    }
    return r.roots.empty() ? nullptr : r.roots.front();
}

void SceneManager::cancelAsync() {
    if (!async_) return;
    // A load is cut off either mid-build, when build_ holds the objects, or after it, when roots_
    // does. Both are discarded before staged_ is released, because the objects were built into
    // that scene.
    if (async_->build_) async_->build_->discard();
    if (!async_->roots_.empty()) world_.discardConstructed(async_->roots_);
    async_->build_.reset();
    async_->staged_.reset();
    async_->roots_.clear();
    // Set before async_ lets go, so a caller still holding the load sees it end as cancelled.
    async_->outcome_ = AsyncSceneLoad::Outcome::Cancelled;
    async_.reset();
}

// Switches until nothing more is asked for: a scene whose objects ask for another load as
// they wake goes on to it in the same frame, as a load asked for anywhere else would.
void SceneManager::endOfFrame() {
    // Limits the background load to one step a frame, however many switches the loop makes.
    bool stepped = false;
    for (int switches = 0; switches < kMaxSwitchesPerFrame; ++switches) {
        if (pending_) {
            switchPending();
            continue;
        }
        if (stepped || !async_) return;
        stepped = true;
        // After a background switch the loop goes round again, to serve a load its objects asked
        // for as they woke.
        if (!stepBackground()) return;
    }
    // pending_ is left set, so the next frame's hook carries on from it.
    if (pending_)
        log().error("LoadScene: " + std::to_string(kMaxSwitchesPerFrame) + " scene switches in one frame; \"" +
                    pending_->name + "\" waits for the next frame (does a scene load another as it wakes?)");
}

bool SceneManager::switchPending() {
    // Copied and cleared before the build, because objects waking in the new scene may set
    // pending_ again, and clearing it afterwards would lose their request.
    Pending p = *pending_;
    pending_.reset();
    cancelAsync();
    return buildAndSwitch(p, false);   // LoadScene traced the request
}

// One frame of the background load: its next objects within the budget, then the switch
// once it is built and allowed. True when it switched.
bool SceneManager::stepBackground() {
    AsyncSceneLoad& op = *async_;
    if (!op.staged_) {
        // Pinned below 0.9, the load reports the pinned value and doesn't even open its build.
        if (pinned_ && *pinned_ < 0.9f) {
            op.progress_ = *pinned_;
            return false;
        }
        op.staged_ = std::make_unique<Scene>(op.name_, op.buildIndex_);
        op.staged_->path = "scenes/" + op.name_ + ".json";
        op.build_ = loader_->beginBuild(op.staged_->path, *op.staged_);
    }
    if (op.build_) {
        // A pinned load may build up to 1 << 30 objects with no time limit, so in practice it is
        // built in one frame.
        BuildBudget budget = pinned_ ? BuildBudget{1 << 30, 0, 0} : budget_;
        if (asRecorded_ && !pinned_) {
            // A replay takes one recorded number per frame; with none queued, this frame builds
            // nothing and the load waits.
            if (recordedSteps_.empty()) return false;
            budget = {1 << 30, 0, recordedSteps_.front()};
            recordedSteps_.pop_front();
        }
        const bool built = op.build_->step(budget);
        // Only a budget with a time limit is reported, since its steps depend on the clock.
        // Replayed budgets have 0 seconds and are not recorded again.
        if (onBuildStep && budget.seconds > 0) onBuildStep(op.build_->lastSteps());
        // Building fills the first 0.9 of the progress: 10 objects of 100 give 0.09.
        op.progress_ = 0.9f * op.build_->fraction();
        if (!built) return false;
        LoadResult r = op.build_->finish();
        op.build_.reset();
        if (!r.ok()) {
            // op is only a reference, so this copy keeps the load alive once async_ is cleared,
            // even if the caller has dropped its own.
            auto failedOp = async_;
            async_.reset();
            failedOp->staged_.reset();
            failedOp->outcome_ = AsyncSceneLoad::Outcome::Failed;
            failed(r.errors);
            return false;
        }
        op.roots_ = std::move(r.roots);
        op.progress_ = 0.9f;
    }
    // A held load comes straight here each frame, as staged_ is set and build_ is gone.
    if (!op.allowSceneActivation) return false;
    // async_ is emptied before the switch so that a load asked for by a waking object doesn't
    // cancel this one. keep holds op, whose name is still read during switchTo.
    auto keep = async_;
    async_.reset();
    op.progress_ = 1;
    op.outcome_ = AsyncSceneLoad::Outcome::Activated;
    switchTo(std::move(op.staged_), std::move(op.roots_), op.name_, op.buildIndex_);
    return true;
}

// The old scenes go first, then the new one is adopted and its name and index set, so waking
// objects already see the new scene as current.
void SceneManager::switchTo(std::unique_ptr<Scene> scene, std::vector<SceneObject*> roots, const std::string& name,
                            int index) {
    world_.unloadScenes();
    world_.adoptScene(std::move(scene));
    currentName_ = name;
    currentIndex_ = index;
    world_.service<Trace>().write("scene-loaded", {{"name", name}, {"index", index}, {"residentKiB", residentMemoryKiB()}});
    if (onSwitching) onSwitching(name);
    // Comes last because Awake may ask for another load; that only fills pending_ or async_, and
    // endOfFrame picks it up.
    world_.activateConstructed(roots);
}

}  // namespace engine
