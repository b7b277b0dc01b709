// engine/audio/vorbis_stream.cpp
#include "engine/audio/vorbis_stream.h"

#include <algorithm>

#include <vorbis/vorbisfile.h>

namespace engine {

// Owns a libvorbisfile handle and decodes from it on demand. open() fills a File, checks what it
// holds, and only then wraps it in a VorbisStream; a refusal on the way lets the File's destructor
// close it. The `open` flag keeps ov_clear away from a handle ov_fopen rejected. read() goes on
// from where the last call stopped, and failed_ makes a failure last.
struct VorbisStream::File {
    OggVorbis_File vf{};
    bool open = false;
    ~File() {
        if (open) ov_clear(&vf);
    }
};

namespace {

std::string describe(int code) {
    switch (code) {
        case OV_ENOTVORBIS: return "not an Ogg Vorbis file";
        case OV_EBADHEADER: return "its Vorbis header is damaged";
        case OV_EVERSION: return "it is of a Vorbis version not read here";
        case OV_EREAD: return "it cannot be read";
        case -1: return "it cannot be opened";   // ov_fopen's own failure to open the file
        default: return "it is not a readable Ogg Vorbis file (code " + std::to_string(code) + ")";
    }
}

}  // namespace

VorbisStream::VorbisStream(std::unique_ptr<File> file) : file_(std::move(file)) {}

// Defined here because unique_ptr needs the complete File to delete it, and the header only
// declares it.
VorbisStream::~VorbisStream() = default;

std::unique_ptr<VorbisStream> VorbisStream::open(const std::filesystem::path& file, std::string& error) {
    auto f = std::make_unique<File>();
    if (const int rc = ov_fopen(file.string().c_str(), &f->vf); rc != 0) {
        error = describe(rc);
        return nullptr;
    }
    f->open = true;
    const vorbis_info* info = ov_info(&f->vf, -1);
    const ogg_int64_t total = ov_pcm_total(&f->vf, -1);
    if (!info || info->channels < 1 || info->channels > 2) {
        error = "it has " + std::to_string(info ? info->channels : 0) + " channels; mono or stereo is read here";
        return nullptr;
    }
    if (info->rate < 1 || total <= 0) {
        error = "it holds no sound";
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<VorbisStream> s(new VorbisStream(std::move(f)));
    s->rate_ = static_cast<int>(info->rate);
    s->channels_ = info->channels;
    s->frames_ = static_cast<std::size_t>(total);
    return s;
}

std::size_t VorbisStream::read(std::int16_t* out, std::size_t frames, bool loop) {
    std::size_t done = 0;
    int restarts = 0;   // a loop that gives nothing twice running is over, not endless
    while (done < frames && !failed_) {
        int section = 0;
        const auto want = static_cast<int>(std::min<std::size_t>(frames - done, 4096) * static_cast<std::size_t>(channels_) *
                                           sizeof(std::int16_t));
        const long got = ov_read(&file_->vf, reinterpret_cast<char*>(out + done * static_cast<std::size_t>(channels_)),
                                 want, 0, 2, 1, &section);
        if (got > 0) {
            // ov_read counts bytes: 4096 bytes of 16-bit stereo are 1024 frames. It often gives
            // less than asked, hence the loop.
            done += static_cast<std::size_t>(got) / sizeof(std::int16_t) / static_cast<std::size_t>(channels_);
            restarts = 0;
        } else if (got == OV_HOLE) {
            continue;   // a damaged page: the decoder has skipped it
        } else if (got == 0 && loop && restarts++ == 0) {
            if (ov_pcm_seek(&file_->vf, 0) != 0) failed_ = true;
        } else {
            if (got < 0) failed_ = true;
            break;
        }
    }
    return done;
}

}  // namespace engine
