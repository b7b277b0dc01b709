// engine/audio/vorbis_stream.h
// An Ogg Vorbis file read a piece at a time as 16-bit interleaved PCM (libvorbisfile), so
// music and long ambient loops play without sitting decoded in memory. One stream per
// playing voice; not thread-safe (the mixer reads it under its output's lock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class VorbisStream {
public:
    // The stream of `file`, positioned at its start; nullptr with `error` set when the file is
    // missing, is not Ogg Vorbis, has more than two channels or holds no sound.
    static std::unique_ptr<VorbisStream> open(const std::filesystem::path& file, std::string& error);
    ~VorbisStream();
    VorbisStream(const VorbisStream&) = delete;
    VorbisStream& operator=(const VorbisStream&) = delete;

    int sampleRate() const { return rate_; }
    int channels() const { return channels_; }
    // Frames (samples per channel) of the whole file.
    std::size_t frames() const { return frames_; }

    // Decodes up to `frames` frames into `out` (frames * channels() samples). At the end a
    // looping stream goes on from its start without a gap; otherwise fewer frames come back,
    // and 0 once it is over. A damaged stretch is skipped; a stream that cannot be read on
    // gives 0 from then on.
    std::size_t read(std::int16_t* out, std::size_t frames, bool loop);

private:
    struct File;
    explicit VorbisStream(std::unique_ptr<File> file);

    std::unique_ptr<File> file_;
    int rate_ = 0;
    int channels_ = 0;
    std::size_t frames_ = 0;
    bool failed_ = false;
};

}  // namespace engine
