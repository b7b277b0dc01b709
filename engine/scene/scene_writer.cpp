// engine/scene/scene_writer.cpp
#include "engine/scene/scene_writer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "engine/reflect/codec.h"
#include "engine/scene/layout_keeping_json.h"

namespace engine {
namespace {

// Turns live scene objects into scene-file JSON and puts edited JSON back on disk with little
// disturbance. writeScene and writeObjects pass each root to writeObject, which recurses through
// the children and leaves out values equal to their defaults. On the way back to a file,
// inFileSpelling uses sameAsWritten to prefer the file's own values over equal ones from the
// writer. saveKeepingLayout then compares the document with the original text, and only a real
// difference goes on to replaceFile, which swaps in a finished temporary file by renaming it.
nlohmann::json vec(glm::vec3 v) { return {v.x, v.y, v.z}; }

// Euler angles read back in 0..360; write 350 as -10 so hand-written files stay as written.
glm::vec3 signedEuler(glm::vec3 e) {
    // 350 becomes -10, while exactly 180 stays. The second test clears rounding noise, so
    // 359.99995 ends as 0 and an unrotated object gets no rotation key.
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
    // A template entry stops here: tag, layer, components and children are not written, since the
    // template file supplies them.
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
            // A field is left out only when the type's defaults hold an equal value; one with no
            // recorded default is always written. A Panel count of 3 disappears, a count of 9
            // stays.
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

nlohmann::json writeObjectEntry(const SceneObject& o) { return writeObject(o); }

bool sameAsWritten(const nlohmann::json& a, const nlohmann::ordered_json& b, bool angle) {
    if (a.is_number() && b.is_number()) {
        double x = a.get<double>(), y = b.get<double>();
        // The remainder lies within -180..180, so the wrap is handled on both sides: 350 against
        // -10 gives 0, and 359.9995 against 0 gives -0.0005, which also counts as the same.
        if (angle) return std::abs(std::remainder(x - y, 360.0)) <= 1e-3;
        // The tolerance grows with the file's number but never drops below 1e-6: a file value of
        // 1000 allows a difference of 0.001, one of 0.5 allows 0.000001.
        return std::abs(x - y) <= 1e-6 * std::max(1.0, std::abs(y));
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameAsWritten(a[i], b[i], angle)) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        // Equal sizes plus every key of b found in a means the key sets match, whatever their
        // order. The angle rule reaches through nested arrays but is dropped for object members.
        if (a.size() != b.size()) return false;
        for (auto& [k, v] : b.items())
            if (!a.contains(k) || !sameAsWritten(a[k], v, false)) return false;
        return true;
    }
    // The two JSON types differ, so scalars are compared by their text. Quotes are part of it, so
    // the string "true" does not equal the boolean true.
    return !a.is_structured() && !b.is_structured() && a.dump() == b.dump();
}

nlohmann::ordered_json inFileSpelling(const nlohmann::json& out, const nlohmann::ordered_json* orig, bool angle) {
    using OJson = nlohmann::ordered_json;
    if (orig && sameAsWritten(out, *orig, angle)) return *orig;
    if (out.is_object()) {
        OJson r = OJson::object();
        // The file's keys come first, in the file's order; those absent from the new value are
        // dropped, and new keys follow at the end.
        if (orig && orig->is_object())
            for (auto& [k, v] : orig->items())
                if (out.contains(k)) r[k] = inFileSpelling(out[k], &v);
        for (auto& [k, v] : out.items())
            if (!r.contains(k)) r[k] = inFileSpelling(v, nullptr);
        return r;
    }
    if (out.is_array()) {
        OJson r = OJson::array();
        // Elements are paired by index. With [1.0, 2, 3.0] in the file and [1, 5, 3] to write, the
        // result is [1.0, 5, 3.0]. Elements past the end of the file's array are converted without
        // an original.
        for (std::size_t i = 0; i < out.size(); ++i)
            r.push_back(inFileSpelling(out[i], orig && orig->is_array() && i < orig->size() ? &(*orig)[i] : nullptr, angle));
        return r;
    }
    return OJson::parse(out.dump());
}

bool replaceFile(const std::string& path, std::string_view text, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = fs::canonical(path, ec);   // a link is followed: its target is the file
    // canonical fails for a file that does not exist yet; the path is then used as given, so new
    // files can be created too.
    if (ec) target = path;
    fs::path tmp = target;
    tmp += ".write-" + std::to_string(::getpid()) + ".tmp";
    {
        // The inner block closes the stream before the permissions and the rename. Flushing first
        // brings a failed open or write to light while the old file is still in place.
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
    // The temporary file sits in the target's own folder, so the rename stays within one directory
    // and readers see either the old content or the new.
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
        // The comparison is with the text passed in, not with the file on disk, so the caller must
        // pass the file's current content.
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
