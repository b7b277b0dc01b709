// engine/core/scene.cpp
#include "engine/core/scene.h"

#include <algorithm>

namespace engine {

// Finds and moves root objects in the scene's ordered list by linear search; an object that isn't
// listed gives -1 or is left alone.
int Scene::rootIndex(const SceneObject* o) const {
    auto it = std::find(roots_.begin(), roots_.end(), o);
    return it == roots_.end() ? -1 : static_cast<int>(it - roots_.begin());
}

void Scene::setRootIndex(SceneObject* o, int index) {
    auto it = std::find(roots_.begin(), roots_.end(), o);
    if (it == roots_.end()) return;
    roots_.erase(it);
    // Clamped after the erase: with three roots, 5 becomes 2, the end.
    index = std::clamp(index, 0, static_cast<int>(roots_.size()));
    roots_.insert(roots_.begin() + index, o);
}

}  // namespace engine
