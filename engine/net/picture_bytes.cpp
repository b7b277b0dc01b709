// engine/net/picture_bytes.cpp
#include "engine/net/picture_bytes.h"

#include <algorithm>
#include <array>

namespace engine {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::array<std::uint8_t, 3> kJpegSignature = {0xFF, 0xD8, 0xFF};

template <std::size_t N>
bool startsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& sig) {
    // The size test comes first, so std::equal never reads past the end of a short or empty span:
    // seven bytes of the eight-byte PNG signature are refused without a comparison.
    return bytes.size() >= N && std::equal(sig.begin(), sig.end(), bytes.begin());
}

}  // namespace

bool isPngOrJpeg(std::span<const std::uint8_t> bytes) {
    return startsWith(bytes, kPngSignature) || startsWith(bytes, kJpegSignature);
}

}  // namespace engine
