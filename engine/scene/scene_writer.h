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
// One object's entry, as writeScene writes it (with its children), references as paths from
// its scene's roots.
nlohmann::json writeObjectEntry(const SceneObject& o);

// Whether a value as the writer gives it says what a file's value says, as the loader reads
// them: numbers to single precision, angles (`angle`) modulo 360, so 350 is -10. A file's
// spelling is kept wherever this holds.
bool sameAsWritten(const nlohmann::json& value, const nlohmann::ordered_json& written, bool angle = false);
// `value` to be written where the file had `written` (null: nothing): the file's own value
// wherever it still says the same (sameAsWritten), element by element and key by key, so one
// changed number of a vector leaves its neighbours as they were spelt.
nlohmann::ordered_json inFileSpelling(const nlohmann::json& value, const nlohmann::ordered_json* written,
                                      bool angle = false);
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
