// engine/render/mesh_library.cpp
#include "engine/render/mesh_library.h"

#include "engine/core/settings.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/gltf_model.h"
#include "engine/render/primitive_mesh.h"

namespace engine {

MeshLibrary::MeshLibrary(gl::Device& device) : device_(device) {}

MeshLibrary::~MeshLibrary() {
    const auto release = [this](const Model& m) {
        for (const ModelPart& p : m.parts) device_.destroy(p.mesh);
    };
    for (const auto& m : primitives_)
        if (m) release(*m);
    for (const auto& [path, m] : models_)
        if (m) release(*m);
}

ModelPart MeshLibrary::upload(const MeshData& data, const std::string& label) {
    ModelPart part;
    part.mesh = device_.createMesh(data.vertices, data.indices, label);
    part.indexCount = static_cast<std::uint32_t>(data.indices.size());
    part.bounds = data.bounds();
    part.closed = data.closed();
    part.id = nextId_++;
    return part;
}

const Model* MeshLibrary::get(World& world, const MeshSource& source) {
    if (!source.isModel()) {
        const auto i = static_cast<std::size_t>(source.primitive);
        if (i >= 5) return nullptr;
        if (primitives_.size() <= i) primitives_.resize(5);
        if (!primitives_[i]) {
            static const char* const names[] = {"box", "sphere", "cylinder", "capsule", "plane"};
            auto m = std::make_unique<Model>();
            m->parts.push_back(upload(primitiveMesh(source.primitive), names[i]));
            primitives_[i] = std::move(m);
        }
        return primitives_[i].get();
    }
    auto it = models_.find(source.path);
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
            part.picture = std::move(g.texture);
            model->parts.push_back(part);
        }
    }
    return models_.emplace(source.path, std::move(model)).first->second.get();
}

}  // namespace engine
