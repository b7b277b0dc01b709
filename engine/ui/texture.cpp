// engine/ui/texture.cpp
// Decoding goes through Debian's libstb (the one stb_image of the program); it is told the
// size first so an oversized picture is refused before memory is spent on it.
#include "engine/ui/texture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include <stb/stb_image.h>

namespace engine {
namespace {

constexpr std::uint8_t kPngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint8_t kJpegSignature[] = {0xff, 0xd8, 0xff};

bool startsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix) {
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// stb fills a JPEG that stops early with grey and calls it a success. Entropy-coded data
// never holds FF D9 (a real FF is stuffed as FF 00), so the end marker must follow the
// last start-of-scan marker; an EXIF thumbnail's own markers come before that.
bool jpegHasEnd(std::span<const std::uint8_t> b) {
    std::size_t lastScan = 0;
    bool scan = false;
    for (std::size_t i = 0; i + 1 < b.size(); ++i)
        if (b[i] == 0xff && b[i + 1] == 0xda) {
            lastScan = i;
            scan = true;
        }
    if (!scan) return false;
    for (std::size_t i = lastScan + 2; i + 1 < b.size(); ++i)
        if (b[i] == 0xff && b[i + 1] == 0xd9) return true;
    return false;
}

// stb grows its buffer to a chunk's stated length before it sees the data is not there, so
// a few hundred bytes claiming a 1.5 GiB chunk would cost that much memory. Every chunk
// must fit in the bytes we have, up to the end chunk.
bool pngChunksFit(std::span<const std::uint8_t> b) {
    std::size_t at = sizeof kPngSignature;
    while (b.size() - at >= 12) {
        const std::size_t length = (std::size_t{b[at]} << 24) | (std::size_t{b[at + 1]} << 16) |
                                   (std::size_t{b[at + 2]} << 8) | std::size_t{b[at + 3]};
        if (length > b.size() - at - 12) return false;
        if (std::memcmp(&b[at + 4], "IEND", 4) == 0) return true;
        at += 12 + length;
    }
    return false;
}

}  // namespace

std::shared_ptr<Texture> Texture::decode(std::span<const std::uint8_t> bytes, std::string& error) {
    const bool png = startsWith(bytes, kPngSignature);
    const bool jpeg = startsWith(bytes, kJpegSignature);
    if (!png && !jpeg) {
        error = bytes.empty() ? "empty picture data" : "not a PNG or JPEG picture";
        return nullptr;
    }
    if (bytes.size() > kMaxBytes) {
        error = "picture of " + std::to_string(bytes.size()) + " bytes is over the limit of " + std::to_string(kMaxBytes);
        return nullptr;
    }
    if (png && !pngChunksFit(bytes)) {
        error = "corrupt or cut-short PNG picture (a chunk runs past the end)";
        return nullptr;
    }
    if (jpeg && !jpegHasEnd(bytes)) {
        error = "JPEG picture cut short (no end marker)";
        return nullptr;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int len = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(data, len, &w, &h, &channels)) {
        error = std::string("corrupt or cut-short ") + (png ? "PNG" : "JPEG") + " picture (unreadable header)";
        return nullptr;
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        error = "picture of " + std::to_string(w) + "x" + std::to_string(h) + " is over the limit of " +
                std::to_string(kMaxSide) + "x" + std::to_string(kMaxSide);
        return nullptr;
    }
    stbi_set_flip_vertically_on_load_thread(0);
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
    if (!pixels) {
        error = std::string("corrupt or cut-short ") + (png ? "PNG" : "JPEG") + " picture (" +
                stbi_failure_reason() + ")";
        return nullptr;
    }
    auto t = std::make_shared<Texture>();
    t->width = w;
    t->height = h;
    t->pixels.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return t;
}

std::shared_ptr<Texture> Texture::load(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    const auto size = std::filesystem::file_size(file, ec);
    if (!in || ec) {
        error = file.string() + ": cannot open the picture";
        return nullptr;
    }
    if (size > kMaxBytes) {
        error = file.string() + ": picture of " + std::to_string(size) + " bytes is over the limit of " +
                std::to_string(kMaxBytes);
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto t = decode(bytes, error);
    if (!t) error = file.string() + ": " + error;
    return t;
}

}  // namespace engine
