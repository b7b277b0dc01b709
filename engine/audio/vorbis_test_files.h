// engine/audio/vorbis_test_files.h
// Encodes Ogg Vorbis files for the audio tests (libvorbisenc), from samples the test makes,
// so a test knows exactly what a stream should give back.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include <vorbis/vorbisenc.h>

namespace engine::testing {

// `frames` frames of `channels` channels at `rate`, sample(frame, channel) in -1..1.
inline void writeVorbis(const std::filesystem::path& file, int rate, int channels, long frames,
                        const std::function<float(long, int)>& sample) {
    std::ofstream out(file, std::ios::binary);
    auto put = [&](const ogg_page& og) {
        out.write(reinterpret_cast<const char*>(og.header), og.header_len);
        out.write(reinterpret_cast<const char*>(og.body), og.body_len);
    };
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, channels, rate, 0.5f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 7);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page og;
    while (ogg_stream_flush(&os, &og)) put(og);
    const long chunk = 1024;
    for (long done = 0;;) {
        const long n = std::max(0L, std::min(chunk, frames - done));
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (long i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buffer[c][i] = sample(done + i, c);
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n));   // 0: the end of the stream
        ogg_packet op;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) put(og);
            }
        }
        if (n == 0) break;
        done += n;
    }
    while (ogg_stream_flush(&os, &og)) put(og);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
}

// A sine of `hz` that fits the file a whole number of times when frames * hz / rate is whole.
inline std::function<float(long, int)> sine(double hz, int rate, float level = 0.5f) {
    return [=](long i, int c) {
        return level * static_cast<float>(std::sin(2 * M_PI * hz * static_cast<double>(i) / rate + c));
    };
}

}  // namespace engine::testing
