// app/inspector/hierarchy.h
// The inspector's hierarchy panel: every object of the loaded scenes and the ones kept across
// loads, active or not, in hierarchy order, with a search by name.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"

namespace shipyard::inspector {

struct HierarchyRow {
    engine::Handle object;
    std::string scene;      // the scene's name; "DontDestroyOnLoad" for the kept objects
    std::string name, path;
    int depth = 0;          // 0 for a scene root
    bool activeSelf = true, activeInHierarchy = true;
    bool match = true;      // holds the search; false for an ancestor shown to place a match
};

// Depth-first, each loaded scene's roots in order, the kept objects last. With a search, only
// the objects whose name holds it (letter case aside) and their ancestors.
std::vector<HierarchyRow> hierarchyRows(engine::World& world, std::string_view search = {});

}  // namespace shipyard::inspector
