// engine/render/primitive_mesh.h
// The primitive meshes, in the object's own space: a unit box, a sphere of diameter 1, a
// cylinder and a capsule of height 2 and diameter 1 (both along Y), a 10x10 plane facing +Y.
// Round surfaces have smooth normals; edges (the box's, the cylinder's rims) have one
// normal per face.
#pragma once

#include "engine/core/mesh_filter.h"
#include "engine/render/mesh_data.h"

namespace engine {

// Built on first use and shared; never changes afterwards.
const MeshData& primitiveMesh(PrimitiveMesh mesh);

}  // namespace engine
