// ads/promo/promo_picture.cpp
#include "ads/promo/promo_picture.h"

#include <string>

#include "engine/log/log.h"

namespace ads {
namespace {

constexpr std::size_t kUrlBytes = 1000, kErrorBytes = 300;

}  // namespace

std::shared_ptr<const engine::Texture> decodePromoPicture(const engine::HttpRequest& download, std::string_view reader) {
    std::string error = download.error();
    std::shared_ptr<const engine::Texture> texture;
    if (error.empty()) {
        const engine::PictureBytes bytes = download.picture();
        if (bytes.ok) texture = engine::Texture::decode(bytes.bytes, error);
        else error = "not a PNG or JPEG picture";
    }
    // The URL comes from the feed and the error may quote the server's reply.
    if (!texture)
        engine::log().error(std::string(reader) + ": picture " + engine::escapedForLog(download.url(), kUrlBytes, true) +
                            ": " + engine::escapedForLog(error, kErrorBytes, true));
    return texture;
}

}  // namespace ads
