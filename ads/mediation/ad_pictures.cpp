// ads/mediation/ad_pictures.cpp
#include "ads/mediation/ad_pictures.h"

#include <string>

#include "engine/log/log.h"

namespace ads {

// Decodes native-ad pictures into textures, turning a failed decode into one error line and a null
// result; the list version calls the single one for each picture, so both report alike.
std::shared_ptr<const engine::Texture> decodeAdPicture(const engine::AdTexture* picture) {
    if (!picture) return nullptr;
    std::string error;
    auto texture = engine::Texture::decode(picture->bytes, error);
    if (!texture)
        engine::log().error("native ad picture \"" + (picture->path.empty() ? std::string("(downloaded)") : picture->path) +
                            "\": " + error + "; its element keeps what it showed");
    return texture;
}

std::vector<std::shared_ptr<const engine::Texture>> decodeAdPictures(const std::vector<engine::AdTexture>& pictures) {
    std::vector<std::shared_ptr<const engine::Texture>> out;
    out.reserve(pictures.size());
    // Nulls are kept, so out[i] belongs to pictures[i].
    for (const engine::AdTexture& p : pictures) out.push_back(decodeAdPicture(&p));
    return out;
}

}  // namespace ads
