// engine/render/mesh_library.cpp
#include "engine/render/mesh_library.h"

#include <algorithm>
#include <limits>

#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/gltf_model.h"
#include "engine/render/primitive_mesh.h"

namespace engine {

// The largest of the three column lengths stands for the copy's scale, so an uneven scale can only
// make the copy count as bigger, never smaller, than it is.
int Model::detailFor(const glm::mat4& world, glm::vec3 eye, float tanHalfFov) const {
    if (detailLevels < 2) return 0;
    // The sphere as placed: its radius by the longest axis, so turning the copy changes nothing.
    const float scale = std::max({glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2]))});
    const float distance = glm::length(glm::vec3(world * glm::vec4(centre, 1)) - eye);
    // The sphere's diameter over the height of the view at that distance, with the two factors of
    // 2 cancelled: radius 1, scale 2, distance 10 and tangent 0.5 give 2 / 5 = 0.4. The floor
    // keeps the division finite when the eye sits at the centre.
    const float size = radius * scale / std::max(distance * tanHalfFov, 1e-6f);
    int level = 0;
    // A later match overwrites an earlier one. With limits 0.5 and 0.2 for levels 1 and 2, a size
    // of 0.3 gives 1 and 0.1 gives 2. Entry 0 is not read.
    for (int k = 1; k < detailLevels; ++k)
        if (size < screenSize[static_cast<std::size_t>(k)]) level = k;
    return level;
}

MeshLibrary::MeshLibrary(gl::Device& device) : device_(device) {}

// Runs through `device_`, a plain reference, so the device must outlive the library. Null entries
// are shapes not yet asked for or files that failed to load.
MeshLibrary::~MeshLibrary() {
    const auto release = [this](const Model& m) {
        for (const ModelPart& p : m.parts) device_.destroy(p.mesh);
    };
    for (const auto& m : primitives_)
        if (m) release(*m);
    for (const auto& [path, m] : models_)
        if (m) release(*m);
}

// Fills in only what follows from the geometry; the placement and material fields keep their
// defaults until get() sets them for a model's parts.
ModelPart MeshLibrary::upload(const MeshData& data, const std::string& label) {
    ModelPart part;
    part.mesh = device_.createMesh(data.vertices, data.indices, label);
    part.indexCount = static_cast<std::uint32_t>(data.indices.size());
    part.bounds = data.bounds();
    part.closed = data.closed();
    part.id = nextId_++;
    return part;
}

// The pointer stays good for the library's lifetime: each Model has its own allocation, so growing
// the containers doesn't move it.
const Model* MeshLibrary::get(World& world, const MeshSource& source) {
    if (!source.isModel()) {
        const auto i = static_cast<std::size_t>(source.primitive);
        if (i >= 5) return nullptr;
        if (primitives_.size() <= i) primitives_.resize(5);
        if (!primitives_[i]) {
            static const char* const names[] = {"box", "sphere", "cylinder", "capsule", "plane"};
            // Centre, radius and detailLevels keep their defaults here, so detailFor returns 0 at
            // once.
            auto m = std::make_unique<Model>();
            m->parts.push_back(upload(primitiveMesh(source.primitive), names[i]));
            primitives_[i] = std::move(m);
        }
        return primitives_[i].get();
    }
    auto it = models_.find(source.path);
    // A stored null is a remembered failure: it is returned without reading the file or logging
    // again.
    if (it != models_.end()) return it->second.get();
    std::string error;
    std::optional<GltfModel> loaded = loadGltf(world.service<Settings>().contentDir, source.path, error);
    std::unique_ptr<Model> model;
    if (!loaded) {
        log().error(error);
    } else {
        model = std::make_unique<Model>();
        for (GltfPart& g : loaded->parts) {
            ModelPart part = upload(g.mesh, source.path);
            part.transform = g.transform;
            part.placed = g.transform != glm::mat4(1);
            part.baseColor = g.baseColor;
            part.blend = g.blend;
            part.alphaCutoff = g.alphaCutoff;
            part.drawn = g.drawn;
            part.casts = g.casts;
            part.detail = g.detail;
            part.picture = std::move(g.texture);
            model->parts.push_back(part);
        }
        model->screenSize = loaded->screenSize;
        model->detailLevels = loaded->detailLevels;
        // Starts inside out, so the first part's box replaces both corners.
        Bounds all{glm::vec3(std::numeric_limits<float>::max()), glm::vec3(-std::numeric_limits<float>::max())};
        for (const ModelPart& p : model->parts) {
            // Part bounds are in the part's own space and must be carried into the object's before
            // they can be joined.
            const Bounds b = p.placed ? p.bounds.transformed(p.transform) : p.bounds;
            all = {glm::min(all.min, b.min), glm::max(all.max, b.max)};
        }
        model->centre = all.centre();
        model->radius = all.radius();
    }
    // Reached after a failure too, storing the null that stops another attempt.
    return models_.emplace(source.path, std::move(model)).first->second.get();
}

}  // namespace engine
