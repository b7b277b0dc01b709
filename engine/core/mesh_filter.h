// engine/core/mesh_filter.h
// What is drawn: a primitive mesh (MeshFilter), its colour and texture (MeshRenderer), and
// the view (Camera). Data only; the front end draws them.
#pragma once

#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/reflect/reflect.h"

namespace engine {

enum class PrimitiveMesh { box, sphere, cylinder, capsule, plane };

class MeshFilter final : public Component {
public:
    PrimitiveMesh mesh = PrimitiveMesh::box;
    static void reflect(Reflect<MeshFilter>& r) { r.field("mesh", &MeshFilter::mesh); }
};

class MeshRenderer final : public Component {
public:
    glm::vec4 color{1, 1, 1, 1};
    std::string texture;   // a picture under content/, or empty
    static void reflect(Reflect<MeshRenderer>& r) {
        r.field("color", &MeshRenderer::color).field("texture", &MeshRenderer::texture);
    }
};

class Camera final : public Component {
public:
    float fieldOfView = 60;    // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;

    // The enabled, active camera tagged "MainCamera", or nullptr.
    static Camera* main(World& world);

    static void reflect(Reflect<Camera>& r) {
        r.field("fieldOfView", &Camera::fieldOfView)
         .field("nearClipPlane", &Camera::nearClipPlane)
         .field("farClipPlane", &Camera::farClipPlane);
    }
};

// Registers the core's components and enums for scenes.
void registerCoreTypes();

}  // namespace engine
