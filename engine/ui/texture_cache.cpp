// engine/ui/texture_cache.cpp
#include "engine/ui/texture_cache.h"

#include <map>

namespace engine {
namespace {

// Main thread only, like the rest of the engine. Keyed by file and its size and time, so a
// picture rewritten under the same name is not served stale.
std::map<std::string, std::weak_ptr<const Texture>>& entries() {
    static std::map<std::string, std::weak_ptr<const Texture>> m;
    return m;
}

// Compares whole path parts, so "a..b.png" passes, while "x/../a.png" is refused even though it
// would end up inside the folder.
bool climbsOut(const std::filesystem::path& p) {
    for (const auto& part : p)
        if (part == "..") return true;
    return false;
}

}  // namespace

std::shared_ptr<const Texture> TextureCache::load(const std::filesystem::path& contentDir, const std::string& path,
                                                  std::string& error) {
    const std::filesystem::path rel(path);
    if (path.empty() || rel.is_absolute() || climbsOut(rel)) {
        error = "picture path \"" + path + "\" must be relative to the content folder, without \"..\"";
        return nullptr;
    }
    const std::filesystem::path file = contentDir / rel;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "picture \"" + path + "\" not found under " + contentDir.string();
        return nullptr;
    }
    const auto size = std::filesystem::file_size(file, ec);
    const auto stamp = std::filesystem::last_write_time(file, ec).time_since_epoch().count();
    // Made absolute and normalised, so "a.png" and "./a.png" share one entry.
    const std::string key = std::filesystem::absolute(file, ec).lexically_normal().string() + '|' +
                            std::to_string(size) + '|' + std::to_string(stamp);
    auto& m = entries();
    // An entry may outlive its picture, since the map holds only weak pointers; lock() then gives
    // null and the file is decoded again.
    if (auto it = m.find(key); it != m.end())
        if (auto t = it->second.lock()) return t;
    std::shared_ptr<const Texture> t = Texture::load(file, error);
    // Failures are not remembered, so the next call tries the file again.
    if (!t) return nullptr;
    // Dead entries are swept only here, after a successful decode. This also drops keys left by
    // earlier versions of a file once nobody holds those pictures.
    std::erase_if(m, [](const auto& e) { return e.second.expired(); });
    m[key] = t;
    return t;
}

}  // namespace engine
