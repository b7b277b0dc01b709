// app/edit_command.cpp
#include "app/edit_command.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "app/call_operation.h"
#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/reflect/json_input.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_writer.h"

namespace shipyard {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using OJson = nlohmann::ordered_json;   // the file as written, keys in their order

constexpr const char* kUsage = "usage: shipyard edit [--content DIR] SCENEFILE PATH OPERATION [ARG]";

// Thrown with the one line the designer sees.
struct EditError {
    // Holds neither the "shipyard edit: " prefix nor the newline, since runEdit adds both.
    std::string line;
};

// What parseArgs hands to edit: path starts with '/', contentDir is set whether or not --content
// was given, and arg stays empty when no ARG was passed.
struct EditArgs {
    std::string file, path, op;
    std::optional<Json> arg;
    fs::path contentDir;
};

EditArgs parseArgs(const std::vector<std::string>& args) {
    EditArgs out;
    std::vector<std::string> positional;
    std::optional<std::string> content;
    // --content may stand anywhere among the arguments. Its folder is consumed with it, so it does
    // not count as positional, and the last one wins when it is given twice.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--content") {
            if (i + 1 >= args.size()) throw EditError{"--content needs a folder; " + std::string(kUsage)};
            content = args[++i];
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() < 3 || positional.size() > 4)
        throw EditError{"expected 3 or 4 arguments, got " + std::to_string(positional.size()) + "; " + kUsage};
    out.file = positional[0];
    out.path = positional[1];
    // "Row" becomes "/Row", so both spellings name the same object.
    if (out.path.empty() || out.path.front() != '/') out.path = "/" + out.path;
    out.op = positional[2];
    if (positional.size() == 4) {
        // Parsing without exceptions gives a discarded value for bad JSON such as a bare word, so
        // the error can quote the argument. Objects, arrays and null do parse, but the kind check
        // refuses them.
        Json a = Json::parse(positional[3], nullptr, false);
        if (a.is_discarded() || !(a.is_number() || a.is_string() || a.is_boolean()))
            throw EditError{"ARG must be JSON: a number, a \"string\" in quotes or true/false, got " + positional[3]};
        out.arg = std::move(a);
    }
    if (content) {
        out.contentDir = *content;
    } else {
        // content/scenes/X.json and content/templates/X.json name their content folder.
        fs::path parent = fs::path(out.file).parent_path();
        // For "scenes/Yard.json" nothing stands above "scenes", so that empty path becomes "."; a
        // bare "Yard.json" ends up with "content".
        if (parent.filename() == "scenes" || parent.filename() == "templates")
            out.contentDir = parent.parent_path().empty() ? fs::path(".") : parent.parent_path();
        else
            out.contentDir = "content";
    }
    return out;
}

std::string readWhole(const std::string& file) {
    std::error_code ec;
    // With an error code passed in, a failed lookup counts as no file instead of throwing. A
    // directory is refused here too.
    if (!fs::is_regular_file(file, ec)) throw EditError{"cannot read " + file + ": no such file"};
    // Binary mode keeps line endings as they are; this text is later the basis for saving with the
    // layout kept.
    std::ifstream in(file, std::ios::binary);
    if (!in) throw EditError{"cannot read " + file};
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Index in the high 32 bits, generation in the low: index 1 with generation 2 gives 4294967298.
// The generation keeps a new object that reuses an index from being taken for the old one. The
// cast must come before the shift, or a 32-bit index would be shifted out of its type.
std::uint64_t keyOf(const engine::Object& o) {
    engine::Handle h = o.handle();
    return (static_cast<std::uint64_t>(h.index) << 32) | h.generation;
}

// Each loaded object's entry in the file as written (to keep its order and spelling) and
// as the writer put it before the operation (to tell what the operation changed).
struct Source {
    // Both pointers borrow from the JSON documents held in edit, which must stay alive and
    // unmodified while a Sources map is in use. Either is null when that document has no entry for
    // the object.
    const OJson* file = nullptr;
    const Json* before = nullptr;
};
using Sources = std::map<std::uint64_t, Source>;

// Walks an entry and its object side by side and pairs children by position. That is only right
// before the operation runs, while the objects still stand in the order of the document. The JSON
// type decides which half of the Source is filled.
template <class J>
void mapSources(const J& entry, engine::SceneObject& o, Sources& out) {
    if constexpr (std::is_same_v<J, OJson>) out[keyOf(o)].file = &entry;
    else out[keyOf(o)].before = &entry;
    // Objects below a template's copy come from the template file, so this document has no entries
    // for them.
    if (!entry.is_object() || entry.contains("template")) return;
    auto ch = entry.find("children");
    if (ch == entry.end() || !ch->is_array()) return;
    for (std::size_t j = 0; j < ch->size() && j < o.transform().children().size(); ++j)
        mapSources((*ch)[j], o.transform().children()[j]->gameObject(), out);
}

template <class J>
void mapDocument(const J& doc, const std::vector<engine::SceneObject*>& roots, Sources& out) {
    if (!doc.is_object() || !doc.contains("objects")) return;
    const auto& objects = doc["objects"];
    for (std::size_t i = 0; i < roots.size() && i < objects.size(); ++i) mapSources(objects[i], *roots[i], out);
}

// An object the operation created gets an empty Source, which makes shapeEntry spell all of its
// keys anew.
Source sourceOf(const engine::SceneObject& o, const Sources& sources) {
    auto it = sources.find(keyOf(o));
    return it == sources.end() ? Source{} : it->second;
}

// Keys first in the file's order, then the rest in `canonical` order. What the operation
// left as it was stays exactly as the file wrote it (written out or left to its default);
// `value(key, newValue, fileValue)` spells what changed.
template <class F>
OJson shapeEntry(const Json& out, Source src, const std::vector<std::string>& canonical,
                 const std::map<std::string, Json>& defaults, F value) {
    OJson r = OJson::object();
    // Decides what one key becomes in the result, or leaves it out. The first call for a key wins,
    // so the three passes below can overlap freely.
    auto put = [&](const std::string& k) {
        if (r.contains(k)) return;
        const OJson* fv = src.file && src.file->is_object() && src.file->contains(k) ? &(*src.file)[k] : nullptr;
        const Json* bv = src.before && src.before->is_object() && src.before->contains(k) ? &(*src.before)[k] : nullptr;
        const bool nested = k == "children" || k == "components";
        if (out.contains(k)) {
            // Both sides of the comparison come from the writer, so a file that says 1.0 where the
            // writer says 1 still counts as unchanged and keeps 1.0. Children and components go
            // through `value` even when equal, because they are matched entry by entry further
            // down.
            if (fv && bv && *bv == out[k] && !nested) r[k] = *fv;
            else r[k] = value(k, out[k], fv);
        } else if (fv) {
            // Now at its default: as written when it was there already, else spelled out.
            auto d = defaults.find(k);
            // Example: the file has "rotation": [0, 350, 0] and the operation resets it. The
            // writer now omits the key, but `before` had it, so the default [0, 0, 0] is written
            // in its place. A changed key without a known default is dropped.
            if (!bv && !nested) r[k] = *fv;
            else if (d != defaults.end()) r[k] = value(k, d->second, fv);
        }
    };
    if (src.file && src.file->is_object())
        for (auto& [k, v] : src.file->items()) put(k);
    for (auto& k : canonical) put(k);
    for (auto& [k, v] : out.items()) put(k);
    if (!src.file || !src.file->is_object()) return r;
    // A key new to the entry goes where the canonical order puts it among the file's keys
    // ("rotation" before "components"); keys the canonical order does not know go last.
    auto rank = [&](const std::string& k) {
        // A key missing from `canonical` ranks as canonical.size(), which the insertion below
        // treats as "no known place".
        return static_cast<std::size_t>(std::find(canonical.begin(), canonical.end(), k) - canonical.begin());
    };
    std::vector<std::string> order;
    for (auto& [k, v] : src.file->items())
        if (r.contains(k)) order.push_back(k);
    // Example: a file entry with "name" and "components" gains "position". Their ranks are 1, 8
    // and 5, so "position" goes in front of "components". Keys the file lacks are placed one at a
    // time, each seeing those placed before it.
    for (auto& [k, v] : r.items()) {
        if (src.file->contains(k)) continue;
        const std::size_t rk = rank(k);
        // The first test skips unknown keys already in the file; their rank is the highest of all,
        // so without it new keys would gather in front of them.
        auto at = rk == canonical.size() ? order.end() : std::find_if(order.begin(), order.end(), [&](const std::string& o) {
            return rank(o) < canonical.size() && rank(o) > rk;
        });
        order.insert(at, k);
    }
    OJson ordered = OJson::object();
    for (auto& k : order) ordered[k] = std::move(r[k]);
    return ordered;
}

// Gives the k-th component entry only if its type still matches. When the operation added or
// removed a component, the entries after it shift, and one component must not inherit the spelling
// of another type.
template <class J>
const J* element(const J* list, std::size_t k, const std::string& type) {
    if (!list || !list->is_array() || k >= list->size()) return nullptr;
    const J& e = (*list)[k];
    return e.is_object() && e.value("type", std::string()) == type ? &e : nullptr;
}

// Relies on the writer giving one entry per component, in the order of o.components(). Here `list`
// holds the two component arrays, not object entries.
OJson shapeComponents(const Json& out, Source list, engine::SceneObject& o) {
    OJson r = OJson::array();
    for (std::size_t k = 0; k < out.size(); ++k) {
        const engine::Component& c = *o.components().at(k);
        Source src{element(list.file, k, c.typeName()), element(list.before, k, c.typeName())};
        std::vector<std::string> canonical{"type", "enabled"};
        std::map<std::string, Json> defaults{{"enabled", true}};
        for (auto& f : c.type().fields) {
            canonical.push_back(f.name);
            // A field without a declared default gets no entry here, so shapeEntry has nothing to
            // spell out if the writer stops writing it.
            if (auto d = c.type().defaults().find(f.name); d != c.type().defaults().end()) defaults[f.name] = *d;
        }
        r.push_back(shapeEntry(out[k], src, canonical, defaults,
                               [](const std::string&, const Json& v, const OJson* fv) { return engine::inFileSpelling(v, fv); }));
    }
    return r;
}

OJson shapeObject(const Json& out, engine::SceneObject& o, const Sources& sources) {
    static const std::vector<std::string> canonical{"template", "name", "tag",        "layer",   "active",
                                                    "position", "rotation", "scale", "components", "children"};
    // These must be the values the writer leaves out. If the two disagree, a property that returns
    // to its default is written to the file with the wrong value.
    static const std::map<std::string, Json> defaults{
        {"tag", "Untagged"},         {"layer", 0},           {"active", true},
        {"position", {0, 0, 0}},     {"rotation", {0, 0, 0}}, {"scale", {1, 1, 1}},
        {"components", Json::array()}, {"children", Json::array()}};
    Source src = sourceOf(o, sources);
    // shapeEntry calls back for each value it has to spell, and for children this lambda calls
    // shapeObject again, so the whole tree is shaped by this recursion.
    return shapeEntry(out, src, canonical, defaults, [&](const std::string& k, const Json& v, const OJson* fv) -> OJson {
        if (k == "rotation") return engine::inFileSpelling(v, fv, true);
        if (k == "components" && v.is_array() && !v.empty()) {
            const Json* before = src.before && src.before->contains("components") ? &(*src.before)["components"] : nullptr;
            return shapeComponents(v, Source{fv, before}, o);
        }
        // v[j] belongs to the j-th live child, while the file's spelling is looked up by handle
        // inside the call. A child that moved to another place or parent therefore keeps its own
        // formatting. A template's copy is not descended into.
        if (k == "children" && v.is_array() && !v.empty() && o.templatePath().empty()) {
            OJson r = OJson::array();
            for (std::size_t j = 0; j < v.size(); ++j)
                r.push_back(shapeObject(v[j], o.transform().children().at(j)->gameObject(), sources));
            return r;
        }
        return engine::inFileSpelling(v, fv);
    });
}

// What the file keeps of a template's copy is its name, place and active flag; everything
// else comes from the template. This captures the rest, to tell whether an edit changed it.
Json copyInterior(const engine::SceneObject& o, bool isCopyRoot) {
    // References are written as handle keys instead of paths, so renaming or moving the object
    // referred to does not look like a change inside the copy.
    engine::WriteContext wx{[](const engine::SceneObject* s) {
        return s ? std::to_string(keyOf(*s)) : std::string();
    }};
    Json j = Json::object();
    if (!isCopyRoot) {
        const auto& t = o.transform();
        glm::vec3 p = t.localPosition(), s = t.localScale();
        glm::quat q = t.localRotation();
        // Numbers are compared without tolerance, so even a tiny drift from an operation's
        // arithmetic counts as a change.
        j["self"] = {o.name(), o.tag(), o.layer(), o.activeSelf(), p.x, p.y, p.z, q.w, q.x, q.y, q.z, s.x, s.y, s.z};
    }
    for (auto& c : o.components()) {
        Json cj = {{"type", c->typeName()}, {"enabled", c->enabled()}};
        for (auto& f : c->type().fields) cj[f.name] = f.write(c.get(), wx);
        j["components"].push_back(std::move(cj));
    }
    // The child's key is part of the record: replacing a child by an identical new one, or
    // reordering children, counts as a change.
    for (auto* child : o.transform().children())
        j["children"].push_back({keyOf(child->gameObject()), copyInterior(child->gameObject(), false)});
    return j;
}

// State of one template copy before the operation. The root is a handle because the operation may
// destroy the object, and the path is stored because the operation may rename it.
struct CopyRecord {
    engine::Handle root;
    std::string templatePath, path;
    Json interior;
};

std::vector<CopyRecord> recordCopies(engine::World& world) {
    std::vector<CopyRecord> out;
    world.forEachObject([&](engine::SceneObject& o) {
        if (!o.templatePath().empty()) out.push_back({o.handle(), o.templatePath(), o.path(), copyInterior(o, true)});
    });
    return out;
}

// Error (and plain) lines logged while it lives.
struct LogLines {
    std::vector<engine::LogLine> lines;
    // The sink captures `this`, so an instance must stay where it was built. `lines` is declared
    // first so that it exists before any line can arrive.
    int id = engine::log().addSink([this](const engine::LogLine& l) { lines.push_back(l); });
    ~LogLines() { engine::log().removeSink(id); }
    const engine::LogLine* firstError() const {
        for (auto& l : lines)
            if (l.level == engine::LogLevel::Error) return &l;
        return nullptr;
    }
};

// Loads the scene into a private world, runs the operation there, and saves last. Every check
// comes before the save, so throwing at any earlier point leaves the file alone.
void edit(const EditArgs& a, std::ostream& err) {
    std::string text = readWhole(a.file);
    Json doc;
    std::string why;
    if (!engine::parseJsonInput(text, doc, why)) throw EditError{a.file + ": " + why + "; " + a.file + " is unchanged"};
    // Needs no error handling of its own because parseJsonInput has already accepted the same
    // text.
    OJson written = OJson::parse(text);

    // Declared before the world, so it is destroyed after it and the sink also covers the loading.
    LogLines log;
    engine::World world;
    world.service<engine::Settings>().contentDir = a.contentDir.string();
    engine::Scene& scene = world.addScene(fs::path(a.file).stem().string(), -1);
    engine::SceneLoader loader(world, a.contentDir);
    // Left constructed: no Awake, OnEnable or Start, so no component runs game logic.
    engine::LoadResult loaded = loader.loadJson(doc, a.file, scene, nullptr, false);
    if (!loaded.ok()) {
        std::string more = loaded.errors.size() > 1 ? " (and " + std::to_string(loaded.errors.size() - 1) + " more)" : "";
        throw EditError{loaded.errors.front() + more};
    }
    // Taken from the writer, not the file, so that the later comparison shows only what the
    // operation did and not how the file happened to be spelled.
    const Json before = engine::writeScene(scene);
    Sources sources;
    mapDocument(written, scene.roots(), sources);
    mapDocument(before, scene.roots(), sources);

    engine::SceneObject* target = world.Find(a.path);
    if (!target) throw EditError{"no object at " + a.path + " in " + a.file};
    // Starts at the target itself, so the root of a copy is refused as well as anything below it.
    for (const engine::Transform* t = &target->transform(); t; t = t->parent())
        if (!t->gameObject().templatePath().empty())
            throw EditError{a.path + " is part of a copy of " + t->gameObject().templatePath() +
                            ", which the scene file cannot change; edit that template file instead"};
    const engine::Component* component = nullptr;
    std::string components;
    // The loop runs on after a match because the error lists every component. Only the name of the
    // operation is checked here; whether the argument fits is left to callOperation.
    for (auto& c : target->components()) {
        components += (components.empty() ? "" : ", ") + c->typeName();
        if (!component && !c->type().ops_named(a.op).empty()) component = c.get();
    }
    if (!component)
        throw EditError{"no component of " + a.path + " has an operation " + a.op + " (its components: " +
                        (components.empty() ? "none" : components) + ")"};

    std::vector<CopyRecord> copies = recordCopies(world);
    std::string error;
    // `component` is not used after this call, since the operation may destroy it.
    if (!callOperation(world, a.path, component->typeName(), a.op, a.arg, error))
        throw EditError{error.substr(error.starts_with("call: ") ? 6 : 0) + "; " + a.file + " is unchanged"};
    // An operation that threw has been logged by the world.
    if (const engine::LogLine* e = log.firstError()) throw EditError{e->text + "; " + a.file + " is unchanged"};
    // A copy that was destroyed whole no longer resolves and is skipped: the file can express that
    // by dropping its entry.
    for (const CopyRecord& c : copies) {
        auto* root = static_cast<engine::SceneObject*>(engine::Object::resolve(c.root));
        if (root && copyInterior(*root, true) != c.interior)
            throw EditError{a.op + " changed the inside of the copy of " + c.templatePath + " at " + c.path +
                            ", which the scene file cannot keep; " + a.file + " is unchanged"};
    }

    Json out = engine::writeScene(scene);
    OJson shaped = OJson::object();
    OJson objects = OJson::array();
    // Read after the operation, so roots it added or removed are taken into account and the
    // indexes agree with `out`.
    const auto& roots = scene.roots();
    for (std::size_t i = 0; i < roots.size(); ++i) objects.push_back(shapeObject(out["objects"][i], *roots[i], sources));
    shaped["objects"] = std::move(objects);
    // Only a change of content rewrites the file, and then only where it changed.
    bool changed = false;
    if (!engine::saveKeepingLayout(a.file, text, shaped, changed, error)) throw EditError{error};
    // Reached only after a successful save, which keeps the output of a failed edit to a single
    // line.
    for (auto& l : log.lines) err << l.text << '\n';
}

}  // namespace

// EditError does not derive from std::exception and needs its own handler; the second one turns
// exceptions from the libraries into the same one-line form and status.
int runEdit(const std::vector<std::string>& args, std::ostream& err) {
    try {
        edit(parseArgs(args), err);
        return 0;
    } catch (const EditError& e) {
        err << "shipyard edit: " << e.line << '\n';
    } catch (const std::exception& e) {
        err << "shipyard edit: " << e.what() << '\n';
    }
    return 2;
}

}  // namespace shipyard
