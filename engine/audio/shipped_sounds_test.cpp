// The game's own sounds under content/: each decodes through the engine, at 44.1 kHz, and is
// not silence; each loop (the music, and every NAME_loop clip) runs from its end into its
// start without a click.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/audio/audio_clip_cache.h"
#include "engine/audio/vorbis_stream.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

fs::path content() {
    const char* src = std::getenv("SHIPYARD_SOURCE_DIR");
    return fs::path(src ? src : ".") / "content";
}

std::vector<fs::path> soundFiles() {
    std::vector<fs::path> out;
    for (const char* dir : {"audio", "music"})
        for (const auto& e : fs::directory_iterator(content() / dir))
            if (e.path().extension() == ".wav" || e.path().extension() == ".ogg") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

bool loops(const fs::path& file) {
    return file.parent_path().filename() == "music" || file.stem().string().ends_with("_loop");
}

// The whole sound, interleaved; `extra` frames more of it played as a loop.
std::vector<std::int16_t> decode(const AudioClip& clip, std::size_t extra = 0) {
    const std::size_t frames = clip.frames() + extra;
    const auto ch = static_cast<std::size_t>(clip.channels);
    std::vector<std::int16_t> out(frames * ch);
    if (!clip.streamed()) {
        for (std::size_t i = 0; i < out.size(); ++i) out[i] = clip.samples[i % clip.samples.size()];
        return out;
    }
    std::string error;
    auto s = VorbisStream::open(clip.streamFile, error);
    std::size_t done = 0;
    while (s && done < frames) {
        const std::size_t got = s->read(out.data() + done * ch, std::min<std::size_t>(4096, frames - done), extra > 0);
        if (got == 0) break;
        done += got;
    }
    out.resize(done * ch);
    return out;
}

// How much the step into frame `seam` stands out: its error against a straight line through
// the two frames before it, over the 99th percentile of the same error within 0.1 s around it.
// A click is far above 1; the ordinary run of a sound is at or below it.
double seamClick(const std::vector<std::int16_t>& s, int channels, std::size_t seam, int channel) {
    auto at = [&](std::size_t f) { return static_cast<double>(s[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(channel)]); };
    auto err = [&](std::size_t f) { return std::abs(at(f) - (2 * at(f - 1) - at(f - 2))); };
    const std::size_t span = 4410;
    std::vector<double> around;
    for (std::size_t f = seam - span; f < seam + span; ++f)
        if (f != seam) around.push_back(err(f));
    std::sort(around.begin(), around.end());
    const double p99 = std::max(1.0, around[around.size() * 99 / 100]);
    return err(seam) / p99;
}

TEST(SeamClick, TellsASeamlessLoopFromACutOne) {
    struct Case {
        const char* what;
        double periods;   // of a 441 Hz sine in the loop
        bool click;
    };
    const Case cases[] = {{"whole periods", 441, false}, {"cut a third of a period short", 440.667, true},
                          {"cut at a quarter", 440.25, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto n = static_cast<std::size_t>(std::lround(c.periods * 100));   // 100 samples a period
        std::vector<std::int16_t> s(n + 5000);
        for (std::size_t i = 0; i < s.size(); ++i)
            s[i] = static_cast<std::int16_t>(std::lround(16000 * std::sin(2 * M_PI * static_cast<double>(i % n) / 100)));
        EXPECT_EQ(seamClick(s, 1, n, 0) > 2.0, c.click) << seamClick(s, 1, n, 0);
    }
}

TEST(ShippedSounds, EveryClipDecodesAt44kHzAndIsNotSilence) {
    const auto files = soundFiles();
    ASSERT_GE(files.size(), 15u) << "no sounds under " << content();
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::string error;
        auto clip = AudioClipCache::load(file, error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->sampleRate, 44100);
        const auto s = decode(*clip);
        ASSERT_EQ(s.size(), clip->frames() * static_cast<std::size_t>(clip->channels));
        double sum = 0;
        int peak = 0;
        for (std::int16_t v : s) {
            sum += static_cast<double>(v) * v;
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        }
        EXPECT_GT(peak, 32767 / 10) << "the loudest moment is quiet";
        EXPECT_GT(std::sqrt(sum / static_cast<double>(s.size())), 32767 / 200.0) << "it is nearly silent";
    }
    AudioClipCache::clear();
}

TEST(ShippedSounds, LoopsRunIntoTheirStartWithoutAClick) {
    int checked = 0;
    for (const auto& file : soundFiles()) {
        if (!loops(file)) continue;
        SCOPED_TRACE(file.string());
        std::string error;
        auto clip = AudioClipCache::load(file, error);
        ASSERT_TRUE(clip) << error;
        const auto s = decode(*clip, 4410);
        ASSERT_EQ(s.size(), (clip->frames() + 4410) * static_cast<std::size_t>(clip->channels));
        for (int c = 0; c < clip->channels; ++c) EXPECT_LE(seamClick(s, clip->channels, clip->frames(), c), 1.5) << c;
        ++checked;
    }
    EXPECT_GE(checked, 4);   // both music tracks, the ambience, the machines
    AudioClipCache::clear();
}

}  // namespace
}  // namespace engine
