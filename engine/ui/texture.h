// engine/ui/texture.h
// A decoded picture: RGBA pixels, 8 bits a channel, rows from the top. Made from PNG or
// JPEG bytes (a file under content/, a download); bad or oversized input is an error.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Texture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;   // width * height * 4 bytes

    // Either side above this is refused before any pixel is decoded.
    static constexpr int kMaxSide = 4096;
    // Encoded size limit; a 4096x4096 picture compresses well below it.
    static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

    // PNG or JPEG only. A picture that is cut short, corrupt, of another format or over
    // the size limit gives nullptr and one line in `error` ("not a PNG or JPEG picture").
    static std::shared_ptr<Texture> decode(std::span<const std::uint8_t> bytes, std::string& error);
    // As decode, with the file's name leading the error line.
    static std::shared_ptr<Texture> load(const std::filesystem::path& file, std::string& error);
};

}  // namespace engine
