// engine/ui/texture_cache.h
// Pictures read from the content folder: decoded once, shared by every field that names the
// same file, and let go when nothing holds them any more.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/ui/texture.h"

namespace engine {

class TextureCache {
public:
    // `path` is relative to `contentDir` ("sprites/lock.png"); absolute paths and paths
    // that climb out with ".." are refused. A file changed on disk is read again.
    static std::shared_ptr<const Texture> load(const std::filesystem::path& contentDir, const std::string& path,
                                               std::string& error);
};

}  // namespace engine
