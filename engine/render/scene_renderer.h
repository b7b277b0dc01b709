// engine/render/scene_renderer.h
// The 3D view from the main camera, as three passes of draw items:
//   shadow       the main directional light's shadow map (casters batched by mesh; of a
//                closed mesh only the faces towards the light, of an open one both sides;
//                a model's shadow stand-in in place of the parts it stands in for);
//   opaque       meshes batched by mesh, picture and cull side, each batch one instanced
//                draw, near to far (batches by their nearest instance, and the instances
//                within each), so hidden surfaces are not shaded; then the sky at the far
//                plane;
//   transparent  meshes with alpha below 1, one draw each, far to near.
// A model with detail levels is drawn, and casts, at the one its size on the screen calls
// for (Model::detailFor). Objects whose bounds lie outside the view are not drawn. Every
// object gets the main light and the (up to eight) other lights that reach it most. The
// storage is kept from frame to frame, so a steady scene allocates nothing.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/draw_list.h"
#include "engine/render/frame_blocks.h"
#include "engine/render/frustum.h"
#include "engine/render/gl/device.h"
#include "engine/render/mesh_data.h"
#include "engine/render/shadow_fit.h"

namespace engine {

class Camera;
class Light;
class MeshLibrary;
class MeshRenderer;
class RenderSettings;
class TextureLibrary;
class Water;
class World;
struct ModelPart;

struct SceneStats {
    int triangles = 0;        // 3D triangles drawn for the camera this frame
    int drawCalls = 0;        // of the opaque and transparent passes
    int objects = 0;          // mesh parts drawn
    int culled = 0;           // mesh parts left out as outside the view
    int shadowCasters = 0;    // mesh parts drawn into the shadow map
};

class SceneRenderer {
public:
    // The shadow map's side in texels.
    static constexpr int kShadowMapSize = 1024;
    // How far back along the light a caster may stand outside the view and still shade it.
    static constexpr float kCasterDepth = 120;

    SceneRenderer(gl::Device& device, MeshLibrary& meshes, TextureLibrary& textures);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears `target` and draws the view into it; the aspect and projection are the screen's
    // (as the HUD markers'), the picture may be any size. Without a main camera (or with a
    // field of view outside 0..180) the view is black.
    SceneStats draw(World& world, gl::TargetHandle target, glm::vec2 screenSize);

private:
    // The mesh programs are variants of one shader, each made on first use with only what
    // its draws need (meshProgram): a software renderer runs every line of a shader at every
    // pixel, branch or not, so a texture look-up, a shadow tap or the loop over the object's
    // other lights that a draw would skip still costs it.
    struct Programs {
        gl::ProgramHandle shadow, sky;
        bool made = false;
        std::array<gl::ProgramHandle, 256> mesh{};   // by variant bits
        std::array<bool, 256> meshTried{};
    };
    // A batch: one mesh part with one picture and one cull side, drawn instanced.
    struct BatchKey {
        std::uint32_t part = 0;      // ModelPart::id
        std::uint32_t texture = 0;   // handle id
        const Water* water = nullptr;
        bool mirrored = false;
        bool operator==(const BatchKey&) const = default;
    };
    struct BatchKeyHash {
        std::size_t operator()(const BatchKey& k) const {
            return (std::size_t{k.part} * 0x9e3779b97f4a7c15ull) ^ (std::size_t{k.texture} << 24) ^
                   std::hash<const void*>()(k.water) ^ static_cast<std::size_t>(k.mirrored);
        }
    };
    struct Draw {
        gl::MeshHandle mesh;
        std::uint32_t indexCount = 0;
        gl::TextureHandle texture;
        const Water* water = nullptr;
        bool mirrored = false;
        bool transparent = false;
        bool cutout = false;        // with an alpha cutoff: drawn by the program that discards
        bool closed = false;        // shadow casters: the mesh encloses a solid
        bool lit = false;           // some instance has lights besides the main one
        std::uint32_t firstInstance = 0, instances = 0;
        std::vector<gl::InstanceData> pending;   // opaque batches: gathered, then streamed near to far
        std::vector<std::pair<float, std::uint32_t>> order;   // opaque batches: distance, index into pending
    };
    struct FrameLight {
        const Light* light;
        glm::vec3 position, direction;   // direction: the way it shines
        float range;                     // 0: directional
        float strength;                  // intensity, for choosing the lights that reach most
    };

    void makePrograms();
    gl::ProgramHandle meshProgram(unsigned variant);
    void gatherLights(const std::vector<Light*>& lights, const RenderSettings* settings);
    void addPart(const MeshRenderer& r, const ModelPart& part, const glm::mat4& world, const Water* water);
    std::uint32_t chooseLights(const Bounds& box, std::uint32_t (&packed)[2]);
    void drawShadowPass(const ShadowFit& fit);
    void drawMeshPass(DrawPass& pass, std::vector<Draw>& draws, const char* what);

    gl::Device& device_;
    MeshLibrary& meshes_;
    TextureLibrary& textures_;
    Programs programs_;
    gl::TargetHandle shadowMap_;

    // Kept across frames.
    std::vector<MeshRenderer*> renderers_;
    std::vector<Light*> lights_;
    std::vector<FrameLight> frameLights_;
    std::vector<std::pair<float, std::uint32_t>> lightScores_;
    std::unordered_map<BatchKey, std::uint32_t, BatchKeyHash> batchIndex_;
    std::vector<Draw> opaque_;          // batches, kept across frames; unused ones have no instances
    std::size_t batchesUsed_ = 0;       // of opaque_, this frame
    std::vector<Draw> transparent_;
    std::vector<gl::InstanceData> transparentInstances_;
    std::vector<float> transparentDepth_;
    struct Caster {
        gl::MeshHandle mesh;
        std::uint32_t indexCount, part;
        bool closed, mirrored;
        Bounds box;
        gl::InstanceData instance;
    };
    std::vector<Caster> casters_;
    std::vector<Draw> shadowDraws_;
    std::vector<gl::InstanceData> stream_;
    DrawPass shadowPass_{DrawPass::Order::byKey};
    DrawPass opaquePass_{DrawPass::Order::byKey};
    DrawPass transparentPass_{DrawPass::Order::byKey};
    FrameBlock frame_;
    LightBlock lightBlock_;
    glm::vec3 eye_{0};
    Frustum frustum_;
    glm::mat4 viewProj_{1};
    SceneStats stats_;
    std::uint32_t shadowsMode_ = 0;
    unsigned frameVariant_ = 0;   // the mesh program variant bits the whole frame shares (fog, shadows)
    std::uint32_t mostObjectLights_ = 0;   // of the parts drawn this frame
    float lowestReceiver_ = 0;             // the lowest point of what is drawn and receives shadows
};

}  // namespace engine
