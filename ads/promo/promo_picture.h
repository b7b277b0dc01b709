// ads/promo/promo_picture.h
// A promotion picture from its download: decoded once it is complete, or nothing with one
// error line naming the reader, the URL and what was wrong.
#pragma once

#include <memory>
#include <string_view>

#include "engine/net/http_request.h"
#include "engine/ui/texture.h"

namespace ads {

// nullptr (after the error line) for a failed download or a body that is no PNG or JPEG.
std::shared_ptr<const engine::Texture> decodePromoPicture(const engine::HttpRequest& download, std::string_view reader);

}  // namespace ads
