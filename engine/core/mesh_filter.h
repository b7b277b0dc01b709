// engine/core/mesh_filter.h
// What is drawn: a mesh (MeshFilter: a primitive or a glTF model file), its surface
// (MeshRenderer), and the view (Camera). Data only; the front end draws them.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace engine {

enum class PrimitiveMesh { box, sphere, cylinder, capsule, plane };

// A MeshFilter's mesh: a primitive, or the path of a glTF 2.0 model (.glb or .gltf) under the
// content folder. The file is read when it is first drawn; a missing or broken one draws
// nothing (one error line), the scene loads all the same.
struct MeshSource {
    PrimitiveMesh primitive = PrimitiveMesh::box;
    std::string path;   // set: a model file, and `primitive` plays no part

    MeshSource() = default;
    MeshSource(PrimitiveMesh p) : primitive(p) {}
    static MeshSource model(std::string file) {
        MeshSource s;
        s.path = std::move(file);
        return s;
    }
    bool isModel() const { return !path.empty(); }
    bool operator==(const MeshSource&) const = default;
};

template <>
struct Codec<MeshSource> {
    static constexpr FieldKind kind = FieldKind::Value;
    static void read(const nlohmann::json& j, MeshSource& out, LoadContext& cx, const std::string& p);
    static nlohmann::json write(const MeshSource& s, const WriteContext&);
};

class MeshFilter final : public Component {
public:
    MeshSource mesh = PrimitiveMesh::box;
    static void reflect(Reflect<MeshFilter>& r) { r.field("mesh", &MeshFilter::mesh); }
};

class MeshRenderer final : public Component {
public:
    glm::vec4 color{1, 1, 1, 1};   // sRGB tint and alpha; alpha below 1 draws it see-through
    std::string texture;           // a picture under content/ in place of the model's own, or empty
    glm::vec3 emission{0};         // light of its own, added (sRGB; above 1 glows brighter)
    float smoothness = 0.5f;       // 0 matt .. 1 polished: the size and sharpness of highlights
    bool castShadows = true;
    bool receiveShadows = true;
    static void reflect(Reflect<MeshRenderer>& r) {
        r.field("color", &MeshRenderer::color)
         .field("texture", &MeshRenderer::texture)
         .field("emission", &MeshRenderer::emission)
         .field("smoothness", &MeshRenderer::smoothness)
         .field("castShadows", &MeshRenderer::castShadows)
         .field("receiveShadows", &MeshRenderer::receiveShadows);
    }
};

// What the camera shows behind the meshes: the procedural sky (RenderSettings), or a plain colour.
enum class CameraClearFlags { Skybox, SolidColor };

class Camera final : public Component {
public:
    float fieldOfView = 60;    // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1};   // sRGB, with SolidColor

    // The enabled, active camera tagged "MainCamera", or nullptr.
    static Camera* main(World& world);

    static void reflect(Reflect<Camera>& r) {
        r.field("fieldOfView", &Camera::fieldOfView)
         .field("nearClipPlane", &Camera::nearClipPlane)
         .field("farClipPlane", &Camera::farClipPlane)
         .field("clearFlags", &Camera::clearFlags)
         .field("backgroundColor", &Camera::backgroundColor);
    }
};

// Registers the core's components and enums for scenes.
void registerCoreTypes();

}  // namespace engine
