// engine/render/mesh_library.h
// Meshes on the GL device: the five primitives, and glTF models by content path, each read
// and uploaded once. A model that cannot be read is reported once (one error line naming the
// file) and then draws nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/mesh_filter.h"
#include "engine/render/gl/device.h"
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
};

struct Model {
    std::vector<ModelPart> parts;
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
