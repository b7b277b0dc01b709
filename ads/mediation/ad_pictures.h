// ads/mediation/ad_pictures.h
// A native ad's pictures decoded for the panel's image elements. Pictures come from outside
// the game: one that does not decode is one error line and no texture, never a crash.
#pragma once

#include <memory>
#include <vector>

#include "engine/services/ad_types.h"
#include "engine/ui/texture.h"

namespace ads {

// Null for no picture, and for one that does not decode (logged with its name).
std::shared_ptr<const engine::Texture> decodeAdPicture(const engine::AdTexture* picture);
// One entry per picture, in order; null where a picture does not decode.
std::vector<std::shared_ptr<const engine::Texture>> decodeAdPictures(const std::vector<engine::AdTexture>& pictures);

}  // namespace ads
