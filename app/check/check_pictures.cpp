// app/check/check_pictures.cpp
// Pictures the game reads only when it draws them. The loader checks the UI's picture
// fields; a mesh's texture is read when the mesh is first drawn, so a missing or broken one
// would only show in play, as an untextured model.
#include <map>

#include "app/check/check_context.h"
#include "engine/core/mesh_filter.h"
#include "engine/ui/texture.h"

namespace shipyard::check {

void checkPictures(const LoadedFile& f, const Facts& facts, Findings& out) {
    std::map<std::string, std::string> looked;   // each picture, with what is wrong with it
    forEachObject(f, [&](engine::SceneObject& o) {
        if (f.insideCopy(o)) return;
        for (auto* r : o.GetComponents<engine::MeshRenderer>()) {
            if (r->texture.empty()) continue;
            auto [at, fresh] = looked.try_emplace(r->texture);
            if (fresh) {
                std::string error;
                if (!engine::Texture::load(facts.contentDir / r->texture, error)) at->second = error;
            }
            if (!at->second.empty())
                out.report(o, r, "/texture", "MeshRenderer on " + o.path() + ": texture " + inQuotes(r->texture) + ": " + at->second);
        }
    });
}

}  // namespace shipyard::check
