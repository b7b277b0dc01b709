// fuzz/fuzz_picture.cpp
// Picture bytes from a download or a file: decoded, or refused with one line.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/net/picture_bytes.h"
#include "engine/ui/texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    (void)engine::isPngOrJpeg(bytes);
    std::string error;
    const auto texture = engine::Texture::decode(bytes, error);
    if (texture) {
        const auto w = static_cast<std::size_t>(texture->width), h = static_cast<std::size_t>(texture->height);
        if (w == 0 || h == 0 || w > engine::Texture::kMaxSide || h > engine::Texture::kMaxSide ||
            texture->pixels.size() != w * h * 4)
            __builtin_trap();
    } else if (error.empty()) {
        __builtin_trap();   // a refused picture always says why
    }
    return 0;
}
