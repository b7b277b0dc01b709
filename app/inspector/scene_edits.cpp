// app/inspector/scene_edits.cpp
#include "app/inspector/scene_edits.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/scene/scene_writer.h"

namespace shipyard::inspector {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using OJson = nlohmann::ordered_json;

// Records which keys and component fields of live objects were changed, then writes just those
// into the JSON scene files. objectChanged and fieldChanged fill edits_, keyed by the object's
// handle packed into 64 bits, so no pointer is kept between calls. save works in three passes: it
// finds each edit's entry in the parsed file, puts the objects' current values into the entries,
// then retargets renamed paths and writes the files. Edits that were written or have no place in a
// file are forgotten at the end; those of a file that failed stay for another save.
std::uint64_t keyOf(const engine::Object& o) {
    const engine::Handle h = o.handle();
    return (static_cast<std::uint64_t>(h.index) << 32) | h.generation;
}

// Undoes the packing: index 3 with generation 2 is 0x300000002. The result is null when the handle
// does not resolve to a SceneObject, and save reports that as destroyed.
engine::SceneObject* objectOf(std::uint64_t key) {
    const engine::Handle h{static_cast<std::uint32_t>(key >> 32), static_cast<std::uint32_t>(key)};
    return dynamic_cast<engine::SceneObject*>(engine::Object::resolve(h));
}

// The same spelling is looked up in the file's entry, in the writer's output and in kObjectOrder.
// A new Key needs a case here; if it is missing from that list, put writes it last.
const char* keyName(SceneEdits::Key k) {
    switch (k) {
        case SceneEdits::Key::Name: return "name";
        case SceneEdits::Key::Active: return "active";
        case SceneEdits::Key::Position: return "position";
        case SceneEdits::Key::Rotation: return "rotation";
        case SceneEdits::Key::Scale: return "scale";
    }
    return "";
}

std::string joined(const std::vector<std::string>& names) {
    std::string s;
    for (auto& n : names) s += "/" + n;
    return s;
}

// The entry of the object at `names` among a file's root entries; a template's copy is found
// by the name its entry gives it.
OJson* findEntry(OJson& doc, const std::vector<std::string>& names) {
    if (!doc.is_object() || !doc.contains("objects")) return nullptr;
    OJson* list = &doc["objects"];
    OJson* entry = nullptr;
    for (std::size_t i = 0; i < names.size(); ++i) {
        entry = nullptr;
        if (!list || !list->is_array()) return nullptr;
        for (OJson& e : *list)
            if (e.is_object() && e.value("name", std::string()) == names[i]) {
                entry = &e;
                break;
            }
        if (!entry) return nullptr;
        if (i + 1 < names.size()) {
            // A template's copy can end the path but not be a step on it, because the scene file
            // does not list what is inside the copy.
            if (entry->contains("template") || !entry->contains("children")) return nullptr;
            list = &(*entry)["children"];
        }
    }
    return entry;
}

// Sets `key` of a file's object to `value` (the writer's; `fallback` when the writer left it
// out as a default). A value the file already says, as the loader reads it, keeps its
// spelling; a default the file never wrote stays unwritten. A key new to the object goes
// where `order` puts it among the keys it has.
void put(OJson& obj, const std::string& key, const Json* value, const Json& fallback, bool angle,
         const std::vector<std::string>& order) {
    // The fallback matters when the file has the key: a scale of [2, 2, 2] set back to [1, 1, 1]
    // must overwrite the old value, though the writer leaves the default out.
    const Json& v = value ? *value : fallback;
    if (obj.contains(key)) {
        if (!engine::sameAsWritten(v, obj[key], angle)) obj[key] = engine::inFileSpelling(v, &obj[key], angle);
        return;
    }
    if (!value) return;
    auto rank = [&](const std::string& k) {
        return static_cast<std::size_t>(std::find(order.begin(), order.end(), k) - order.begin());
    };
    // Moved, not copied: entries found under this one stay where they are.
    OJson rebuilt = OJson::object();
    bool placed = false;
    for (auto& [k, x] : obj.items()) {
        // The new key goes before the first known key that ranks after it. With "name" and
        // "components" in the entry, "position" (5) lands before "components" (8). Keys that
        // `order` does not list rank as order.size() and never decide the place.
        if (!placed && rank(k) < order.size() && rank(k) > rank(key)) {
            // Json and OJson are different types, so the value crosses over as text.
            rebuilt[key] = OJson::parse(v.dump());
            placed = true;
        }
        rebuilt[k] = std::move(x);
    }
    if (!placed) rebuilt[key] = OJson::parse(v.dump());
    obj = std::move(rebuilt);
}

// Rewrites, in the components of every entry, each path string that names a renamed object or
// something under it.
void retarget(OJson& j, const std::vector<std::pair<std::string, std::string>>& renames, bool inComponents = false) {
    if (j.is_string() && inComponents) {
        const std::string s = j.get<std::string>();
        // The first match wins, so the order of `renames` counts. With "/A" renamed to "/X",
        // "/A/b" becomes "/X/b", while "/Ab" stays because the next character must be a slash.
        for (auto& [from, to] : renames)
            if (s == from || (s.size() > from.size() && s.starts_with(from) && s[from.size()] == '/')) {
                j = to + s.substr(from.size());
                return;
            }
        return;
    }
    // Once below a "components" key the flag stays on for everything deeper. An entry's "children"
    // lie beside that key, so their names and tags are left alone.
    if (j.is_object())
        for (auto& [k, v] : j.items()) retarget(v, renames, inComponents || k == "components");
    else if (j.is_array())
        for (auto& v : j) retarget(v, renames, inComponents);
}

const std::vector<std::string> kObjectOrder{"template", "name",     "tag",   "layer",      "active",
                                            "position", "rotation", "scale", "components", "children"};
// These have to agree with the defaults the writer leaves out, since put takes them when the
// writer gives no value.
const std::map<std::string, Json> kObjectDefaults{{"active", true},
                                                  {"position", {0, 0, 0}},
                                                  {"rotation", {0, 0, 0}},
                                                  {"scale", {1, 1, 1}}};

}  // namespace

// Climbs from the object to its root, inserting at the front so the root comes first. An ancestor
// renamed in the inspector gives its old name, because the file still has that one: after "A"
// becomes "X", its child is still looked for under "A".
std::vector<std::string> SceneEdits::fileNames(const engine::SceneObject& o) const {
    std::vector<std::string> names;
    for (const engine::Transform* t = &o.transform(); t; t = t->parent()) {
        auto it = edits_.find(keyOf(t->gameObject()));
        const bool renamed = it != edits_.end() && !it->second.fileName.empty();
        names.insert(names.begin(), renamed ? it->second.fileName : t->gameObject().name());
    }
    return names;
}

// Notes that the key changed, not its value, which save reads from the object later. The first
// call fixes the path and the old name, so after A to B to C the file is still searched for A.
void SceneEdits::objectChanged(const engine::SceneObject& o, Key key) {
    ObjectEdits& e = edits_[keyOf(o)];
    if (e.path.empty()) e.path = o.path();
    if (key == Key::Name && e.fileName.empty()) e.fileName = o.name();
    if (std::find(e.keys.begin(), e.keys.end(), key) == e.keys.end()) e.keys.push_back(key);
}

void SceneEdits::fieldChanged(const engine::Component& c, const std::string& field) {
    const engine::SceneObject& o = c.gameObject();
    // The index is what ties the edit to the file's component list. It ends as the list's size
    // when the component is not found.
    std::size_t index = 0;
    while (index < o.components().size() && o.components()[index].get() != &c) ++index;
    ObjectEdits& e = edits_[keyOf(o)];
    if (e.path.empty()) e.path = o.path();
    auto& fields = e.fields[index];
    if (std::find(fields.begin(), fields.end(), field) == fields.end()) fields.push_back(field);
}

// Counts distinct keys and fields, not calls: changing one colour ten times is one change.
std::size_t SceneEdits::size() const {
    std::size_t n = 0;
    for (auto& [k, e] : edits_) {
        n += e.keys.size();
        for (auto& [i, f] : e.fields) n += f.size();
    }
    return n;
}

SceneEdits::Saved SceneEdits::save(engine::World& world, const fs::path& contentDir) {
    Saved out;
    struct File {
        std::string text;
        OJson doc;
        bool usable = false;
        std::vector<std::uint64_t> edits;   // applied to it, forgotten once it is written
        std::vector<std::pair<std::string, std::string>> renames;   // old path -> new path
    };
    // Elements of a std::map do not move when others are added, so the File and entry pointers
    // kept in `found` stay good while more files are read.
    std::map<std::string, File> files;
    // Collected here and erased at the end, since erasing inside the loop over edits_ would break
    // its iterator.
    std::vector<std::uint64_t> dropped;
    // Every entry is found before any is changed, by the names the file has.
    struct Found {
        std::uint64_t key;
        engine::SceneObject* object;
        File* file;
        OJson* entry;
    };
    std::vector<Found> found;
    for (auto& [key, e] : edits_) {
        engine::SceneObject* o = objectOf(key);
        if (!o) {
            out.notSaved.push_back(e.path + ": destroyed since it was changed");
            dropped.push_back(key);
            continue;
        }
        const std::string where = o->path();
        engine::Scene* scene = o->scene();
        if (!scene || scene == &world.keepScene() || scene->path.empty()) {
            out.notSaved.push_back(where + ": kept across loads or made at run time, so no scene file holds it");
            dropped.push_back(key);
            continue;
        }
        // Only a copy's own entry is in the file: its name, place and active flag.
        std::string copy;
        // Starts at the parent: an ancestor made from a template means this object is inside its
        // copy.
        for (const engine::Transform* t = o->transform().parent(); t && copy.empty(); t = t->parent())
            copy = t->gameObject().templatePath();
        // The copy's own root is refused only when one of its component fields was changed.
        if (copy.empty() && !o->templatePath().empty() && !e.fields.empty()) copy = o->templatePath();
        if (!copy.empty()) {
            out.notSaved.push_back(where + ": part of a copy of " + copy + ", which " + scene->path +
                                   " cannot change; change the template file instead");
            dropped.push_back(key);
            continue;
        }
        // A file is read and parsed once, for the first edit that belongs to it, so a file that
        // cannot be read gives one error however many edits it has.
        auto [fit, fresh] = files.try_emplace(scene->path);
        File& f = fit->second;
        if (fresh) {
            std::ifstream in(contentDir / scene->path, std::ios::binary);
            std::stringstream ss;
            ss << in.rdbuf();
            f.text = ss.str();
            f.doc = OJson::parse(f.text, nullptr, false);
            f.usable = in.is_open() && !f.doc.is_discarded();
            if (!f.usable) out.errors.push_back(scene->path + ": cannot read it as a scene file; nothing of it saved");
        }
        // The edit is not put in `dropped`, so it is still there for the next save.
        if (!f.usable) continue;
        const std::vector<std::string> names = fileNames(*o);
        OJson* entry = findEntry(f.doc, names);
        if (!entry) {
            out.notSaved.push_back(where + ": not in " + scene->path + " (made at run time?)");
            dropped.push_back(key);
            continue;
        }
        // An object renamed back to the name its file has needs no retargeting.
        if (!e.fileName.empty() && e.fileName != o->name()) f.renames.emplace_back(joined(names), o->path());
        found.push_back({key, o, &f, entry});
    }
    for (const Found& fd : found) {
        const ObjectEdits& e = edits_.at(fd.key);
        const engine::SceneObject& o = *fd.object;
        OJson& entry = *fd.entry;
        const std::string& scenePath = o.scene()->path;
        // The whole object is written out, but only the recorded keys and fields are taken from
        // it, so what the game changed by itself stays out of the file.
        const Json written = engine::writeObjectEntry(o);
        auto at = [](const Json& j, const std::string& k) { return j.contains(k) ? &j[k] : nullptr; };
        for (Key k : e.keys) {
            const std::string name = keyName(k);
            const auto d = kObjectDefaults.find(name);
            put(entry, name, at(written, name), d == kObjectDefaults.end() ? Json() : d->second, k == Key::Rotation,
                kObjectOrder);
        }
        for (auto& [index, fields] : e.fields) {
            const auto& comps = o.components();
            OJson* list = entry.contains("components") ? &entry["components"] : nullptr;
            // The file must have a component of the same type at the same index; otherwise the
            // value would land in another component.
            if (index >= comps.size() || !list || !list->is_array() || index >= list->size() ||
                (*list)[index].value("type", std::string()) != comps[index]->typeName()) {
                out.notSaved.push_back(o.path() + ": a component added at run time, which " + scenePath + " does not have");
                continue;
            }
            const engine::Component& c = *comps[index];
            const Json& wc = written["components"][index];
            std::vector<std::string> order{"type", "enabled"};
            for (auto& fi : c.type().fields) order.push_back(fi.name);
            for (const std::string& field : fields) {
                // "enabled" is not looked up among the type's defaults, so its default is given
                // here.
                const Json fallback = field == "enabled" ? Json(true) : c.type().defaults().value(field, Json());
                put((*list)[index], field, at(wc, field), fallback, false, order);
            }
        }
        // Added even if a component was refused above: that line has been reported, and the edit
        // is forgotten with the rest once the file is written.
        fd.file->edits.push_back(fd.key);
    }
    for (auto& [path, f] : files) {
        if (!f.usable) continue;
        // References to a renamed object, or to what is under it, follow the new name; the
        // deepest renames first, so a renamed child under a renamed parent comes out whole.
        std::sort(f.renames.begin(), f.renames.end(), [](auto& a, auto& b) { return a.first.size() > b.first.size(); });
        // Runs after the values are put in, so paths just written are retargeted too. With /A to
        // /X and /A/B to /X/Y, "/A/B/c" meets the longer path first and becomes "/X/Y/c".
        if (!f.renames.empty()) retarget(f.doc, f.renames);
        bool written = false;
        std::string error;
        if (!engine::saveKeepingLayout((contentDir / path).string(), f.text, f.doc, written, error)) {
            out.errors.push_back(error);
            continue;
        }
        if (written) out.files.push_back(path);
        // Reached also when `written` is false, so edits that left the file as it was are
        // forgotten as well.
        dropped.insert(dropped.end(), f.edits.begin(), f.edits.end());
    }
    for (std::uint64_t k : dropped) edits_.erase(k);
    return out;
}

}  // namespace shipyard::inspector
