// Pictures from bytes: PNG and JPEG decode; anything cut short, corrupt, of another kind or
// too large is an error line, never a crash.
#include "engine/ui/texture.h"

#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/scene/scene_test_fixture.h"
#include "engine/ui/texture_cache.h"
#include "engine/ui/ui_test_fixture.h"

namespace engine {
namespace {

using testing::encodePicture;

// Works on its own copy, so one encoded picture can serve many cases; the min stops resize from
// padding with zeros when `keep` is larger than the data.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t keep) {
    bytes.resize(std::min(keep, bytes.size()));
    return bytes;
}

TEST(Texture, DecodesPngAndJpegIntoRgba) {
    for (bool jpeg : {false, true}) {
        SCOPED_TRACE(jpeg ? "jpeg" : "png");
        std::string error;
        // The sides differ, so a swapped width and height would show.
        auto t = Texture::decode(encodePicture(7, 3, jpeg), error);
        ASSERT_TRUE(t) << error;
        EXPECT_EQ(t->width, 7);
        EXPECT_EQ(t->height, 3);
        ASSERT_EQ(t->pixels.size(), 7u * 3 * 4);
        // JPEG is lossy, so its first red value may be off by 3; PNG must give it back exactly.
        EXPECT_NEAR(t->pixels[0], 200, jpeg ? 3 : 0);
    }
}

TEST(Texture, BadPicturesAreRefusedWithAReason) {
    const auto png = encodePicture(64, 64);
    const auto jpeg = encodePicture(64, 64, true);
    std::vector<std::uint8_t> bmp = {'B', 'M', 0, 0, 0, 0};
    std::vector<std::uint8_t> garbage(100, 0x5a);
    auto flipped = png;
    // The chunk's length is untouched, so pngChunksFit lets it through and the refusal has to come
    // from stb.
    flipped[40] ^= 0xff;   // the last letter of "IDAT": an unknown critical chunk
    // A chunk after the header that claims 1.5 GiB it does not have (found by fuzzing: the
    // decoder used to reserve the memory first).
    auto claimsTooMuch = cut(png, 33);
    // The 33 bytes kept are the 8-byte signature and the 25-byte IHDR chunk. These 12 more make
    // 45, so at offset 33 the room left for data is 45 - 33 - 12 = 0, far less than the 0x60000000
    // claimed.
    claimsTooMuch.insert(claimsTooMuch.end(), {0x60, 0x00, 0x00, 0x00, 'I', 'D', 'A', 'T', 1, 2, 3, 4});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    // Dropping 12 bytes removes exactly the IEND chunk, which has a length, type and checksum but
    // no data. Dropping the JPEG's last byte leaves an 0xff without its 0xd9.
    const Case cases[] = {
        {"empty", {}, "empty picture data"},
        {"another format", bmp, "not a PNG or JPEG picture"},
        {"garbage", garbage, "not a PNG or JPEG picture"},
        {"PNG signature only", cut(png, 8), "PNG picture"},
        {"PNG cut in its header", cut(png, 20), "PNG picture"},
        {"PNG cut in its pixels", cut(png, png.size() / 2), "PNG picture"},
        {"PNG without its end chunk", cut(png, png.size() - 12), "PNG picture"},
        {"PNG with a damaged chunk", flipped, "PNG picture"},
        {"PNG chunk longer than the picture", claimsTooMuch, "corrupt or cut-short PNG picture (a chunk runs past the end)"},
        {"JPEG cut in half", cut(jpeg, jpeg.size() / 2), "JPEG picture cut short (no end marker)"},
        {"JPEG cut in its header", cut(jpeg, 30), "JPEG picture cut short (no end marker)"},
        {"JPEG missing its last byte", cut(jpeg, jpeg.size() - 1), "JPEG picture cut short (no end marker)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::string error;
        EXPECT_EQ(Texture::decode(k.bytes, error), nullptr);
        EXPECT_THAT(error, ::testing::HasSubstr(k.error));
    }
}

TEST(Texture, OversizedPicturesAreRefusedBeforeDecoding) {
    // One side is over at a time, 4097x1 and then 1x4097, so each half of the size check is tested
    // alone.
    for (auto [w, h] : {std::pair{Texture::kMaxSide + 1, 1}, std::pair{1, Texture::kMaxSide + 1}}) {
        std::string error;
        EXPECT_EQ(Texture::decode(encodePicture(w, h), error), nullptr);
        // The whole message is compared, which shows that the size check refused the picture and
        // not a later decoding failure.
        EXPECT_EQ(error, "picture of " + std::to_string(w) + "x" + std::to_string(h) +
                             " is over the limit of 4096x4096");
    }
    std::string error;
    // A side of exactly 4096 is still accepted.
    EXPECT_TRUE(Texture::decode(encodePicture(Texture::kMaxSide, 1), error)) << error;
}

TEST(TextureCache, SharesOnePictureAndRereadsAChangedFile) {
    testing::ContentDir content;
    auto write = [&](const std::vector<std::uint8_t>& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the next load looks at the file.
        std::ofstream(content.root / "a.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    write(encodePicture(2, 2));
    std::string error;
    auto first = TextureCache::load(content.root, "a.png", error);
    auto again = TextureCache::load(content.root, "a.png", error);
    ASSERT_TRUE(first) << error;
    // Compares pointers, not pixels. `first` must still be held here, or the weak entry would have
    // expired and the second load would decode again.
    EXPECT_EQ(first, again);

    write(encodePicture(5, 5));   // another size, so another file identity
    auto changed = TextureCache::load(content.root, "a.png", error);
    ASSERT_TRUE(changed) << error;
    EXPECT_EQ(changed->width, 5);

    // These are refused from the path text alone, before the disk is looked at, so none of the
    // files needs to exist. The last one hides its climb behind a folder name.
    for (const char* bad : {"", "/etc/passwd", "../a.png", "x/../../a.png"}) {
        EXPECT_EQ(TextureCache::load(content.root, bad, error), nullptr) << bad;
        EXPECT_THAT(error, ::testing::HasSubstr("must be relative to the content folder"));
    }
}

}  // namespace
}  // namespace engine
