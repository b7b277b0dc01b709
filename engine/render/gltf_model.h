// engine/render/gltf_model.h
// Reads a glTF 2.0 model (.glb or .gltf, with tinygltf) into meshes ready to draw: each
// primitive's positions, normals, texture coordinates, vertex colours and triangles, placed
// by its node's transform, with its base colour factor and base colour picture.
//
// glTF is right-handed (+Y up, +Z the model's front, -X its right) and we are left-handed
// (+Y up, +Z forward, +X right): X is negated (positions, normals, node transforms) and each
// triangle's winding reversed, so the model's front faces its object's forward, its right
// side the object's right, and its outside stays its outside.
//
// Real files are imperfect: what the Khronos validator only warns about still loads (normals
// that are not unit length or are missing, missing bounds, unused parts, a picture that cannot
// be read: drawn without it). What cannot be drawn safely (data outside its buffers, indices
// past the vertices, loops in the node tree) makes the file an error. Files it refers to
// must lie under the content folder.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/mesh_data.h"
#include "engine/ui/texture.h"

namespace engine {

struct GltfPart {
    MeshData mesh;                            // in the part's own space, converted to ours
    glm::mat4 transform{1};                   // the part's place in the model (node transforms, converted)
    glm::vec4 baseColor{1};                   // linear RGBA factor
    std::shared_ptr<const Texture> texture;   // base colour picture (sRGB), or null
    bool blend = false;                       // alpha mode BLEND
    float alphaCutoff = 0;                    // alpha mode MASK: below it nothing is drawn; 0 off
    // A node's extras may give its meshes a part in shadows: "shadow": "only" makes them a
    // stand-in that casts the model's shadow and is never drawn (fewer triangles than what
    // it stands in for), "shadow": "none" parts that are drawn and cast nothing.
    bool drawn = true;
    bool casts = true;
    // And a detail level: "lod": 1, 2, ... (below kDetailLevels) makes them a lower-detail
    // version, drawn in place of the other levels while the model is small on the screen
    // (GltfModel::screenSize). Meshes of no level (or another value) are level 0, the full
    // detail, except a shadow stand-in, which then casts at every level (-1).
    int detail = 0;
};

inline constexpr int kDetailLevels = 8;

struct GltfModel {
    std::vector<GltfPart> parts;
    // screenSize[k]: level k is drawn while the model's bounds cover less than this share of
    // the screen's height, the highest such level winning; a node's "screenSize" extra, the
    // largest its level's nodes give. 0 (level 0, or none given): never taken for smallness.
    std::array<float, kDetailLevels> screenSize{};
    int detailLevels = 1;   // the highest level any part has, plus one
};

// `path` is relative to `contentDir` ("models/crane.glb"). Nothing, with one line in
// `error` naming the file and the fault, when it cannot be read or holds nothing to draw.
std::optional<GltfModel> loadGltf(const std::filesystem::path& contentDir, const std::string& path, std::string& error);

}  // namespace engine
