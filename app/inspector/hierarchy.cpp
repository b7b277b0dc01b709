// app/inspector/hierarchy.cpp
#include "app/inspector/hierarchy.h"

#include <algorithm>
#include <cctype>

namespace shipyard::inspector {
namespace {

// Flattens the object trees of the world into a list of rows, depth first, filtered by a name
// search. hierarchyRows hands each root to add, which recurses through the transforms' children
// and uses holds to test names. The rows vector is shared by the whole recursion and also serves
// as its undo record.
bool holds(std::string_view name, std::string_view search) {
    if (search.empty()) return true;
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    return std::search(name.begin(), name.end(), search.begin(), search.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) != name.end();
}

// Adds o and what is under it; true when anything of it was added.
bool add(const engine::SceneObject& o, const std::string& scene, int depth, std::string_view search,
         std::vector<HierarchyRow>& rows) {
    const std::size_t at = rows.size();
    const bool match = holds(o.name(), search);
    rows.push_back({o.handle(), scene, o.name(), o.path(), depth, o.activeSelf(), o.activeInHierarchy(), match});
    bool below = false;
    // The call stands left of ||, so it runs for each child; the other way round, the first hit
    // would skip the remaining siblings.
    for (engine::Transform* t : o.transform().children()) below = add(t->gameObject(), scene, depth + 1, search, rows) || below;
    // By now the children without a hit have removed their own rows, so this drops just o's row:
    // with at = 5, the list shrinks from 6 back to 5.
    if (!match && !below) rows.resize(at);
    return match || below;
}

}  // namespace

std::vector<HierarchyRow> hierarchyRows(engine::World& world, std::string_view search) {
    std::vector<HierarchyRow> rows;
    for (auto& scene : world.scenes())
        for (engine::SceneObject* root : scene->roots()) add(*root, scene->name(), 0, search, rows);
    const engine::Scene& kept = world.keepScene();
    for (engine::SceneObject* root : kept.roots()) add(*root, kept.name(), 0, search, rows);
    return rows;
}

}  // namespace shipyard::inspector
