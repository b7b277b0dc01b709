// engine/audio/audio_clip_cache.cpp
#include "engine/audio/audio_clip_cache.h"

#include <fstream>
#include <map>
#include <vector>

#include "engine/audio/wav_reader.h"

namespace engine {
namespace {

struct Entry {
    std::shared_ptr<const AudioClip> clip;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
};

std::map<std::string, Entry>& entries() {
    static std::map<std::string, Entry> m;
    return m;
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClipCache::load(const std::filesystem::path& file, std::string& error) {
    std::error_code ec;
    const std::string key = file.lexically_normal().string();
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no such file " + key;
        return nullptr;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    const auto modified = std::filesystem::last_write_time(file, ec);
    if (ec) {
        error = "cannot read " + key + ": " + ec.message();
        return nullptr;
    }
    auto& cache = entries();
    if (auto it = cache.find(key); it != cache.end() && it->second.size == size && it->second.modified == modified)
        return it->second.clip;
    if (size > kMaxFileBytes) {
        error = key + " is " + std::to_string(size >> 20) + " MB, more than a sound clip should be";
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream in(file, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        error = "cannot read " + key;
        return nullptr;
    }
    std::shared_ptr<const AudioClip> clip = readWav(bytes, error);
    if (!clip) {
        cache.erase(key);
        return nullptr;
    }
    cache[key] = {clip, size, modified};
    return clip;
}

void AudioClipCache::clear() { entries().clear(); }

}  // namespace engine
