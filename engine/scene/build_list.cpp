// engine/scene/build_list.cpp
#include "engine/scene/build_list.h"

#include <fstream>
#include <sstream>

namespace engine {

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
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(ss.str());
    } catch (const nlohmann::json::exception& e) {   // out_of_range too: a number like 1e999
        error = file.string() + ": not valid JSON: " + e.what();
        return false;
    }
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        error = file.string() + ": /scenes: expected an array of scene names";
        return false;
    }
    BuildList b;
    for (std::size_t i = 0; i < doc["scenes"].size(); ++i) {
        const auto& s = doc["scenes"][i];
        if (!s.is_string()) {
            error = file.string() + ": /scenes/" + std::to_string(i) + ": expected a scene name string";
            return false;
        }
        b.scenes.push_back(s.get<std::string>());
    }
    for (auto& [k, v] : doc.items())
        if (k != "scenes" && k != "settings") {
            error = file.string() + ": /" + k + ": unknown key (expected scenes, settings)";
            return false;
        }
    if (doc.contains("settings")) {
        if (!doc["settings"].is_object()) {
            error = file.string() + ": /settings: expected an object";
            return false;
        }
        b.settings = doc["settings"];
    }
    out = std::move(b);
    return true;
}

}  // namespace engine
