// engine/scene/content_file.cpp
#include "engine/scene/content_file.h"

#include <system_error>

namespace engine {

// Checks the path's text first and the disk only after that, filling `error` on each refusal.
std::optional<std::filesystem::path> contentFile(const std::filesystem::path& contentDir, std::string_view relative,
                                                 std::string& error) {
    namespace fs = std::filesystem;
    const fs::path rel = fs::path(relative).lexically_normal();
    // An empty path must stop here, as the next check dereferences rel.begin(); an absolute one
    // would replace contentDir in the join.
    if (relative.empty() || rel.is_absolute() || rel.has_root_name()) {
        error = "is not a path inside the content folder";
        return std::nullopt;
    }
    // Normalizing leaves surplus ".." only at the front: "a/../../x" becomes "../x", but "a/../x"
    // becomes "x".
    if (*rel.begin() == "..") {
        error = "leads out of the content folder";
        return std::nullopt;
    }
    const fs::path file = contentDir / rel;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);   // through a symbolic link in the folder
    if (!fs::exists(status)) {
        error = "not found in the content folder " + contentDir.string();
        return std::nullopt;
    }
    // Stops directories too, such as "a/..", which normalizes to ".".
    if (!fs::is_regular_file(status)) {
        error = "is not a regular file";
        return std::nullopt;
    }
    return file;
}

}  // namespace engine
