// engine/core/mesh_filter.cpp
#include "engine/core/mesh_filter.h"

#include "engine/core/world.h"

namespace engine {

Camera* Camera::main(World& world) {
    Camera* found = nullptr;
    world.forEachObject([&](SceneObject& o) {
        if (found || !o.activeInHierarchy() || o.tag() != "MainCamera") return;
        if (auto* c = o.GetComponent<Camera>(); c && c->enabled()) found = c;
    });
    return found;
}

void registerCoreTypes() {
    defineEnum<PrimitiveMesh>({{"box", PrimitiveMesh::box},
                               {"sphere", PrimitiveMesh::sphere},
                               {"cylinder", PrimitiveMesh::cylinder},
                               {"capsule", PrimitiveMesh::capsule},
                               {"plane", PrimitiveMesh::plane}});
    typeOf<MeshFilter>();
    typeOf<MeshRenderer>();
    typeOf<Camera>();
}

}  // namespace engine
