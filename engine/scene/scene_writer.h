// engine/scene/scene_writer.h
// Writes loaded objects back in the scene file format, leaving out what equals the
// defaults, so a file read and written again keeps its shape. An object instantiated from
// a template is written as that template entry with its name, transform and active flag
// (changes made inside the copy are not kept).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/world.h"

namespace engine {

nlohmann::json writeObjects(const std::vector<SceneObject*>& roots);
nlohmann::json writeScene(const Scene& scene);
// Writes atomically (a temporary file renamed over the old); false with `error` on failure.
bool saveSceneFile(const std::string& path, const nlohmann::json& doc, std::string& error);

}  // namespace engine
