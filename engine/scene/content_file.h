// engine/scene/content_file.h
// Where a path written in a scene file leads: only to a regular file inside the content
// folder. Scenes name their templates (and the build list its scenes) with such paths, so
// "/etc/passwd", "../../x.json", "/dev/zero" or a FIFO in the folder are refused before
// anything is opened.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The file `relative` names under `contentDir`, or nullopt with the reason in `error`, to
// follow the path in a message: "not found in the content folder content", "is not a path
// inside the content folder", "leads out of the content folder", "is not a regular file".
std::optional<std::filesystem::path> contentFile(const std::filesystem::path& contentDir, std::string_view relative,
                                                 std::string& error);

}  // namespace engine
