// engine/scene/scene_loader.cpp
#include "engine/scene/scene_loader.h"

#include <fstream>
#include <sstream>

#include "engine/reflect/codec.h"
#include "engine/scene/template_ref.h"

namespace engine {
namespace {

constexpr const char* kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "components",
                                       "children"};
constexpr const char* kTemplateKeys[] = {"template", "name", "active", "position", "rotation", "scale"};

template <std::size_t N>
bool oneOf(const std::string& k, const char* const (&keys)[N]) {
    for (const char* key : keys)
        if (k == key) return true;
    return false;
}

template <std::size_t N>
std::string listOf(const char* const (&keys)[N]) {
    std::string s;
    for (const char* key : keys) s += (s.empty() ? "" : ", ") + std::string(key);
    return s;
}

// Splits "/A/B/C" into its first name and the rest.
std::pair<std::string_view, std::string_view> splitPath(std::string_view path) {
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    auto slash = path.find('/');
    if (slash == std::string_view::npos) return {path, {}};
    return {path.substr(0, slash), path.substr(slash + 1)};
}

// "position", "rotation" (Euler degrees) and "scale" of an entry, where given.
void readTransform(const nlohmann::json& e, const std::string& p, SceneObject& o, LoadContext& cx) {
    glm::vec3 v{0};
    if (auto x = e.find("position"); x != e.end() && detail::readFloats(*x, &v[0], 3, cx, jsonPointerChild(p, "position")))
        o.transform().setLocalPosition(v);
    if (auto x = e.find("rotation"); x != e.end() && detail::readFloats(*x, &v[0], 3, cx, jsonPointerChild(p, "rotation")))
        o.transform().setLocalEulerAngles(v);
    if (auto x = e.find("scale"); x != e.end() && detail::readFloats(*x, &v[0], 3, cx, jsonPointerChild(p, "scale")))
        o.transform().setLocalScale(v);
}

}  // namespace

struct SceneLoader::Instance {
    LoadContext cx;
    std::vector<SceneObject*> roots;
    std::vector<std::pair<std::string, SceneObject*>> rootNames;   // names as the file wrote them
};

SceneLoader::SceneLoader(World& world, std::filesystem::path contentDir)
    : world_(world), contentDir_(std::move(contentDir)) {}

const nlohmann::json* SceneLoader::readFile(const std::string& file, std::string& error) {
    if (auto it = cache_.find(file); it != cache_.end()) return &it->second;
    std::ifstream in(contentDir_ / file, std::ios::binary);
    if (!in) {
        error = file + ": cannot open " + (contentDir_ / file).string();
        return nullptr;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        auto doc = nlohmann::json::parse(ss.str());
        return &cache_.emplace(file, std::move(doc)).first->second;
    } catch (const nlohmann::json::exception& e) {   // out_of_range too: a number like 1e999
        error = file + ": not valid JSON: " + e.what();
        return nullptr;
    }
}

LoadResult SceneLoader::load(const std::string& file, Scene& scene, SceneObject* parent, bool activate) {
    std::string error;
    const nlohmann::json* doc = readFile(file, error);
    if (!doc) return {{}, {error}};
    return loadJson(*doc, file, scene, parent, activate);
}

LoadResult SceneLoader::loadJson(const nlohmann::json& doc, const std::string& file, Scene& scene, SceneObject* parent,
                                 bool activate) {
    Instance in;
    std::vector<std::string> stack{file};
    bool ok = buildFile(file, doc, parent, scene, in, stack);
    LoadResult result{in.roots, in.cx.errors};
    if (!ok || !result.ok()) {
        world_.discardConstructed(in.roots);
        result.roots.clear();
        return result;
    }
    if (activate) world_.activateConstructed(in.roots);
    return result;
}

LoadResult SceneLoader::instantiate(const std::string& templateFile, Transform* parent) {
    std::string error;
    const nlohmann::json* doc = readFile(templateFile, error);
    if (!doc) return {{}, {error}};
    Scene& scene = parent && parent->gameObject().scene() ? *parent->gameObject().scene() : world_.activeScene();
    LoadResult r = loadJson(*doc, templateFile, scene, parent ? &parent->gameObject() : nullptr, true);
    for (SceneObject* o : r.roots) o->setTemplatePath(templateFile);
    return r;
}

bool SceneLoader::buildFile(const std::string& file, const nlohmann::json& doc, SceneObject* parent, Scene& scene,
                            Instance& in, std::vector<std::string>& stack) {
    in.cx.file = file;
    in.cx.contentDir = contentDir_;
    in.cx.resolve = [&in](std::string_view path) -> SceneObject* {
        auto [first, rest] = splitPath(path);
        for (auto& [name, root] : in.rootNames) {
            if (name != first) continue;
            if (rest.empty()) return root;
            if (Transform* t = root->transform().Find(rest)) return &t->gameObject();
        }
        return nullptr;
    };
    if (!doc.is_object()) {
        in.cx.error("", "expected an object with \"objects\", got " + describeJson(doc));
        return false;
    }
    for (auto& [k, v] : doc.items())
        if (k != "objects") in.cx.error(jsonPointerChild("", k), "unknown key \"" + k + "\" (a scene file has \"objects\")");
    auto it = doc.find("objects");
    if (it == doc.end() || !it->is_array()) {
        in.cx.error("/objects", "expected an array of objects");
        return false;
    }
    for (std::size_t i = 0; i < it->size(); ++i) {
        SceneObject* o = buildObject((*it)[i], "/objects/" + std::to_string(i), parent, scene, in, stack);
        if (o) {
            in.roots.push_back(o);
            in.rootNames.emplace_back(o->name(), o);
        }
    }
    // References resolve once every object of this file exists.
    for (std::size_t i = 0; i < in.cx.fixups.size(); ++i) in.cx.fixups[i](in.cx);
    in.cx.fixups.clear();
    return true;
}

SceneObject* SceneLoader::buildObject(const nlohmann::json& e, const std::string& p, SceneObject* parent, Scene& scene,
                                      Instance& in, std::vector<std::string>& stack) {
    LoadContext& cx = in.cx;
    if (!e.is_object()) {
        cx.error(p, "expected an object entry, got " + describeJson(e));
        return nullptr;
    }
    if (e.contains("template")) return buildTemplate(e, p, parent, scene, in, stack);
    for (auto& [k, v] : e.items())
        if (!oneOf(k, kObjectKeys)) cx.error(jsonPointerChild(p, k), "unknown key \"" + k + "\" (expected " + listOf(kObjectKeys) + ")");
    auto name = e.find("name");
    if (name == e.end() || !name->is_string()) {
        cx.error(jsonPointerChild(p, "name"), "every object needs a \"name\" string");
        return nullptr;
    }
    SceneObject& o = world_.constructObject(name->get<std::string>(), parent, scene);
    if (auto t = e.find("tag"); t != e.end()) {
        std::string tag;
        Codec<std::string>::read(*t, tag, cx, jsonPointerChild(p, "tag"));
        if (!tag.empty()) o.setTag(tag);
    }
    if (auto l = e.find("layer"); l != e.end()) {
        int layer = 0;
        Codec<int>::read(*l, layer, cx, jsonPointerChild(p, "layer"));
        if (layer < 0 || layer > 31) cx.error(jsonPointerChild(p, "layer"), "expected a layer from 0 to 31");
        else o.setLayer(layer);
    }
    if (auto a = e.find("active"); a != e.end()) {
        bool active = true;
        Codec<bool>::read(*a, active, cx, jsonPointerChild(p, "active"));
        o.SetActive(active);
    }
    readTransform(e, p, o, cx);
    if (auto c = e.find("components"); c != e.end()) buildComponents(*c, jsonPointerChild(p, "components"), o, in);
    if (auto ch = e.find("children"); ch != e.end()) {
        if (!ch->is_array()) {
            cx.error(jsonPointerChild(p, "children"), "expected an array of objects, got " + describeJson(*ch));
        } else {
            for (std::size_t i = 0; i < ch->size(); ++i)
                buildObject((*ch)[i], jsonPointerChild(jsonPointerChild(p, "children"), i), &o, scene, in, stack);
        }
    }
    return &o;
}

SceneObject* SceneLoader::buildTemplate(const nlohmann::json& e, const std::string& p, SceneObject* parent, Scene& scene,
                                        Instance& in, std::vector<std::string>& stack) {
    LoadContext& cx = in.cx;
    for (auto& [k, v] : e.items())
        if (!oneOf(k, kTemplateKeys))
            cx.error(jsonPointerChild(p, k), "key \"" + k + "\" cannot be set on a template instance (allowed: " + listOf(kTemplateKeys) + ")");
    const auto& t = e["template"];
    if (!t.is_string()) {
        cx.error(jsonPointerChild(p, "template"), "expected a template file path, got " + describeJson(t));
        return nullptr;
    }
    std::string file = t.get<std::string>();
    if (std::find(stack.begin(), stack.end(), file) != stack.end()) {
        cx.error(jsonPointerChild(p, "template"), "template \"" + file + "\" includes itself");
        return nullptr;
    }
    std::string error;
    const nlohmann::json* doc = readFile(file, error);
    if (!doc) {
        cx.error(jsonPointerChild(p, "template"), error);
        return nullptr;
    }
    if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array() || (*doc)["objects"].size() != 1) {
        cx.error(jsonPointerChild(p, "template"), "template \"" + file + "\" must hold exactly one root object");
        return nullptr;
    }
    // The template's own references resolve inside the copy, wherever it is placed.
    Instance inner;
    stack.push_back(file);
    buildFile(file, *doc, parent, scene, inner, stack);
    stack.pop_back();
    for (auto& err : inner.cx.errors) cx.errors.push_back(err + " (template used at " + cx.file + ": " + p + ")");
    if (inner.roots.empty()) return nullptr;
    SceneObject& o = *inner.roots.front();
    o.setTemplatePath(file);
    if (auto n = e.find("name"); n != e.end()) {
        if (n->is_string()) o.setName(n->get<std::string>());
        else cx.error(jsonPointerChild(p, "name"), "expected a string, got " + describeJson(*n));
    }
    if (auto a = e.find("active"); a != e.end()) {
        bool active = o.activeSelf();
        Codec<bool>::read(*a, active, cx, jsonPointerChild(p, "active"));
        o.SetActive(active);
    }
    readTransform(e, p, o, cx);
    return &o;
}

void SceneLoader::buildComponents(const nlohmann::json& list, const std::string& p, SceneObject& o, Instance& in) {
    LoadContext& cx = in.cx;
    if (!list.is_array()) {
        cx.error(p, "expected an array of components, got " + describeJson(list));
        return;
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& c = list[i];
        std::string cp = jsonPointerChild(p, i);
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
            cx.error(cp, "expected a component object with a \"type\" string, got " + describeJson(c));
            continue;
        }
        std::string typeName = c["type"].get<std::string>();
        const TypeInfo* type = types().find(typeName);
        if (!type || !type->isComponent || !type->create) {
            cx.error(jsonPointerChild(cp, "type"), "unknown component type \"" + typeName + "\"");
            continue;
        }
        Component* comp = o.AddComponent(*type);
        for (auto& [k, v] : c.items()) {
            std::string fp = jsonPointerChild(cp, k);
            if (k == "type") continue;
            if (k == "enabled") {
                bool on = true;
                Codec<bool>::read(v, on, cx, fp);
                comp->setEnabled(on);
                continue;
            }
            const FieldInfo* f = type->field(k);
            if (!f) {
                std::string known;
                for (auto& fi : type->fields) known += (known.empty() ? "" : ", ") + fi.name;
                cx.error(fp, "unknown field \"" + k + "\" of " + typeName + (known.empty() ? " (it has no fields)" : " (fields: " + known + ")"));
                continue;
            }
            f->read(comp, v, cx, fp);
        }
    }
}

void Codec<TemplateRef>::read(const nlohmann::json& j, TemplateRef& out, LoadContext& cx, const std::string& p) {
    if (j.is_null()) {
        out.path.clear();
        return;
    }
    if (!j.is_string()) {
        cx.error(p, "expected a template file path, got " + describeJson(j));
        return;
    }
    std::string path = j.get<std::string>();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(cx.contentDir / path, ec)) {
        cx.error(p, "template file \"" + path + "\" not found under " + cx.contentDir.string());
        return;
    }
    out.path = path;
}

}  // namespace engine
