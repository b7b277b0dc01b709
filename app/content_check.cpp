// app/content_check.cpp
#include "app/content_check.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "ads/mediation/banner_size.h"
#include "ads/mediation/morva_sdk.h"
#include "engine/core/mesh_filter.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/input/hold_button.h"
#include "engine/input/joystick.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/render/ad_overlay_layout.h"
#include "engine/scene/build_list.h"
#include "engine/scene/scene_loader.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_snap.h"
#include "engine/ui/slider.h"
#include "engine/ui/texture.h"
#include "engine/ui/ui_layout.h"
#include "game/mission/game_manager.h"
#include "game/mission/level_manager.h"
#include "game/mission/loading_objects.h"
#include "game/mission/mission_ai.h"
#include "game/mission/on_trigger_and_collision.h"
#include "game/shell/level_selection.h"
#include "game/shell/load_level_button.h"
#include "game/shell/loading_scene.h"
#include "game/shell/main_menu_ui.h"

namespace shipyard {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using engine::SceneObject;

// Where an object stands in its file: its entry's JSON pointer. Inside a template's copy the
// file has only the copy's entry, so that is the pointer, and `fromTemplate` names the
// template whose file holds the object itself.
struct Place {
    // Such as "/objects/0/children/2"; report() appends the component and field to it.
    std::string pointer;
    // Empty for what the file itself describes, which includes the top object of a template's
    // copy, since that object's entry is here. Only objects below it have a name here, and
    // checkFile() skips the rules on single objects for those.
    std::string fromTemplate;
};

// One content file after loading. load() fills it and the later passes only read it; the object
// pointers do not own anything and refer to objects in the Checker's world.
struct LoadedFile {
    std::string file;   // relative to the content folder: "scenes/Gameplay.json"
    bool isTemplate = false;
    std::vector<SceneObject*> roots;   // empty when the file did not load
    // report() and checkFile() look objects up with at(), which throws for an unknown one, so each
    // object reachable from roots needs an entry.
    std::map<const SceneObject*, Place> places;
};

// Gives the same Place to everything below o, at any depth, but not to o itself, which the caller
// has placed already. Below a copy at "/objects/3", each object is reported at "/objects/3".
void placeCopyInterior(SceneObject& o, const Place& copy, LoadedFile& f) {
    for (engine::Transform* t : o.transform().children()) {
        f.places[&t->gameObject()] = copy;
        placeCopyInterior(t->gameObject(), copy, f);
    }
}

// Objects are built in file order, so entry j of "children" is child j.
void placeEntries(const Json& entry, const std::string& pointer, SceneObject& o, LoadedFile& f) {
    f.places[&o] = {pointer, {}};
    // A template's copy ends the walk through this file's JSON: the objects below it were built
    // from the template's file, so they have no entries here to pair with.
    if (entry.contains("template")) {
        placeCopyInterior(o, {pointer, o.templatePath()}, f);
        return;
    }
    auto children = entry.find("children");
    if (children == entry.end()) return;
    const auto& built = o.transform().children();
    // Pairs entries with built objects by position and stops at the shorter list. From
    // "/objects/0", two children become "/objects/0/children/0" and "/objects/0/children/1".
    for (std::size_t j = 0; j < children->size() && j < built.size(); ++j)
        placeEntries((*children)[j], pointer + "/children/" + std::to_string(j), built[j]->gameObject(), f);
}

// Visits a parent before its children. The callable is handed down as the same object, not a copy,
// so what it collects adds up over the whole tree.
template <class F>
void forEachObject(SceneObject& o, F&& f) {
    f(o);
    for (engine::Transform* t : o.transform().children()) forEachObject(t->gameObject(), f);
}

// Finds the component by address, because an object may carry several of one type. Callers pass a
// component taken from o itself, so the final return is not expected to be reached.
std::size_t componentIndex(const SceneObject& o, const engine::Component* c) {
    for (std::size_t i = 0; i < o.components().size(); ++i)
        if (o.components()[i].get() == c) return i;
    return 0;
}

// JSON quoting also escapes what is inside, so a name with a quote or a line break still gives one
// readable line. dump() throws on text that is not valid UTF-8.
std::string inQuotes(const std::string& s) { return Json(s).dump(); }

// A screen box, bottom-left origin, y up.
struct Box {
    glm::vec2 min{0}, max{0};
    glm::vec2 centre() const { return (min + max) * 0.5f; }
    // Boxes must share more than half a unit on both axes. With x 0..100 against 99.7..200, 99.7
    // is not below 100 - 0.5, so they count as touching only.
    bool overlaps(const Box& b) const {
        constexpr float e = 0.5f;   // touching edges do not overlap
        return min.x < b.max.x - e && b.min.x < max.x - e && min.y < b.max.y - e && b.min.y < max.y - e;
    }
};

// A stream prints whole numbers without decimals, "x 0..1280", where std::to_string would give
// "1280.000000".
std::string describe(const Box& b) {
    std::ostringstream s;
    s << "x " << b.min.x << ".." << b.max.x << ", y " << b.min.y << ".." << b.max.y;
    return s.str();
}

// Loads the build's templates and scenes into one world without starting any component, then
// applies the rules to one file at a time. The order in run() matters: load() everything, then
// learnFacts(), because a rule on one file may depend on a tag, a level count or a banner from
// another, then checkFile() for each. Results pile up in the members, so a Checker is good for one
// run().
class Checker {
public:
    // Keeps references to both arguments, so they must outlive the Checker. The settings are in
    // place before the first load.
    Checker(const CheckOptions& options, const engine::BuildList& build) : options_(options), build_(build) {
        auto& settings = world_.service<engine::Settings>();
        settings.values = build.settings;
        settings.contentDir = options.contentDir.string();
        // Set after the build's settings are copied in, since that assignment replaces the whole
        // set; the screen being checked wins over a size given there.
        settings.values["screenWidth"] = options.screen.x;
        settings.values["screenHeight"] = options.screen.y;
    }

    CheckReport run() {
        CheckReport report;
        std::vector<std::string> templates;
        std::error_code ec;
        // The error code form does not throw when the folder is missing: ec is set, the loop body
        // never runs and the build simply has no templates. An error on the way ends the walk.
        for (auto it = fs::recursive_directory_iterator(options_.contentDir / "templates", ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".json")
                templates.push_back(fs::relative(it->path(), options_.contentDir).generic_string());
        // Directories are read in no fixed order, so sorting keeps the report the same from run to
        // run.
        std::sort(templates.begin(), templates.end());

        // Templates first, so that an error inside one is reported once, at the template.
        std::vector<std::string> templateErrors;
        for (auto& t : templates) load(t, true, templateErrors);
        std::vector<std::string> sceneErrors;
        for (auto& s : build_.scenes) load("scenes/" + s + ".json", false, sceneErrors);
        report.templates = static_cast<int>(templates.size());
        report.scenes = static_cast<int>(build_.scenes.size());
        std::set<std::string> known(templateErrors.begin(), templateErrors.end());
        // An error met through a template's copy repeats the template's own text and adds where it
        // was used. Cutting that suffix off gives the text to look up among the template errors;
        // without a suffix, find() gives npos and the whole line is compared. What is not known
        // yet is kept in full.
        for (auto& e : sceneErrors) {
            auto at = e.find(" (template used at ");
            if (!known.count(e.substr(0, at))) loaderErrors_[fileOf(e)].push_back(e);
        }
        for (auto& e : templateErrors) loaderErrors_[fileOf(e)].push_back(e);

        learnFacts();
        // Scenes in build order, then templates: each file's loader errors, then what the rules find.
        std::vector<LoadedFile*> order;
        // files_ has the templates first, as they were loaded, hence two passes. It no longer
        // grows here, so pointers into it stay valid.
        for (auto& f : files_)
            if (!f.isTemplate) order.push_back(&f);
        for (auto& f : files_)
            if (f.isTemplate) order.push_back(&f);
        for (LoadedFile* f : order) {
            for (auto& e : loaderErrors_[f->file]) report.findings.push_back(e);
            // Holds one file's findings at a time; report() fills it while checkFile() runs.
            findings_.clear();
            checkFile(*f);
            for (auto& e : findings_) report.findings.push_back(e);
        }
        return report;
    }

private:
    const CheckOptions& options_;
    const engine::BuildList& build_;
    engine::World world_;
    // Built from world_ and options_, so it must stay declared after them: members are initialised
    // in the order of declaration.
    engine::SceneLoader loader_{world_, options_.contentDir};
    std::vector<LoadedFile> files_;
    std::map<std::string, std::vector<std::string>> loaderErrors_;
    std::vector<std::string> findings_;
    // Across every file: the tags and names objects carry, and the banner the game shows.
    std::set<std::string> tags_, names_;
    // Stays empty when no scene has an ad manager, or the first one has its banner off or a size
    // that is not recognised; the overlap rule is then skipped.
    std::optional<Box> banner_;
    // Also marks that the first ad manager has been found, whether or not it shows a banner.
    std::string bannerFile_;
    std::size_t levelCount_ = 0;   // of the first LevelManager in build order
    // Empty until a scene's LevelManager is found; checkLevelList() then has no count to compare
    // with.
    std::string levelsFile_;

    // Errors read "FILE: POINTER: text", so the file is what stands before the first ": ". A line
    // without that separator is returned whole.
    static std::string fileOf(const std::string& error) { return error.substr(0, error.find(": ")); }

    // Loads one file into a scene of its own and adds what went wrong to errors. The file is added
    // to files_ even when loading failed, because the report lists loader errors by going through
    // files_.
    void load(const std::string& file, bool isTemplate, std::vector<std::string>& errors) {
        engine::Scene& scene = world_.addScene(file, -1);
        // What loads but is logged as broken (a sound that cannot be had) counts as well.
        std::vector<std::string> logged;
        const int sink = engine::log().addSink([&](const engine::LogLine& l) {
            if (l.level == engine::LogLevel::Error) logged.push_back(l.text);
        });
        // Left constructed: no Awake, OnEnable or Start, so no component runs.
        engine::LoadResult r = loader_.load(file, scene, nullptr, false);
        // The sink writes to the local `logged`, so it must be removed before this method returns.
        engine::log().removeSink(sink);
        errors.insert(errors.end(), r.errors.begin(), r.errors.end());
        // Brings logged lines into the form of loader errors: "no sound" while loading
        // scenes/Yard.json becomes "scenes/Yard.json: /: no sound", which fileOf() can file. A
        // line already in errors is dropped, since the loader may both log and return the same
        // problem.
        for (auto& l : logged) {
            // Lines that name no file of their own are this file's.
            std::string line = l.find(".json: ") == std::string::npos ? file + ": /: " + l : l;
            if (std::find(errors.begin(), errors.end(), line) == errors.end()) errors.push_back(line);
        }
        LoadedFile f{file, isTemplate, r.roots, {}};
        std::string error;
        // Root i was built from entry i of "objects". The JSON is wanted only for a file that
        // loaded; otherwise there are no entries to pair.
        if (const Json* doc = r.ok() ? loader_.readFile(file, error) : nullptr)
            for (std::size_t i = 0; i < f.roots.size(); ++i)
                placeEntries((*doc)["objects"][i], "/objects/" + std::to_string(i), *f.roots[i], f);
        files_.push_back(std::move(f));
    }

    // Gathers what rules need to know about the whole build. Tags and names count from templates
    // too, as their objects may be created later; the LevelManager and the ad manager count only
    // in scenes. files_ keeps scenes in build order, so the first match is the first in the build.
    void learnFacts() {
        for (auto& f : files_)
            for (SceneObject* root : f.roots)
                forEachObject(*root, [&](SceneObject& o) {
                    tags_.insert(o.tag());
                    names_.insert(o.name());
                    if (auto* lm = o.GetComponent<game::LevelManager>(); lm && !f.isTemplate && levelsFile_.empty()) {
                        levelsFile_ = f.file;
                        // Null entries are counted too, as they still take up a level number.
                        levelCount_ = lm->Levels.size();
                    }
                    // The ad manager the game keeps is the first one created: the first in build order.
                    if (auto* sdk = o.GetComponent<ads::MorvaSdk>(); sdk && !f.isTemplate && bannerFile_.empty()) {
                        // Set before the banner is looked at, so a first ad manager without a
                        // banner settles the matter and later ones are not asked.
                        bannerFile_ = f.file;
                        if (auto size = ads::bannerAdSize(sdk->admobBannerSize); size && sdk->admobBanner) {
                            engine::ScreenRect r = engine::adViewRect(*size, sdk->admobBannerPosition, options_.screen);
                            banner_ = Box{r.min, r.max};
                        }
                    }
                });
    }

    // Adds one line to findings_. For component 2 of "/objects/1" and the field "/texture", the
    // pointer becomes "/objects/1/components/2/texture". Inside a template's copy this file has no
    // such entry, so the pointer stays at the copy, the component and field are left out, and the
    // text names the template.
    void report(const LoadedFile& f, const SceneObject& o, const engine::Component* c, const std::string& field,
                const std::string& message) {
        const Place& p = f.places.at(&o);
        std::string pointer = p.pointer;
        std::string text = message;
        if (!p.fromTemplate.empty()) text += " (in the copy of " + p.fromTemplate + ")";
        else if (c) pointer += "/components/" + std::to_string(componentIndex(o, c)) + field;
        findings_.push_back(f.file + ": " + pointer + ": " + text);
    }

    // Objects something may switch on: targets of SetActive(true) in the file's action lists
    // (any component's, tasks' included) and the level roots a LevelManager activates.
    void learnSwitches(const LoadedFile& f) {
        switchedOn_.clear();
        // Writes a reference as the object's path, the form findIn() can turn back into an object.
        const engine::WriteContext wx{[](const SceneObject* s) { return s ? s->path() : std::string(); }};
        std::function<void(const Json&)> scan = [&](const Json& j) {
            // Matches entries such as {"component": "SceneObject", "op": "SetActive", "arg": true,
            // "target": "/Yard/Gate"}, which adds Gate; with "arg": false nothing is added. The
            // scan goes on into nested values either way, so a list inside a task is found as
            // well.
            if (j.is_object()) {
                if (j.value("component", "") == "SceneObject" && j.value("op", "") == "SetActive" &&
                    j.value("arg", Json()) == Json(true) && j.contains("target") && j["target"].is_string())
                    if (SceneObject* t = findIn(f, j["target"].get<std::string>())) switchedOn_.insert(t);
                for (auto& [k, v] : j.items()) scan(v);
            } else if (j.is_array()) {
                for (auto& v : j) scan(v);
            }
        };
        for (SceneObject* root : f.roots)
            forEachObject(*root, [&](SceneObject& o) {
                // Reads the fields of the built components rather than the file's text, so action
                // lists inside template copies count too.
                for (auto& c : o.components())
                    for (auto& field : c->type().fields) scan(field.write(c.get(), wx));
                if (auto* lm = o.GetComponent<game::LevelManager>())
                    for (auto& level : lm->Levels)
                        if (level) switchedOn_.insert(level.get());
            });
    }
    // Rebuilt by learnSwitches() for each file and read by neverOn().
    std::set<const SceneObject*> switchedOn_;

    // Collects the switches and level numbers of the whole file before any rule runs, since a
    // mission or zone may come earlier in the tree than the LevelManager or action list that
    // concerns it.
    void checkFile(const LoadedFile& f) {
        learnSwitches(f);
        levels_.clear();
        for (SceneObject* root : f.roots)
            forEachObject(*root, [&](SceneObject& o) {
                // Levels are numbered from 1. emplace keeps the first number, so a root listed
                // second and fifth is called level 2.
                if (auto* lm = o.GetComponent<game::LevelManager>())
                    for (std::size_t i = 0; i < lm->Levels.size(); ++i)
                        if (lm->Levels[i]) levels_.emplace(lm->Levels[i].get(), static_cast<int>(i + 1));
            });
        for (SceneObject* root : f.roots)
            forEachObject(*root, [&](SceneObject& o) {
                if (!f.places.at(&o).fromTemplate.empty()) return;   // its template's own check covers it
                checkZones(f, o);
                checkMissions(f, o);
                checkSceneLoads(f, o);
                checkPictures(f, o);
            });
        // Walks the whole tree itself, template copies included, because where a control lands
        // depends on the parents it has in this file.
        checkControls(f);
    }

    // --- trigger zones ---

    void checkZoneCollider(const LoadedFile& f, const SceneObject& o, const engine::Component& zone) {
        const auto colliders = o.GetComponents<engine::Collider>();
        const std::string what = zone.typeName() + " on " + o.path();
        // The empty case must come first: none_of is true for an empty list, and the message would
        // then speak of a collider that is not there. One trigger is enough; solid colliders
        // beside it do not matter.
        if (colliders.empty())
            report(f, o, &zone, "", what + " has no collider on its object, so no contact ever reaches it "
                                           "(add a BoxCollider with \"isTrigger\": true)");
        else if (std::none_of(colliders.begin(), colliders.end(), [](const engine::Collider* c) { return c->trigger(); }))
            report(f, o, &zone, "", what + ": no collider of its object is a trigger (\"isTrigger\": true), so it "
                                           "blocks what comes and reports nothing");
    }

    // The first object from o up that starts switched off and that nothing switches on: no
    // action list of the file sets it active, and no LevelManager activates it as a level.
    const SceneObject* neverOn(const SceneObject& o) const {
        // Looks at each object's own flag, because switching on a child does not show it while a
        // parent is off. For a zone under Gate, with Gate off and never switched on, the result is
        // Gate.
        for (const engine::Transform* t = &o.transform(); t; t = t->parent()) {
            const SceneObject& a = t->gameObject();
            if (!a.activeSelf() && !switchedOn_.count(&a)) return &a;
        }
        return nullptr;
    }

    // The object at a path from the file's own roots, as the file's references name it.
    static SceneObject* findIn(const LoadedFile& f, std::string_view path) {
        // "/Yard/Gate/Bolt" splits into the root name "Yard" and the rest "Gate/Bolt"; the leading
        // slash is optional.
        if (path.starts_with('/')) path.remove_prefix(1);
        const std::string_view first = path.substr(0, path.find('/'));
        const std::string_view rest = first.size() < path.size() ? path.substr(first.size() + 1) : std::string_view();
        for (SceneObject* root : f.roots) {
            if (root->name() != first) continue;
            if (rest.empty()) return root;
            // Roots may share a name, so one that lacks the rest of the path does not end the
            // search.
            if (engine::Transform* t = root->transform().Find(rest)) return &t->gameObject();
        }
        return nullptr;
    }

    void checkZones(const LoadedFile& f, const SceneObject& o) {
        // The rules are independent, so one zone can give several findings.
        for (auto* z : o.GetComponents<game::OnTriggerAndCollision>()) {
            checkZoneCollider(f, o, *z);
            if (const SceneObject* off = neverOn(o))
                report(f, o, z, "", "OnTriggerAndCollision on " + o.path() + " can never report: " +
                                        (off == &o ? std::string("it starts") : off->path() + " starts") +
                                        " switched off and nothing switches it on");
            const std::string what = "OnTriggerAndCollision on " + o.path();
            if (z->On_Trigger.persistent.empty())
                report(f, o, z, "", what + ": On_Trigger is empty, so setting the zone off does nothing");
            // The tag matters only when one of these two flags is set. tags_ spans the build,
            // since the object that enters may come from another file.
            if ((z->useTag || z->hide_otherobect) && !tags_.count(z->otherTag))
                report(f, o, z, "/otherTag", what + " waits for the tag " + inQuotes(z->otherTag) +
                                                  ", which no object of the build carries");
        }
        for (auto* z : o.GetComponents<game::LoadingObjects>()) {
            checkZoneCollider(f, o, *z);
            // Names must match exactly, against objects of any scene or template.
            if (!names_.count(z->objectName))
                report(f, o, z, "/objectName", "LoadingObjects on " + o.path() + " reacts to objects named " +
                                                   inQuotes(z->objectName) + ", and no object of the build has that name");
        }
    }

    // --- levels and missions ---

    void checkMission(const LoadedFile& f, const SceneObject& o, const game::MissionAI& m) {
        const std::string what = "MissionAI on " + o.path() + levelName(o);
        if (m.objective.empty()) {
            report(f, o, &m, "/objective", what + " has no tasks, so it never says what to do");
            return;
        }
        // The pointer counts from 0 as JSON does and the text from 1: the third task is
        // "/objective/2" and "task 3".
        for (std::size_t t = 0; t < m.objective.size(); ++t)
            if (m.objective[t].Statement.empty())
                report(f, o, &m, "/objective/" + std::to_string(t),
                       what + ", task " + std::to_string(t + 1) + ": no Statement, so its panel drops in empty");
    }

    void checkMissions(const LoadedFile& f, const SceneObject& o) {
        if (auto* lm = o.GetComponent<game::LevelManager>()) {
            if (lm->Levels.empty()) report(f, o, lm, "/Levels", "LevelManager on " + o.path() + " has no levels");
            for (std::size_t i = 0; i < lm->Levels.size(); ++i) {
                const std::string level = "level " + std::to_string(i + 1);
                const SceneObject* root = lm->Levels[i].get();
                // A null entry has to be handled before the root is asked for its MissionAI.
                if (!root) {
                    report(f, o, lm, "/Levels/" + std::to_string(i), level + " has no level root (null)");
                } else if (!root->GetComponent<game::MissionAI>()) {
                    report(f, o, lm, "/Levels/" + std::to_string(i),
                           level + "'s root " + root->path() + " has no MissionAI, so the level has no mission");
                }
            }
        }
        // Applies to a MissionAI on any object, not only on level roots; levelName() adds the
        // number where there is one.
        if (auto* m = o.GetComponent<game::MissionAI>()) checkMission(f, o, *m);
        if (auto* ls = o.GetComponent<game::LevelSelection>()) checkLevelList(f, o, *ls);
    }

    // The menu's level list offers what the gameplay scene's LevelManager has: a button, and
    // a page of its scroll view, per level.
    void checkLevelList(const LoadedFile& f, const SceneObject& o, const game::LevelSelection& ls) {
        const std::string what = "LevelSelection on " + o.path();
        if (!levelsFile_.empty() && ls.levels.size() != levelCount_)
            report(f, o, &ls, "/levels", what + " lists " + std::to_string(ls.levels.size()) + " level buttons; the LevelManager in " +
                                             levelsFile_ + " has " + std::to_string(levelCount_) + " levels");
        // Zero or fewer pages count as one, as in checkControls(), so pages 0 fits a list with one
        // button. The finding goes to the scroll view's own object, where the field to change is.
        if (const engine::ScrollSnap* scroll = ls.scroll.get();
            scroll && static_cast<std::size_t>(std::max(scroll->pages, 1)) != ls.levels.size()) {
            const SceneObject& so = scroll->gameObject();
            report(f, so, scroll, "/pages", "ScrollSnap on " + so.path() + " has " + std::to_string(scroll->pages) +
                                                " pages for the " + std::to_string(ls.levels.size()) + " level buttons of " + what);
        }
    }

    // " (level 3)" for the root that a LevelManager of the file lists third.
    std::string levelName(const SceneObject& root) const {
        auto it = levels_.find(&root);
        return it == levels_.end() ? "" : " (level " + std::to_string(it->second) + ")";
    }
    std::map<const SceneObject*, int> levels_;   // of the file being checked

    // --- scenes loaded by name or build index ---

    void checkSceneLoads(const LoadedFile& f, const SceneObject& o) {
        // Valid indexes run from 0 to count - 1: with 4 scenes, 3 passes while 4 and -1 are
        // reported.
        const int count = static_cast<int>(build_.scenes.size());
        for (auto* b : o.GetComponents<game::loadLevelbutton>())
            if (b->loadLevel < 0 || b->loadLevel >= count)
                report(f, o, b, "/loadLevel", "loadLevelbutton on " + o.path() + " loads build index " +
                                                  std::to_string(b->loadLevel) + "; the build list has " +
                                                  std::to_string(count) + " scenes (0.." + std::to_string(count - 1) + ")");
        for (auto* l : o.GetComponents<game::LoadingScene>())
            if (!l->level.empty() && build_.indexOf(l->level) < 0)
                report(f, o, l, "/level", "LoadingScene on " + o.path() + " loads the scene " + inQuotes(l->level) +
                                              ", which the build list does not have");
    }

    // --- pictures read only when drawn ---

    // The loader checks picture fields of the UI; a mesh's texture is read when it is first
    // drawn, so a missing or broken one would only show as an untextured model in play.
    void checkPictures(const LoadedFile& f, const SceneObject& o) {
        for (auto* r : o.GetComponents<engine::MeshRenderer>()) {
            if (r->texture.empty()) continue;
            // A new entry starts as an empty string, which stands for nothing wrong, and `fresh`
            // is true only the first time. Each picture is therefore loaded once for the whole
            // build, yet every renderer using a broken one gets a finding.
            auto [at, fresh] = pictures_.try_emplace(r->texture);
            if (fresh) {
                std::string error;
                if (!engine::Texture::load(options_.contentDir / r->texture, error)) at->second = error;
            }
            if (!at->second.empty())
                report(f, o, r, "/texture", "MeshRenderer on " + o.path() + ": texture " + inQuotes(r->texture) + ": " + at->second);
        }
    }
    std::map<std::string, std::string> pictures_;   // each picture looked at, with what is wrong with it

    // --- controls on the screen ---

    struct UiFrame {
        // Takes points of the element's own rectangle to the screen, through the placement, turn
        // and scale of its parents.
        engine::UiAffine toScreen;
        glm::vec2 min{0}, max{0};   // own rectangle, pivot at 0, 0
    };
    // A paged scroll view as the controls in its content see it. The view stays empty until
    // layOut() reaches the content and copies in the owner's box.
    struct Pager {
        Box view;
        int pages = 1;
        const SceneObject* owner = nullptr;
    };
    // Passed by value down the tree, so what an element changes holds for itself and what is below
    // it, but not for its siblings.
    struct UiContext {
        bool bannerUp = false;
        std::optional<Pager> pager;
    };

    // The smallest upright box around the element. All four corners are needed once it is turned:
    // a square from -10 to 10 turned by 45 degrees puts its min and max corners at x 0, and only
    // the other two reach about 14 to each side.
    static Box boxOf(const UiFrame& u) {
        const glm::vec2 corners[] = {u.toScreen.apply(u.min), u.toScreen.apply(u.max),
                                     u.toScreen.apply({u.min.x, u.max.y}), u.toScreen.apply({u.max.x, u.min.y})};
        Box b{corners[0], corners[0]};
        for (auto& c : corners) {
            b.min = glm::min(b.min, c);
            b.max = glm::max(b.max, c);
        }
        return b;
    }

    void checkControls(const LoadedFile& f) {
        // Where the game shows the banner: the whole main menu, and its level-complete screens.
        bool menu = false;
        std::set<const SceneObject*> bannerPanels;
        droppedIn_.clear();
        // Panels and scroll contents are gathered before anything is laid out, because the
        // component that names a panel may come later in the tree than the panel.
        for (SceneObject* root : f.roots)
            forEachObject(*root, [&](SceneObject& o) {
                // One MainMenuUI anywhere in the file puts the banner up on all of its canvases.
                menu = menu || o.GetComponent<game::MainMenuUI>() != nullptr;
                if (auto* gm = o.GetComponent<game::GameManager>()) {
                    if (gm->pnLevelComplete) bannerPanels.insert(gm->pnLevelComplete.get());
                    // The statement panel waits above the screen and drops in to be read and tapped.
                    if (gm->pnMission) droppedIn_[&gm->pnMission->gameObject()] = game::GameManager::kStatementShownY;
                }
            });
        std::map<const SceneObject*, Pager> pagers;
        for (SceneObject* root : f.roots)
            forEachObject(*root, [&](SceneObject& o) {
                // Keyed by the content object, not the scroll view, since layOut() needs the pager
                // when it arrives at the content.
                if (auto* s = o.GetComponent<engine::ScrollSnap>(); s && s->content)
                    pagers[&s->content->gameObject()] = Pager{{}, std::max(s->pages, 1), &o};
            });
        for (SceneObject* root : f.roots) findCanvases(f, *root, UiContext{menu, {}}, bannerPanels, pagers);
    }

    void findCanvases(const LoadedFile& f, SceneObject& o, UiContext cx, const std::set<const SceneObject*>& bannerPanels,
                      std::map<const SceneObject*, Pager>& pagers) {
        // The canvas's children are placed in a rectangle of the checked screen size. The search
        // stops here, so a canvas further down is laid out as an ordinary element of this one.
        if (o.GetComponent<engine::Canvas>()) {
            UiFrame screen{{}, {0, 0}, options_.screen};
            for (engine::Transform* t : o.transform().children())
                layOut(f, t->gameObject(), screen, cx, bannerPanels, pagers);
            return;
        }
        for (engine::Transform* t : o.transform().children()) findCanvases(f, t->gameObject(), cx, bannerPanels, pagers);
    }

    // As the UI lays an element out (engine/ui/ui_layout), whatever its active flags: a panel
    // hidden at the start is shown later.
    void layOut(const LoadedFile& f, SceneObject& o, const UiFrame& parent, UiContext cx,
                const std::set<const SceneObject*>& bannerPanels, std::map<const SceneObject*, Pager>& pagers) {
        // An element without a RectTransform keeps its parent's frame and hands it on to its
        // children.
        UiFrame u = parent;
        if (auto* r = o.GetComponent<engine::RectTransform>()) {
            auto pager = pagers.find(&o);
            // A scroll view's content is placed by its page, the first one at the start.
            glm::vec2 anchored = r->anchoredPosition;
            if (pager != pagers.end()) anchored.x = 0;
            // The panel is judged where it is read; at its waiting place above the screen, its
            // buttons would be reported as outside.
            if (auto d = droppedIn_.find(&o); d != droppedIn_.end()) anchored.y = d->second;
            const auto [pivotPosition, size] =
                engine::RectTransform::place(parent.min, parent.max, r->anchorMin, r->anchorMax, r->pivot, anchored, r->sizeDelta);
            // The rectangle is measured from the pivot: size 200 by 100 with pivot 0.5, 0 gives
            // min -100, 0 and max 100, 100. The max uses the min just set.
            u.min = -size * r->pivot;
            u.max = size + u.min;
            const glm::vec3 s = o.transform().localScale();
            const glm::quat q = o.transform().localRotation();
            // The element's x and y axes after scale and rotation, with depth dropped. A scale of
            // 2 and a quarter turn give ex = 0, 2 and ey = -2, 0.
            const glm::vec3 ex = q * glm::vec3(s.x, 0, 0), ey = q * glm::vec3(0, s.y, 0);
            u.toScreen = parent.toScreen * engine::UiAffine{{ex.x, ex.y}, {ey.x, ey.y}, pivotPosition};
        }
        // Set before checkControl() and the children, so it covers the panel itself and everything
        // in it.
        if (bannerPanels.count(&o)) cx.bannerUp = true;
        // The owner's box is known because a scroll view above its content is laid out first. Had
        // it not been, the lookup would give an empty box, and checkControl() takes a width of 0
        // as page 0.
        if (auto p = pagers.find(&o); p != pagers.end() && p->second.owner) {
            Pager pager = p->second;
            pager.view = ownerBox_[pager.owner];
            cx.pager = pager;
        }
        const Box box = boxOf(u);
        // Must be stored before the children are visited, as the content among them reads it.
        if (o.GetComponent<engine::ScrollSnap>()) ownerBox_[&o] = box;
        checkControl(f, o, box, cx);
        for (engine::Transform* t : o.transform().children()) layOut(f, t->gameObject(), u, cx, bannerPanels, pagers);
    }

    std::map<const SceneObject*, Box> ownerBox_;      // each scroll view's own box on screen
    std::map<const SceneObject*, float> droppedIn_;   // panels code moves into view: their anchored y there

    // An object with several of these is judged once, under the first type in this order.
    static const engine::Component* controlOf(const SceneObject& o) {
        if (auto* c = o.GetComponent<engine::Button>()) return c;
        if (auto* c = o.GetComponent<engine::HoldButton>()) return c;
        if (auto* c = o.GetComponent<engine::Joystick>()) return c;
        if (auto* c = o.GetComponent<engine::Slider>()) return c;
        return nullptr;
    }

    // The box is a copy because a control on a later page is moved to where that page shows before
    // it is measured.
    void checkControl(const LoadedFile& f, const SceneObject& o, Box box, const UiContext& cx) {
        const engine::Component* control = controlOf(o);
        if (!control) return;
        const std::string what = control->typeName() + " on " + o.path();
        if (cx.pager) {
            // Pages stand side by side one view width apart; judge the control where its page shows.
            const float width = cx.pager->view.max.x - cx.pager->view.min.x;
            // With a view at x 100..740, a control centred at 1700 gives 1600 / 640 = 2.5, so page
            // 2, and its box moves left by 1280. floor matters to the left of the view: -0.2
            // becomes page -1, where a plain cast would give 0.
            const int page = width > 0 ? static_cast<int>(std::floor((box.centre().x - cx.pager->view.min.x) / width)) : 0;
            if (page < 0 || page >= cx.pager->pages) {
                report(f, o, control, "", what + " stands on page " + std::to_string(page + 1) + " of the scroll view " +
                                              cx.pager->owner->path() + ", which has " + std::to_string(cx.pager->pages) +
                                              ", so it never shows");
                return;
            }
            box.min.x -= static_cast<float>(page) * width;
            box.max.x -= static_cast<float>(page) * width;
        }
        const glm::vec2 screen = options_.screen;
        constexpr float e = 0.5f;
        std::string edges;
        // Notes an edge overrun by more than half a unit, rounded up: 12.3 reads "13 past the
        // right edge". Several edges are joined with commas.
        auto past = [&](float by, const char* edge) {
            if (by > e) edges += (edges.empty() ? "" : ", ") + std::to_string(static_cast<int>(std::ceil(by))) + " past the " + edge;
        };
        // The left and bottom edges are at 0, so the negated minimum is the overrun: a box
        // starting at -20 is 20 past.
        past(-box.min.x, "left edge");
        past(box.max.x - screen.x, "right edge");
        past(-box.min.y, "bottom edge");
        past(box.max.y - screen.y, "top edge");
        const std::string size = std::to_string(static_cast<int>(screen.x)) + "x" + std::to_string(static_cast<int>(screen.y));
        if (!edges.empty()) {
            report(f, o, control, "", what + " (" + describe(box) + ") lies outside the " + size + " screen (" + edges + ")");
            // One finding is enough for a control off the screen; the banner is not considered as
            // well.
            return;
        }
        // The banner may be set up in another scene than the control's, so the message names the
        // file that sets it.
        if (cx.bannerUp && banner_ && box.overlaps(*banner_))
            report(f, o, control, "", what + " (" + describe(box) + ") is under the banner (" + describe(*banner_) + " on " +
                                          size + ", set by the ad manager in " + bannerFile_ + "), which is up on this screen");
    }
};

}  // namespace

// Without a readable build list there are no scenes to load, so the reason goes into `fatal` and
// nothing else is checked. Problems in the content itself come back as findings.
CheckReport checkContent(const CheckOptions& options) {
    engine::BuildList build;
    std::string error;
    if (!engine::BuildList::read(options.contentDir / "build.json", build, error)) {
        CheckReport r;
        r.fatal = error;
        return r;
    }
    // `build` and `options` both live until run() returns, as the Checker's references need.
    return Checker(options, build).run();
}

}  // namespace shipyard
