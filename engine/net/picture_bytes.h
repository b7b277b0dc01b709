// engine/net/picture_bytes.h
// Picture bytes handed on undecoded: the UI module's Texture::decode turns them into
// pixels, so the program has a single stb_image, there.
#pragma once

#include <cstdint>
#include <span>

namespace engine {

struct PictureBytes {
    bool ok = false;   // the bytes are complete and start with a PNG or JPEG signature
    std::span<const std::uint8_t> bytes;
};

// True when the bytes start with the PNG signature or a JPEG start-of-image marker; says
// nothing about the rest of the file.
bool isPngOrJpeg(std::span<const std::uint8_t> bytes);

}  // namespace engine
