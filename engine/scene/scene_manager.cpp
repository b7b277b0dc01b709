// engine/scene/scene_manager.cpp
#include "engine/scene/scene_manager.h"

#include "engine/core/process_memory.h"
#include "engine/core/settings.h"
#include "engine/log/log.h"
#include "engine/log/trace.h"

namespace engine {

SceneManager::SceneManager(World& world)
    : world_(world), loader_(std::make_unique<SceneLoader>(world, contentDir_)) {
    hook_ = world_.addHook(Phase::EndOfFrame, [this] { endOfFrame(); });
}

SceneManager::~SceneManager() { world_.removeHook(hook_); }

bool SceneManager::setContent(const std::filesystem::path& contentDir) {
    contentDir_ = contentDir;
    loader_ = std::make_unique<SceneLoader>(world_, contentDir_);
    world_.service<Settings>().contentDir = contentDir_.string();
    std::string error;
    if (!BuildList::read(contentDir_ / "build.json", build_, error)) {
        log().error(error);
        return false;
    }
    return true;
}

bool SceneManager::resolve(std::string_view name, int index, Pending& out) const {
    if (index >= 0) {
        if (index >= static_cast<int>(build_.scenes.size())) {
            log().error("LoadScene: build index " + std::to_string(index) + " is out of range (the build list has " +
                        std::to_string(build_.scenes.size()) + " scenes)");
            return false;
        }
        name = build_.scenes[static_cast<std::size_t>(index)];
    }
    std::string n(name);
    std::error_code ec;
    auto file = contentDir_ / "scenes" / (n + ".json");
    if (n.empty() || n.find('/') != std::string::npos || n.find("..") != std::string::npos ||
        !std::filesystem::is_regular_file(file, ec)) {
        log().error("LoadScene: no scene \"" + n + "\" (" + file.string() + " not found)");
        return false;
    }
    out = {n, build_.indexOf(n)};
    return true;
}

bool SceneManager::LoadScene(std::string_view name) {
    Pending p;
    if (!resolve(name, -1, p)) return false;
    world_.service<Trace>().write("scene-load", {{"name", p.name}, {"async", false}});
    pending_ = p;
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    Pending p;
    if (!resolve({}, buildIndex < 0 ? static_cast<int>(build_.scenes.size()) : buildIndex, p)) return false;
    world_.service<Trace>().write("scene-load", {{"index", buildIndex}, {"async", false}});
    pending_ = p;
    return true;
}

std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncSceneLoad>();
    Pending p;
    if (!resolve(name, -1, p)) {
        op->failed_ = true;   // never completes, as a failed background load would not
        op->name_ = std::string(name);
        return op;
    }
    world_.service<Trace>().write("scene-load", {{"name", p.name}, {"async", true}});
    cancelAsync();
    op->name_ = p.name;
    op->buildIndex_ = p.index;
    async_ = op;
    return op;
}

std::shared_ptr<AsyncSceneLoad> SceneManager::LoadSceneAsync(int buildIndex) {
    auto op = std::make_shared<AsyncSceneLoad>();
    Pending p;
    if (!resolve({}, buildIndex < 0 ? static_cast<int>(build_.scenes.size()) : buildIndex, p)) {
        op->failed_ = true;
        return op;
    }
    world_.service<Trace>().write("scene-load", {{"index", buildIndex}, {"async", true}});
    cancelAsync();
    op->name_ = p.name;
    op->buildIndex_ = p.index;
    async_ = op;
    return op;
}

bool SceneManager::loadNow(std::string_view name) {
    Pending p;
    if (!resolve(name, -1, p)) return false;
    auto scene = std::make_unique<Scene>(p.name, p.index);
    scene->path = "scenes/" + p.name + ".json";
    LoadResult r = loader_->load(scene->path, *scene, nullptr, false);
    if (!r.ok()) {
        for (auto& e : r.errors) log().error(e);
        return false;
    }
    world_.service<Trace>().write("scene-load", {{"name", p.name}, {"async", false}});
    switchTo(std::move(scene), std::move(r.roots), p.name, p.index);
    return true;
}

SceneObject* SceneManager::instantiate(const std::string& templateFile, Transform* parent) {
    LoadResult r = loader_->instantiate(templateFile, parent);
    if (!r.ok()) {
        for (auto& e : r.errors) log().error(e);
        return nullptr;
    }
    return r.roots.empty() ? nullptr : r.roots.front();
}

void SceneManager::stage(AsyncSceneLoad& op) {
    op.staged_ = std::make_unique<Scene>(op.name_, op.buildIndex_);
    op.staged_->path = "scenes/" + op.name_ + ".json";
    LoadResult r = loader_->load(op.staged_->path, *op.staged_, nullptr, false);
    if (!r.ok()) {
        for (auto& e : r.errors) log().error(e);
        op.staged_.reset();
        op.failed_ = true;
        return;
    }
    op.roots_ = std::move(r.roots);
    op.progress_ = 0.9f;
}

void SceneManager::cancelAsync() {
    if (!async_) return;
    if (async_->staged_) world_.discardConstructed(async_->roots_);
    async_->staged_.reset();
    async_->roots_.clear();
    async_->failed_ = true;
    async_.reset();
}

void SceneManager::endOfFrame() {
    if (pending_) {
        Pending p = *pending_;
        pending_.reset();
        cancelAsync();
        auto scene = std::make_unique<Scene>(p.name, p.index);
        scene->path = "scenes/" + p.name + ".json";
        LoadResult r = loader_->load(scene->path, *scene, nullptr, false);
        if (!r.ok()) {
            for (auto& e : r.errors) log().error(e);
            return;
        }
        switchTo(std::move(scene), std::move(r.roots), p.name, p.index);
        return;
    }
    if (!async_) return;
    AsyncSceneLoad& op = *async_;
    if (!op.staged_ && !op.failed_) {
        if (pinned_ && *pinned_ < 0.9f) op.progress_ = *pinned_;
        else stage(op);
    }
    if (op.staged_ && op.allowSceneActivation) {
        auto keep = async_;
        async_.reset();
        switchTo(std::move(op.staged_), std::move(op.roots_), op.name_, op.buildIndex_);
        op.progress_ = 1;
        op.done_ = true;
    }
}

void SceneManager::switchTo(std::unique_ptr<Scene> scene, std::vector<SceneObject*> roots, const std::string& name,
                            int index) {
    world_.unloadScenes();
    world_.adoptScene(std::move(scene));
    currentName_ = name;
    currentIndex_ = index;
    world_.service<Trace>().write("scene-loaded", {{"name", name}, {"index", index}, {"residentKiB", residentMemoryKiB()}});
    world_.activateConstructed(roots);
}

}  // namespace engine
