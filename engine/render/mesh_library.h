// engine/render/mesh_library.h
// Meshes on the GL device: the five primitives, and glTF models by content path, each read
// and uploaded once. A model that cannot be read is reported once (one error line naming the
// file) and then draws nothing.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/mesh_filter.h"
#include "engine/render/gl/device.h"
#include "engine/render/gltf_model.h"
#include "engine/render/mesh_data.h"
#include "engine/ui/texture.h"

namespace engine {

class World;

struct ModelPart {
    gl::MeshHandle mesh;
    std::uint32_t indexCount = 0;
    std::uint32_t id = 0;             // tells parts apart for batching (never 0)
    glm::mat4 transform{1};           // the part within its object
    bool placed = false;              // transform is not the identity
    Bounds bounds;                    // in the part's own space
    glm::vec4 baseColor{1};           // linear
    std::shared_ptr<const Texture> picture;   // the model's own, or null
    bool blend = false;
    float alphaCutoff = 0;
    bool closed = false;              // encloses a solid (MeshData::closed)
    bool drawn = true;                // false: a shadow stand-in (GltfPart::drawn)
    bool casts = true;                // false: its stand-in casts for it
    int detail = 0;                   // its detail level (GltfPart::detail); -1 every level
};

struct Model {
    std::vector<ModelPart> parts;
    // Detail levels (GltfModel): the sphere around every part, in the object's space, and the
    // share of the screen's height below which each level is drawn.
    glm::vec3 centre{0};
    float radius = 0;
    std::array<float, kDetailLevels> screenSize{};
    int detailLevels = 1;

    // The level to draw for a copy placed by `world` (affine), seen from `eye` with `tanHalfFov`
    // the tangent of half the vertical field of view: the highest whose screen size the copy
    // is under, or 0.
    int detailFor(const glm::mat4& world, glm::vec3 eye, float tanHalfFov) const;
};

class MeshLibrary {
public:
    explicit MeshLibrary(gl::Device& device);
    ~MeshLibrary();
    MeshLibrary(const MeshLibrary&) = delete;
    MeshLibrary& operator=(const MeshLibrary&) = delete;

    // nullptr for a model file that cannot be drawn.
    const Model* get(World& world, const MeshSource& source);

private:
    ModelPart upload(const MeshData& data, const std::string& label);

    gl::Device& device_;
    std::uint32_t nextId_ = 1;
    std::vector<std::unique_ptr<Model>> primitives_;
    std::map<std::string, std::unique_ptr<Model>> models_;   // null: failed
};

}  // namespace engine
