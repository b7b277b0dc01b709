// engine/audio/audio_clip_cache.cpp
#include "engine/audio/audio_clip_cache.h"

#include <cctype>
#include <fstream>
#include <map>
#include <vector>

#include "engine/audio/vorbis_stream.h"
#include "engine/audio/wav_reader.h"

namespace engine {
namespace {

// Turns a sound file into a shared clip and keeps it in one process-wide map under its normalised
// path. A load first checks the file and compares its size and modification time with the entry;
// on a mismatch it branches by extension, probing Ogg Vorbis and leaving it on disk, or reading
// other files whole and decoding them as WAV. Entries are stored after success. Clips are handed
// out as shared pointers, so replacing or clearing an entry leaves a clip in use alive.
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

namespace {

// An Ogg Vorbis clip is streamed while it plays: here its header is read and its first
// stretch decoded, so a broken file is refused now rather than heard as silence later.
std::shared_ptr<AudioClip> probeVorbis(const std::filesystem::path& file, const std::string& key, std::string& error) {
    std::unique_ptr<VorbisStream> stream = VorbisStream::open(file, error);
    if (stream) {
        // The buffer is counted in samples and the read in frames: 1024 stereo frames need 2048
        // samples.
        std::vector<std::int16_t> first(1024 * static_cast<std::size_t>(stream->channels()));
        if (stream->read(first.data(), 1024, false) == 0) {
            error = "its sound cannot be decoded";
            stream.reset();
        }
    }
    // A failed open and a failed first decode both end here, so the file's name is put before the
    // reason in one place.
    if (!stream) {
        error = key + ": " + error;
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->sampleRate = stream->sampleRate();
    clip->channels = stream->channels();
    clip->streamFile = file;
    clip->streamFrames = stream->frames();
    return clip;
}

bool isVorbis(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".ogg" || ext == ".oga";
}

}  // namespace

std::shared_ptr<const AudioClip> AudioClipCache::load(const std::filesystem::path& file, std::string& error,
                                                      const std::string& path) {
    std::error_code ec;
    // Normalising is purely textual: "audio/./half.wav" and "audio/half.wav" meet in one entry,
    // while a symbolic link keeps its own.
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
    // A hit ignores `path`: the clip keeps the name of the load that made it, and a caller using
    // another name must carry that itself.
    if (auto it = cache.find(key); it != cache.end() && it->second.size == size && it->second.modified == modified)
        return it->second.clip;
    if (isVorbis(file)) {
        std::shared_ptr<AudioClip> clip = probeVorbis(file, key, error);
        if (!clip) {
            cache.erase(key);
            return nullptr;
        }
        clip->path = path;
        cache[key] = {clip, size, modified};
        return clip;
    }
    // Tested after the Vorbis branch, since a streamed file is not read whole. Exactly 64 MB still
    // passes; the shift by 20 turns bytes into whole MB for the message.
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
    std::shared_ptr<AudioClip> clip = readWav(bytes, error);
    if (!clip) {
        cache.erase(key);
        return nullptr;
    }
    clip->path = path;
    cache[key] = {clip, size, modified};
    return clip;
}

void AudioClipCache::clear() { entries().clear(); }

}  // namespace engine
