// engine/scene/scene_writer.cpp
#include "engine/scene/scene_writer.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/reflect/codec.h"
#include "engine/scene/layout_keeping_json.h"

namespace engine {
namespace {

nlohmann::json vec(glm::vec3 v) { return {v.x, v.y, v.z}; }

// Euler angles read back in 0..360; write 350 as -10 so hand-written files stay as written.
glm::vec3 signedEuler(glm::vec3 e) {
    for (int i = 0; i < 3; ++i) {
        if (e[i] > 180) e[i] -= 360;
        if (std::abs(e[i]) < 1e-4f) e[i] = 0;
    }
    return e;
}

void writeTransform(const SceneObject& o, nlohmann::json& j) {
    const Transform& t = o.transform();
    if (t.localPosition() != glm::vec3(0)) j["position"] = vec(t.localPosition());
    glm::vec3 r = signedEuler(t.localEulerAngles());
    if (r != glm::vec3(0)) j["rotation"] = vec(r);
    if (t.localScale() != glm::vec3(1)) j["scale"] = vec(t.localScale());
}

nlohmann::json writeObject(const SceneObject& o) {
    // Paths are written from the scene's roots, as the loader reads them.
    WriteContext wx{[](const SceneObject* s) { return s->path(); }};
    nlohmann::json j = nlohmann::json::object();
    if (!o.templatePath().empty()) {
        j["template"] = o.templatePath();
        j["name"] = o.name();
        if (!o.activeSelf()) j["active"] = false;
        writeTransform(o, j);
        return j;
    }
    j["name"] = o.name();
    if (o.tag() != "Untagged") j["tag"] = o.tag();
    if (o.layer() != 0) j["layer"] = o.layer();
    if (!o.activeSelf()) j["active"] = false;
    writeTransform(o, j);
    nlohmann::json comps = nlohmann::json::array();
    for (auto& c : o.components()) {
        nlohmann::json cj = {{"type", c->typeName()}};
        if (!c->enabled()) cj["enabled"] = false;
        const nlohmann::json& defaults = c->type().defaults();
        for (auto& f : c->type().fields) {
            nlohmann::json v = f.write(c.get(), wx);
            auto d = defaults.find(f.name);
            if (d == defaults.end() || *d != v) cj[f.name] = std::move(v);
        }
        comps.push_back(std::move(cj));
    }
    if (!comps.empty()) j["components"] = std::move(comps);
    nlohmann::json children = nlohmann::json::array();
    for (Transform* t : o.transform().children()) children.push_back(writeObject(t->gameObject()));
    if (!children.empty()) j["children"] = std::move(children);
    return j;
}

}  // namespace

nlohmann::json writeObjects(const std::vector<SceneObject*>& roots) {
    nlohmann::json objects = nlohmann::json::array();
    for (SceneObject* r : roots) objects.push_back(writeObject(*r));
    return {{"objects", std::move(objects)}};
}

nlohmann::json writeScene(const Scene& scene) { return writeObjects(scene.roots()); }

bool replaceFile(const std::string& path, std::string_view text, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = fs::canonical(path, ec);   // a link is followed: its target is the file
    if (ec) target = path;
    fs::path tmp = target;
    tmp += ".write-" + std::to_string(::getpid()) + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        out.flush();
        if (!out) {
            out.close();
            fs::remove(tmp, ec);
            error = "cannot write " + tmp.string() + "; " + path + " is unchanged";
            return false;
        }
    }
    if (auto st = fs::status(target, ec); !ec && fs::exists(st)) fs::permissions(tmp, st.permissions(), ec);
    fs::rename(tmp, target, ec);
    if (ec) {
        error = "cannot replace " + path + ": " + ec.message() + "; it is unchanged";
        fs::remove(tmp, ec);
        return false;
    }
    return true;
}

bool saveKeepingLayout(const std::string& path, std::string_view original, const nlohmann::ordered_json& doc,
                       bool& written, std::string& error) {
    written = false;
    std::string text;
    try {
        if (nlohmann::ordered_json::parse(original) == doc) return true;
        text = rewriteKeepingLayout(original, doc);
    } catch (const nlohmann::json::exception& e) {
        error = path + ": not valid JSON (" + e.what() + "); it is unchanged";
        return false;
    }
    if (!replaceFile(path, text, error)) return false;
    written = true;
    return true;
}

}  // namespace engine
