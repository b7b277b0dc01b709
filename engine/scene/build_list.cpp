// engine/scene/build_list.cpp
#include "engine/scene/build_list.h"

#include <fstream>
#include <sstream>

#include "engine/reflect/json_input.h"

namespace engine {
namespace {

// Turns the text of a build list into scene names and settings, stopping at the first problem with
// a one-line error. Reading a file only loads its text and hands it to the parser, with the path
// as the name shown in errors. The parser checks the scenes, then the top-level keys, then the
// settings against a table of known types. Later checks rely on earlier ones having passed.
enum class Kind { String, Bool, Integer, Object };

// The settings the app reads, with the type each must have; a value of another type would
// otherwise be dropped without a word. Other keys are kept as they are, for the modules
// that read them.
struct KnownSetting {
    const char* key;
    Kind kind;
};
constexpr KnownSetting kKnownSettings[] = {
    {"bundleId", Kind::String},     {"platform", Kind::String},        {"promoHost", Kind::String},
    {"privacyHost", Kind::String},  {"fontPath", Kind::String},        {"boldFontPath", Kind::String},
    {"devBuild", Kind::Bool},       {"openUrls", Kind::Bool},          {"seed", Kind::Integer},
    {"sceneObjectLimit", Kind::Integer}, {"storeHosts", Kind::Object}, {"adTestUnits", Kind::Object},
    {"makerNativeAd", Kind::Object},
};

const char* expected(Kind kind) {
    switch (kind) {
        case Kind::String: return "a string";
        case Kind::Bool: return "true or false";
        case Kind::Integer: return "a whole number";
        case Kind::Object: return "an object";
    }
    return "";
}

bool fits(const nlohmann::json& v, Kind kind) {
    switch (kind) {
        case Kind::String: return v.is_string();
        case Kind::Bool: return v.is_boolean();
        // Goes by how the number is written: 20 passes, while 2.5 and even 2.0 are floating point
        // and do not.
        case Kind::Integer: return v.is_number_integer();
        case Kind::Object: return v.is_object();
    }
    return false;
}

}  // namespace

// The first match wins if a name is listed twice; -1 means the name is not in the list.
int BuildList::indexOf(std::string_view name) const {
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i] == name) return static_cast<int>(i);
    return -1;
}

bool BuildList::read(const std::filesystem::path& file, BuildList& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot open the build list";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parse(ss.str(), file.string(), out, error);
}

bool BuildList::parse(std::string_view text, const std::string& source, BuildList& out, std::string& error) {
    nlohmann::json doc;
    std::string why;
    if (!parseJsonInput(text, doc, why)) {
        error = source + ": " + why;
        return false;
    }
    // The order matters: contains is tested before the key is read, because operator[] on a
    // non-const object would insert a missing key.
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        error = source + ": /scenes: expected an array of scene names";
        return false;
    }
    // Filled separately and moved to `out` only at the end, so a failure leaves the caller's list
    // as it was.
    BuildList b;
    for (std::size_t i = 0; i < doc["scenes"].size(); ++i) {
        const auto& s = doc["scenes"][i];
        if (!s.is_string()) {
            error = source + ": /scenes/" + std::to_string(i) + ": expected a scene name string";
            return false;
        }
        b.scenes.push_back(s.get<std::string>());
    }
    for (auto& [k, v] : doc.items())
        if (k != "scenes" && k != "settings") {
            error = source + ": " + jsonPointerChild("", k) + ": unknown key (expected scenes, settings)";
            return false;
        }
    if (doc.contains("settings")) {
        const nlohmann::json& settings = doc["settings"];
        if (!settings.is_object()) {
            error = source + ": /settings: expected an object";
            return false;
        }
        for (const KnownSetting& known : kKnownSettings) {
            auto it = settings.find(known.key);
            // A missing setting is fine; only one that is present with the wrong type is refused.
            if (it != settings.end() && !fits(*it, known.kind)) {
                error = source + ": " + jsonPointerChild("/settings", known.key) + ": expected " + expected(known.kind) +
                        ", got " + shortJson(*it);
                return false;
            }
        }
        // Runs after the type loop, so the value is known to be an integer when it is converted
        // here.
        if (auto it = settings.find("sceneObjectLimit"); it != settings.end() && it->get<long long>() < 1) {
            error = source + ": /settings/sceneObjectLimit: expected a whole number of 1 or more, got " + shortJson(*it);
            return false;
        }
        b.settings = settings;
    }
    out = std::move(b);
    return true;
}

}  // namespace engine
