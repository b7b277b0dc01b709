// engine/render/sdl_legacy/scene_painter.cpp
#include "engine/render/sdl_legacy/scene_painter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/mesh_filter.h"
#include "engine/core/settings.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/sdl_legacy/primitive_mesh.h"
#include "engine/render/sdl_legacy/sdl_texture_cache.h"
#include "engine/render/view_projection.h"
#include "engine/ui/texture_cache.h"

namespace engine::sdl_legacy {
namespace {

// Clip planes as dot(plane, clip) >= 0: near, far, then a guard band four screens wide, so
// corners far off screen never reach the rasteriser as huge coordinates.
constexpr float kGuard = 4;
// A corner at w = 2 may have x from -8 to 8: for x = 9 the fourth plane gives -9 + 4 * 2 = -1,
// which is outside. Each plane can add a corner to a clipped triangle, so a longer list needs
// larger arrays in Poly and in addMesh.
constexpr std::array<glm::vec4, 6> kPlanes{{{0, 0, 1, 1},
                                           {0, 0, -1, 1},
                                           {1, 0, 0, kGuard},
                                           {-1, 0, 0, kGuard},
                                           {0, 1, 0, kGuard},
                                           {0, -1, 0, kGuard}}};

// The two weights sum to 1: a face turned straight at the light keeps its full colour, and one
// turned away keeps 0.4 of it.
constexpr float kAmbient = 0.4f;
constexpr float kDiffuse = 0.6f;

// The light shines down and forwards, from the upper left behind the default view.
const glm::vec3& lightDirection() {
    static const glm::vec3 d = Transform::fromEuler({50, -30, 0}) * glm::vec3(0, 0, 1);
    return d;
}

// Clamping comes first, since a value above 1 would wrap round in a Uint8. 0.47 becomes 119.85 and
// rounds to 120.
Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// A convex polygon in clip space. Cutting by one plane adds at most one corner, so a triangle cut
// by all six planes has at most 3 + 6 = 9.
struct Poly {
    std::array<glm::vec4, 9> clip;
    std::array<glm::vec2, 9> uv;
    int count = 0;
};

// Sutherland-Hodgman against one plane; `out` gets the part on the plane's inner side.
void clipAgainst(const Poly& in, const glm::vec4& plane, Poly& out) {
    // `out` is emptied before `in` is read, so the two must be different objects.
    out.count = 0;
    for (int i = 0; i < in.count; ++i) {
        const int j = (i + 1) % in.count;
        const float di = glm::dot(plane, in.clip[static_cast<std::size_t>(i)]);
        const float dj = glm::dot(plane, in.clip[static_cast<std::size_t>(j)]);
        if (di >= 0) {
            out.clip[static_cast<std::size_t>(out.count)] = in.clip[static_cast<std::size_t>(i)];
            out.uv[static_cast<std::size_t>(out.count++)] = in.uv[static_cast<std::size_t>(i)];
        }
        // The edge crosses the plane, so di and dj differ and the division is defined. With di = 3
        // and dj = -1, t is 0.75, three quarters of the way to the next corner.
        if ((di >= 0) != (dj >= 0)) {
            const float t = di / (di - dj);
            out.clip[static_cast<std::size_t>(out.count)] =
                glm::mix(in.clip[static_cast<std::size_t>(i)], in.clip[static_cast<std::size_t>(j)], t);
            out.uv[static_cast<std::size_t>(out.count++)] =
                glm::mix(in.uv[static_cast<std::size_t>(i)], in.uv[static_cast<std::size_t>(j)], t);
        }
    }
}

}  // namespace

// Returns nullptr for an empty or failed path, and the mesh is then drawn in plain colour. Decoded
// pictures stay in pictures_, which holds the shared pointer that keeps the texture cache's entry
// from expiring.
SDL_Texture* ScenePainter::meshTexture(World& world, const std::string& path, SdlTextureCache& textures) {
    if (path.empty() || failed_.count(path)) return nullptr;
    auto it = pictures_.find(path);
    if (it == pictures_.end()) {
        std::string error;
        auto picture = TextureCache::load(world.service<Settings>().contentDir, path, error);
        if (!picture) {
            // Remembering the path also limits this to one log line for each bad picture, rather
            // than one a frame.
            log().error("mesh texture " + path + " is not drawn: " + error);
            failed_.insert(path);
            return nullptr;
        }
        it = pictures_.emplace(path, std::move(picture)).first;
    }
    // Asked for on every draw: the cache may have dropped the upload while the picture stayed
    // here, and asking marks the entry as used.
    return textures.get(it->second);
}

int ScenePainter::draw(World& world, SDL_Renderer* renderer, const ScreenMapping& mapping, SdlTextureCache& textures) {
    Camera* camera = Camera::main(world);
    const std::optional<ViewProjection> vp = camera ? ViewProjection::of(*camera, mapping.screen) : std::nullopt;
    const glm::vec4 bg = vp ? kSky : glm::vec4(0, 0, 0, 1);
    // Blending is off so that the fill replaces what the last frame left.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, byte(bg.x), byte(bg.y), byte(bg.z), 255);
    // The picture's area only: a clear would paint the bars of a letterboxed window too.
    SDL_RenderFillRect(renderer, nullptr);
    // The background is already painted, so a world without a usable camera still gets a black
    // picture.
    if (!vp) return 0;

    mapping_ = mapping;
    viewProj_ = vp->viewProj;
    screen_ = vp->screen;
    triangles_.clear();
    // Slot 0 is the null texture shared by all untextured meshes, so real textures start at index
    // 1.
    textures_.assign(1, nullptr);
    renderers_.clear();
    world.forEachObject([this](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        const auto* r = o.GetComponent<MeshRenderer>();
        // addMesh dereferences the MeshFilter without a check and relies on this test. The raw
        // pointers serve this call only; the list is rebuilt on each draw.
        if (r && r->enabled() && o.GetComponent<MeshFilter>()) renderers_.push_back(r);
    });
    for (const MeshRenderer* r : renderers_) addMesh(*r, meshTexture(world, r->texture, textures));

    // Indices are sorted instead of the triangles, which carry three vertices each.
    order_.resize(triangles_.size());
    for (std::uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
    // Far first; equal depths keep the order the meshes were listed in, so frames repeat exactly.
    std::sort(order_.begin(), order_.end(), [this](std::uint32_t a, std::uint32_t b) {
        const float da = triangles_[a].depth, db = triangles_[b].depth;
        return da != db ? da > db : a < b;
    });
    batch_.begin(renderer);
    for (std::uint32_t i : order_) {
        const Triangle& t = triangles_[i];
        batch_.add(textures_[t.texture], t.blend, t.v, 3);
    }
    batch_.flush();
    return static_cast<int>(triangles_.size());
}

// Appends the mesh's visible triangles to triangles_, already lit and in pixels. It reads
// viewProj_, screen_ and mapping_, so draw must set them first.
void ScenePainter::addMesh(const MeshRenderer& r, SDL_Texture* texture) {
    const MeshSource& source = r.gameObject().GetComponent<MeshFilter>()->mesh;
    if (source.isModel()) return;   // this painter draws primitives only
    const MeshData& mesh = primitiveMesh(source.primitive);
    const glm::mat4 model = r.transform().localToWorldMatrix();
    const glm::mat3 linear(model);
    const float det = glm::determinant(linear);
    // Written as a negated test so that a NaN determinant is rejected too; the inverse below needs
    // a nonzero one.
    if (!(std::abs(det) > 1e-12f)) return;   // flattened to nothing
    // A mirrored object winds its triangles the other way round on screen.
    const float frontSign = det > 0 ? -1.0f : 1.0f;
    // The inverse transpose keeps normals perpendicular to their faces under uneven scaling, where
    // the plain matrix would tilt them.
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(linear));
    const glm::mat4 mvp = viewProj_ * model;

    // Each corner is transformed once here, then looked up by index by the triangles that share
    // it.
    clip_.resize(mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) clip_[i] = mvp * glm::vec4(mesh.positions[i], 1);

    std::uint32_t textureIndex = 0;
    if (texture) {
        textureIndex = static_cast<std::uint32_t>(textures_.size());
        textures_.push_back(texture);
    }
    const bool blend = r.color.w < 1;
    const glm::vec3& light = lightDirection();

    Poly a, b;
    for (std::size_t f = 0; f < mesh.triangles.size(); ++f) {
        const auto& tri = mesh.triangles[f];
        // Whole triangles outside one plane go at once; wholly inside ones skip clipping.
        bool inside = true, outside = false;
        for (const glm::vec4& plane : kPlanes) {
            const float d0 = glm::dot(plane, clip_[tri[0]]), d1 = glm::dot(plane, clip_[tri[1]]),
                        d2 = glm::dot(plane, clip_[tri[2]]);
            if (d0 < 0 && d1 < 0 && d2 < 0) {
                outside = true;
                break;
            }
            inside = inside && d0 >= 0 && d1 >= 0 && d2 >= 0;
        }
        if (outside) continue;
        a.count = 3;
        for (std::size_t k = 0; k < 3; ++k) {
            a.clip[k] = clip_[tri[k]];
            a.uv[k] = mesh.uvs[tri[k]];
        }
        const Poly* poly = &a;
        // Polygons a and b take turns as input and output, and `poly` points at the latest result.
        // Clipping happens before the division by w, where positions and texture coordinates still
        // vary linearly along an edge.
        if (!inside) {
            for (const glm::vec4& plane : kPlanes) {
                clipAgainst(*poly, plane, poly == &a ? b : a);
                poly = poly == &a ? &b : &a;
                if (poly->count < 3) break;
            }
            if (poly->count < 3) continue;
        }

        std::array<glm::vec2, 9> px;
        float depth = 0, area = 0;
        for (int k = 0; k < poly->count; ++k) {
            const glm::vec4& c = poly->clip[static_cast<std::size_t>(k)];
            // From -1..1 to screen points with y up: on a screen 800 wide, x / w = 0.5 lands at
            // 600.
            px[static_cast<std::size_t>(k)] = (glm::vec2(c) / c.w * 0.5f + 0.5f) * screen_;
            depth = std::max(depth, c.w);
        }
        // Twice the signed area, negative when the corners run clockwise with y up. (0,0), (0,1),
        // (1,0) gives -1; times the frontSign of an unmirrored object that is positive, so the
        // face is kept.
        for (int k = 0; k < poly->count; ++k) {
            const glm::vec2 p = px[static_cast<std::size_t>(k)], q = px[static_cast<std::size_t>((k + 1) % poly->count)];
            area += p.x * q.y - q.x * p.y;
        }
        if (!(area * frontSign > 0)) continue;   // a back face, or edge-on

        const glm::vec3 n = glm::normalize(normalMatrix * mesh.faceNormals[f]);
        // The light vector points the way the light travels, so a lit face has a negative dot
        // product with it.
        const float shade = kAmbient + kDiffuse * std::max(0.0f, -glm::dot(n, light));
        const SDL_Color color{byte(r.color.x * shade), byte(r.color.y * shade), byte(r.color.z * shade), byte(r.color.w)};
        if (color.a == 0) continue;

        std::array<SDL_Vertex, 9> v;
        for (int k = 0; k < poly->count; ++k) {
            const glm::vec2 p = mapping_.toPixels(px[static_cast<std::size_t>(k)]);
            const glm::vec2 uv = poly->uv[static_cast<std::size_t>(k)];
            v[static_cast<std::size_t>(k)] = SDL_Vertex{{p.x, p.y}, color, {uv.x, uv.y}};
        }
        // A convex polygon splits into a fan around its first corner: five corners give 0-1-2,
        // 0-2-3 and 0-3-4. The pieces share one depth, so the sort leaves them in this order.
        for (int k = 1; k + 1 < poly->count; ++k)
            triangles_.push_back({depth, textureIndex, blend,
                                  {v[0], v[static_cast<std::size_t>(k)], v[static_cast<std::size_t>(k + 1)]}});
    }
}

}  // namespace engine::sdl_legacy
