// engine/scene/scene_writer.h
// Writes loaded objects back in the scene file format, leaving out what equals the
// defaults, so a file read and written again keeps its shape. An object instantiated from
// a template is written as that template entry with its name, transform and active flag
// (changes made inside the copy are not kept).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace engine {

nlohmann::json writeObjects(const std::vector<SceneObject*>& roots);
nlohmann::json writeScene(const Scene& scene);
// Replaces the file at `path`, whose text was `original`, with one holding `doc`, keeping the
// original's layout (layout_keeping_json.h): values `doc` keeps as they were keep their text,
// changed ones are written in the file's style. A file whose content would not change is not
// touched (`written` false). The new text goes to a temporary file beside the old one, which
// takes the old one's permissions and is renamed over it, so an interrupted write leaves the
// old file. False with `error` (naming the file, which is then unchanged) on failure.
bool saveKeepingLayout(const std::string& path, std::string_view original, const nlohmann::ordered_json& doc,
                       bool& written, std::string& error);
// Writes `text` to `path` that way (temporary file, old permissions, rename).
bool replaceFile(const std::string& path, std::string_view text, std::string& error);

}  // namespace engine
