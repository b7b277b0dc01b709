// engine/scene/build_list.h
// content/build.json: the scenes in build order (build index = position) and the app's
// settings.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

struct BuildList {
    std::vector<std::string> scenes;
    nlohmann::json settings = nlohmann::json::object();

    int indexOf(std::string_view name) const;

    // Reads and checks the file; on failure returns false with one line in `error`.
    static bool read(const std::filesystem::path& file, BuildList& out, std::string& error);
    // The same for text already in memory; `source` names it in the error.
    static bool parse(std::string_view text, const std::string& source, BuildList& out, std::string& error);
};

}  // namespace engine
