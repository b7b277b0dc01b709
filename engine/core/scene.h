// engine/core/scene.h
// A loaded scene: its name, build index and root objects in hierarchy order. The world
// keeps one more, "DontDestroyOnLoad", for roots kept across loads.
#pragma once

#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    const std::vector<SceneObject*>& roots() const { return roots_; }
    std::string path;   // the file it came from, when it came from one

    int rootIndex(const SceneObject* o) const;
    void setRootIndex(SceneObject* o, int index);

private:
    friend class World;
    std::string name_;
    int buildIndex_;
    std::vector<SceneObject*> roots_;
};

}  // namespace engine
