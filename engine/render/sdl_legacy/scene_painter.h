// engine/render/sdl_legacy/scene_painter.h
// The 3D view: every active MeshRenderer's primitive mesh seen from the main camera,
// flat-shaded by one directional light, back faces dropped, clipped to the near and far
// planes, and drawn back to front (painter's order by each triangle's farthest point).
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include <SDL.h>
#include <glm/glm.hpp>

#include "engine/render/sdl_legacy/geometry_batch.h"
#include "engine/render/screen_mapping.h"
#include "engine/ui/texture.h"

namespace engine {
class MeshRenderer;
class World;
}  // namespace engine

namespace engine::sdl_legacy {

class SdlTextureCache;

class ScenePainter {
public:
    // The sky behind the meshes while a main camera is on; black without one.
    static constexpr glm::vec4 kSky{0.19f, 0.30f, 0.47f, 1};

    // Clears to the background and draws the meshes; returns the triangles drawn.
    int draw(World& world, SDL_Renderer* renderer, const ScreenMapping& mapping, SdlTextureCache& textures);

private:
    struct Triangle {
        float depth;             // sort key: farthest eye distance of its corners
        std::uint32_t texture;   // index into textures_, 0: none
        bool blend;
        SDL_Vertex v[3];
    };
    struct ClipVertex {
        glm::vec4 clip;
        glm::vec2 uv;
    };
    void addMesh(const MeshRenderer& r, SDL_Texture* texture);
    SDL_Texture* meshTexture(World& world, const std::string& path, SdlTextureCache& textures);

    ScreenMapping mapping_;
    glm::mat4 viewProj_{1};
    glm::vec2 screen_{1};
    std::vector<glm::vec4> clip_;        // one mesh's corners in clip space
    std::vector<Triangle> triangles_;
    std::vector<std::uint32_t> order_;
    std::vector<SDL_Texture*> textures_;
    std::vector<const MeshRenderer*> renderers_;
    GeometryBatch batch_;
    // Mesh pictures by content path, decoded once; a path that failed is not tried again.
    std::unordered_map<std::string, std::shared_ptr<const Texture>> pictures_;
    std::set<std::string> failed_;
};

}  // namespace engine::sdl_legacy
