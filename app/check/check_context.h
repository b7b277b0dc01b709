// app/check/check_context.h
// What the content checker's rules work on: one loaded file with each object's place in it,
// what all the files together say (facts), and where findings go.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/world.h"
#include "engine/scene/build_list.h"

namespace shipyard::check {

// Where an object stands in its file: its entry's JSON pointer. Inside a template's copy the
// file has only the copy's entry, so that is the pointer, and `fromTemplate` names the
// template whose file holds the object itself.
struct Place {
    std::string pointer;
    std::string fromTemplate;
};

struct LoadedFile {
    std::string file;   // relative to the content folder: "scenes/Gameplay.json"
    bool isTemplate = false;
    std::vector<engine::SceneObject*> roots;   // empty when the file did not load
    std::map<const engine::SceneObject*, Place> places;

    bool insideCopy(const engine::SceneObject& o) const { return !places.at(&o).fromTemplate.empty(); }
    // The object at a path from this file's own roots, as its references name it.
    engine::SceneObject* find(std::string_view path) const;
};

// A screen box in points, bottom-left origin, y up.
struct Box {
    glm::vec2 min{0}, max{0};
    glm::vec2 centre() const { return (min + max) * 0.5f; }
    bool overlaps(const Box& b) const;
};
std::string describe(const Box& b);

// What the files say together.
struct Facts {
    const engine::BuildList* build = nullptr;
    std::filesystem::path contentDir;
    glm::vec2 screen{1280, 720};
    std::set<std::string> tags, names;   // every object's
    std::optional<Box> banner;           // where the game's ad manager shows its banner
    std::string bannerFile;              // the file of that ad manager
    std::size_t levelCount = 0;          // of the first LevelManager in build order
    std::string levelsFile;              // its file; empty when there is none
};

// Findings of one file, one line each: "FILE: POINTER: message".
class Findings {
public:
    Findings(const LoadedFile& file, std::vector<std::string>& out) : file_(file), out_(out) {}
    // At the object's entry, or at component `c` and its `field` ("/count"); inside a template's
    // copy at the copy's entry, naming the template.
    void report(const engine::SceneObject& o, const engine::Component* c, const std::string& field,
                const std::string& message);

private:
    const LoadedFile& file_;
    std::vector<std::string>& out_;
};

template <class F>
void forEachObject(engine::SceneObject& o, F&& f) {
    f(o);
    for (engine::Transform* t : o.transform().children()) forEachObject(t->gameObject(), f);
}
template <class F>
void forEachObject(const LoadedFile& file, F&& f) {
    for (engine::SceneObject* root : file.roots) forEachObject(*root, f);
}

// "name" with its quotes, as JSON writes it.
std::string inQuotes(const std::string& s);

// The rules, each over one file.
void checkZones(const LoadedFile& file, const Facts& facts, Findings& out);
void checkLevels(const LoadedFile& file, const Facts& facts, Findings& out);
void checkSceneLoads(const LoadedFile& file, const Facts& facts, Findings& out);
void checkPictures(const LoadedFile& file, const Facts& facts, Findings& out);
void checkControls(const LoadedFile& file, const Facts& facts, Findings& out);

}  // namespace shipyard::check
