// app/check/content_check.cpp
#include "app/check/content_check.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "ads/mediation/banner_size.h"
#include "ads/mediation/morva_sdk.h"
#include "app/check/check_context.h"
#include "engine/core/settings.h"
#include "engine/log/log.h"
#include "engine/render/ad_overlay_layout.h"
#include "engine/scene/scene_loader.h"
#include "game/mission/level_manager.h"

namespace shipyard {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using check::LoadedFile;
using check::Place;
using engine::SceneObject;

// Gives everything below a template copy's root the copy's own Place, since the file holding the
// copy has no JSON entry for these objects. The recursion goes down to the leaves; the root itself
// is placed by placeEntries.
void placeCopyInterior(SceneObject& o, const Place& copy, LoadedFile& f) {
    for (engine::Transform* t : o.transform().children()) {
        f.places[&t->gameObject()] = copy;
        placeCopyInterior(t->gameObject(), copy, f);
    }
}

// Objects are built in file order, so entry j of "children" is child j.
void placeEntries(const Json& entry, const std::string& pointer, SceneObject& o, LoadedFile& f) {
    // An empty second member means the object has an entry of its own at this pointer.
    f.places[&o] = {pointer, {}};
    // For a template entry the walk stops here: the objects below come from the template, so they
    // share the entry's pointer plus the template's path. A button inside a copy at
    // /objects/0/children/0 is thus reported at that pointer and not at one of its own.
    if (entry.contains("template")) {
        placeCopyInterior(o, {pointer, o.templatePath()}, f);
        return;
    }
    auto children = entry.find("children");
    if (children == entry.end()) return;
    const auto& built = o.transform().children();
    // Both bounds count, because the JSON array and the built children may differ in length; the
    // shorter one ends the pairing.
    for (std::size_t j = 0; j < children->size() && j < built.size(); ++j)
        placeEntries((*children)[j], pointer + "/children/" + std::to_string(j), built[j]->gameObject(), f);
}

// "scenes/Main.json: /objects/1: text" gives "scenes/Main.json". Without ": " find returns npos
// and the whole line comes back.
std::string fileOf(const std::string& error) { return error.substr(0, error.find(": ")); }

// Does one check from start to end. It keeps a reference to the options and a pointer to the build
// list, so both must outlive it, and files_ grows with each load, so run() is meant for a single
// call.
class Checker {
public:
    Checker(const CheckOptions& options, const engine::BuildList& build) : options_(options) {
        facts_.build = &build;
        facts_.contentDir = options.contentDir;
        facts_.screen = options.screen;
        auto& settings = world_.service<engine::Settings>();
        settings.values = build.settings;
        settings.contentDir = options.contentDir.string();
        // Written after the build list's values are copied in, so the size being checked wins over
        // one set there.
        settings.values["screenWidth"] = options.screen.x;
        settings.values["screenHeight"] = options.screen.y;
    }

    CheckReport run() {
        CheckReport report;
        std::vector<std::string> templates;
        std::error_code ec;
        // A missing templates folder sets ec, which leaves the list empty and lets the scenes be
        // checked all the same.
        for (auto it = fs::recursive_directory_iterator(options_.contentDir / "templates", ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".json")
                templates.push_back(fs::relative(it->path(), options_.contentDir).generic_string());
        // Directory order is unspecified; sorting keeps the report the same from run to run.
        std::sort(templates.begin(), templates.end());

        // Templates first, so that an error inside one is reported once, at the template.
        std::vector<std::string> templateErrors, sceneErrors;
        for (auto& t : templates) load(t, true, templateErrors);
        for (auto& s : facts_.build->scenes) load("scenes/" + s + ".json", false, sceneErrors);
        report.templates = static_cast<int>(templates.size());
        report.scenes = static_cast<int>(facts_.build->scenes.size());
        std::map<std::string, std::vector<std::string>> loaderErrors;
        const std::set<std::string> known(templateErrors.begin(), templateErrors.end());
        // A scene's copy of a template error is the template's own line with " (template used at "
        // and more behind it. Cut there, it is found in `known` and dropped; a line without that
        // suffix is compared whole.
        for (auto& e : sceneErrors)
            if (!known.count(e.substr(0, e.find(" (template used at ")))) loaderErrors[fileOf(e)].push_back(e);
        for (auto& e : templateErrors) loaderErrors[fileOf(e)].push_back(e);

        // Has to follow the last load and precede the first rule, because a rule on one file may
        // need tags, levels or the banner found in another.
        learnFacts();
        // Scenes in build order, then templates: each file's loader errors, then what the rules find.
        std::vector<const LoadedFile*> order;
        // The pointers into files_ stay valid because nothing is appended to it after the loads.
        for (auto& f : files_)
            if (!f.isTemplate) order.push_back(&f);
        for (auto& f : files_)
            if (f.isTemplate) order.push_back(&f);
        for (const LoadedFile* f : order) {
            for (auto& e : loaderErrors[f->file]) report.findings.push_back(e);
            check::Findings out(*f, report.findings);
            check::checkZones(*f, facts_, out);
            check::checkLevels(*f, facts_, out);
            check::checkSceneLoads(*f, facts_, out);
            check::checkPictures(*f, facts_, out);
            check::checkControls(*f, facts_, out);
        }
        return report;
    }

private:
    void load(const std::string& file, bool isTemplate, std::vector<std::string>& errors) {
        engine::Scene& scene = world_.addScene(file, -1);
        // What loads but is logged as broken (a sound that cannot be had) counts as well.
        std::vector<std::string> logged;
        // The sink writes to a local vector by reference, so it must be removed before this
        // function returns.
        const int sink = engine::log().addSink([&](const engine::LogLine& l) {
            if (l.level == engine::LogLevel::Error) logged.push_back(l.text);
        });
        // Left constructed: no Awake, OnEnable or Start, so no component runs.
        engine::LoadResult r = loader_.load(file, scene, nullptr, false);
        engine::log().removeSink(sink);
        errors.insert(errors.end(), r.errors.begin(), r.errors.end());
        for (auto& l : logged) {
            // Lines that name no file of their own are this file's.
            std::string line = l.find(".json: ") == std::string::npos ? file + ": /: " + l : l;
            // The loader may both log an error and return it; the comparison keeps such a line
            // from being counted twice.
            if (std::find(errors.begin(), errors.end(), line) == errors.end()) errors.push_back(line);
        }
        LoadedFile f{file, isTemplate, r.roots, {}};
        std::string error;
        // Root i of the scene belongs to entry i of "objects", which holds only for a file that
        // loaded without errors. Otherwise no places are recorded.
        if (const Json* doc = r.ok() ? loader_.readFile(file, error) : nullptr)
            for (std::size_t i = 0; i < f.roots.size(); ++i)
                placeEntries((*doc)["objects"][i], "/objects/" + std::to_string(i), *f.roots[i], f);
        // Files that failed are kept too: run() goes through files_ to print the loader errors.
        files_.push_back(std::move(f));
    }

    // Tags and names are taken from templates as well as scenes, the level count and the banner
    // from scenes alone.
    void learnFacts() {
        for (auto& f : files_)
            check::forEachObject(f, [&](SceneObject& o) {
                facts_.tags.insert(o.tag());
                facts_.names.insert(o.name());
                if (f.isTemplate) return;
                // An empty levelsFile doubles as "none found yet", so the first LevelManager in
                // build order sets the count.
                if (auto* lm = o.GetComponent<game::LevelManager>(); lm && facts_.levelsFile.empty()) {
                    facts_.levelsFile = f.file;
                    facts_.levelCount = lm->Levels.size();
                }
                // The ad manager the game keeps is the first one created: the first in build order.
                if (auto* sdk = o.GetComponent<ads::MorvaSdk>(); sdk && facts_.bannerFile.empty()) {
                    facts_.bannerFile = f.file;
                    // bannerFile is set before this test, so a first MorvaSdk with its banner off
                    // leaves facts_.banner unset and still keeps later ones from being considered.
                    if (auto size = ads::bannerAdSize(sdk->admobBannerSize); size && sdk->admobBanner) {
                        const engine::ScreenRect r = engine::adViewRect(*size, sdk->admobBannerPosition, options_.screen);
                        facts_.banner = check::Box{r.min, r.max};
                    }
                }
            });
    }

    const CheckOptions& options_;
    check::Facts facts_;
    engine::World world_;
    // Initialised from options_ and world_, so it must stay declared after both.
    engine::SceneLoader loader_{world_, options_.contentDir};
    std::vector<LoadedFile> files_;
};

}  // namespace

CheckReport checkContent(const CheckOptions& options) {
    engine::BuildList build;
    std::string error;
    if (!engine::BuildList::read(options.contentDir / "build.json", build, error)) {
        CheckReport r;
        r.fatal = error;
        return r;
    }
    // The report holds plain strings and numbers, so it can outlive the Checker and its world,
    // which end with this statement.
    return Checker(options, build).run();
}

}  // namespace shipyard
