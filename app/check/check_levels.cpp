// app/check/check_levels.cpp
// Levels whose missions say nothing, a level list that does not offer the levels, and scene
// loads of scenes the build list does not have.
#include <algorithm>
#include <map>

#include "app/check/check_context.h"
#include "engine/ui/scroll_snap.h"
#include "game/mission/level_manager.h"
#include "game/mission/mission_ai.h"
#include "game/shell/level_selection.h"
#include "game/shell/load_level_button.h"
#include "game/shell/loading_scene.h"

namespace shipyard::check {
namespace {

using engine::SceneObject;

// Reports missions without text, level lists that disagree with the level manager, and loads of
// scenes outside the build list. checkLevels walks the file twice: the first walk learns which
// root carries which level number, the second runs the checks, so a mission's message can name its
// level wherever the manager stands in the file. checkSceneLoads is independent of it and needs
// only the build list.
void checkMission(const SceneObject& o, const game::MissionAI& m, const std::string& level, Findings& out) {
    const std::string what = "MissionAI on " + o.path() + level;
    if (m.objective.empty()) {
        out.report(o, &m, "/objective", what + " has no tasks, so it never says what to do");
        return;
    }
    // Each task without a Statement gets its own finding. The pointer counts from 0 and the text
    // from 1, so the first task is "/objective/0" and "task 1".
    for (std::size_t t = 0; t < m.objective.size(); ++t)
        if (m.objective[t].Statement.empty())
            out.report(o, &m, "/objective/" + std::to_string(t),
                       what + ", task " + std::to_string(t + 1) + ": no Statement, so its panel drops in empty");
}

void checkLevelManager(const SceneObject& o, const game::LevelManager& lm, Findings& out) {
    if (lm.Levels.empty()) out.report(o, &lm, "/Levels", "LevelManager on " + o.path() + " has no levels");
    // The null test has to come first, because the root is dereferenced for its MissionAI. A slot
    // therefore yields at most one finding, and later slots are still checked after a bad one.
    for (std::size_t i = 0; i < lm.Levels.size(); ++i) {
        const std::string level = "level " + std::to_string(i + 1);
        const SceneObject* root = lm.Levels[i].get();
        if (!root)
            out.report(o, &lm, "/Levels/" + std::to_string(i), level + " has no level root (null)");
        else if (!root->GetComponent<game::MissionAI>())
            out.report(o, &lm, "/Levels/" + std::to_string(i),
                       level + "'s root " + root->path() + " has no MissionAI, so the level has no mission");
    }
}

// The menu's level list offers what the gameplay scene's LevelManager has: a button, and a
// page of its scroll view, per level.
void checkLevelList(const SceneObject& o, const game::LevelSelection& ls, const Facts& facts, Findings& out) {
    const std::string what = "LevelSelection on " + o.path();
    // With no LevelManager in the build, levelsFile is empty and levelCount is 0. The comparison
    // is then skipped, since otherwise a list with buttons would be reported against a manager
    // that does not exist.
    if (!facts.levelsFile.empty() && ls.levels.size() != facts.levelCount)
        out.report(o, &ls, "/levels", what + " lists " + std::to_string(ls.levels.size()) + " level buttons; the LevelManager in " +
                                          facts.levelsFile + " has " + std::to_string(facts.levelCount) + " levels");
    // A page count below 1 is taken as one page: 0 pages with one button passes, while 0 pages
    // with five buttons is reported, and the message shows the 0 as stored. An empty button list
    // with a scroll view is reported whatever the page count, as at least one page is assumed.
    if (const engine::ScrollSnap* scroll = ls.scroll.get();
        scroll && static_cast<std::size_t>(std::max(scroll->pages, 1)) != ls.levels.size()) {
        const SceneObject& so = scroll->gameObject();
        // The finding goes to the scroll view's own object, not the list's, because that is where
        // the page count is stored.
        out.report(so, scroll, "/pages", "ScrollSnap on " + so.path() + " has " + std::to_string(scroll->pages) +
                                             " pages for the " + std::to_string(ls.levels.size()) + " level buttons of " + what);
    }
}

}  // namespace

void checkLevels(const LoadedFile& f, const Facts& facts, Findings& out) {
    // " (level 3)" for the root that a LevelManager of the file lists third.
    std::map<const SceneObject*, std::string> levels;
    // emplace keeps the first entry, so a root listed as both level 2 and level 5 is called
    // "(level 2)". Managers inside template copies are read here too, although the second walk
    // does not check them.
    forEachObject(f, [&](SceneObject& o) {
        if (auto* lm = o.GetComponent<game::LevelManager>())
            for (std::size_t i = 0; i < lm->Levels.size(); ++i)
                if (lm->Levels[i]) levels.emplace(lm->Levels[i].get(), " (level " + std::to_string(i + 1) + ")");
    });
    forEachObject(f, [&](SceneObject& o) {
        if (f.insideCopy(o)) return;
        if (auto* lm = o.GetComponent<game::LevelManager>()) checkLevelManager(o, *lm, out);
        if (auto* m = o.GetComponent<game::MissionAI>()) {
            // A mission on an object that no LevelManager of this file lists is still checked; its
            // message just carries no level number.
            auto level = levels.find(&o);
            checkMission(o, *m, level == levels.end() ? "" : level->second, out);
        }
        if (auto* ls = o.GetComponent<game::LevelSelection>()) checkLevelList(o, *ls, facts, out);
    });
}

void checkSceneLoads(const LoadedFile& f, const Facts& facts, Findings& out) {
    // The count is made signed so that a negative loadLevel compares correctly. With 5 scenes, 0
    // to 4 pass while -1 and 5 are reported. `facts.build` is dereferenced here without a test, so
    // it must be set before this check runs.
    const int count = static_cast<int>(facts.build->scenes.size());
    forEachObject(f, [&](SceneObject& o) {
        if (f.insideCopy(o)) return;
        for (auto* b : o.GetComponents<game::loadLevelbutton>())
            if (b->loadLevel < 0 || b->loadLevel >= count)
                out.report(o, b, "/loadLevel", "loadLevelbutton on " + o.path() + " loads build index " +
                                                   std::to_string(b->loadLevel) + "; the build list has " +
                                                   std::to_string(count) + " scenes (0.." + std::to_string(count - 1) + ")");
        // An empty scene name is passed over; only a name that is given and has no build index is
        // reported.
        for (auto* l : o.GetComponents<game::LoadingScene>())
            if (!l->level.empty() && facts.build->indexOf(l->level) < 0)
                out.report(o, l, "/level", "LoadingScene on " + o.path() + " loads the scene " + inQuotes(l->level) +
                                               ", which the build list does not have");
    });
}

}  // namespace shipyard::check
