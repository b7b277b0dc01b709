// engine/core/mesh_filter.cpp
#include "engine/core/mesh_filter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <utility>

#include "engine/core/world.h"

namespace engine {
namespace {

// Converts a mesh field between scene JSON and MeshSource, finds the main camera, and registers
// the core enums and components for scenes. This table serves both directions of the codec: read
// turns a name into a primitive, write turns the primitive back into its name. A failed read
// reports to the load context and leaves the target as it was.
constexpr std::array<std::pair<const char*, PrimitiveMesh>, 5> kPrimitives{{{"box", PrimitiveMesh::box},
                                                                          {"sphere", PrimitiveMesh::sphere},
                                                                          {"cylinder", PrimitiveMesh::cylinder},
                                                                          {"capsule", PrimitiveMesh::capsule},
                                                                          {"plane", PrimitiveMesh::plane}}};

bool endsWithNoCase(const std::string& s, const std::string& tail) {
    // Without this the start of the compared range would lie before the string.
    if (s.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), s.end() - static_cast<std::ptrdiff_t>(tail.size()), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

}  // namespace

void Codec<MeshSource>::read(const nlohmann::json& j, MeshSource& out, LoadContext& cx, const std::string& p) {
    if (j.is_number_integer()) {
        const auto v = j.get<long long>();
        // The number is cast straight to the enum, 0 for box to 4 for plane, so the table must
        // have as many entries as the enum. -1 or 5 falls through to the error at the end.
        if (v >= 0 && v < static_cast<long long>(kPrimitives.size())) {
            out = static_cast<PrimitiveMesh>(v);
            return;
        }
    }
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (const auto& [name, mesh] : kPrimitives)
            if (s == name) {
                out = mesh;
                return;
            }
        if (endsWithNoCase(s, ".glb") || endsWithNoCase(s, ".gltf")) {
            const std::filesystem::path rel(s);
            // Looks at whole path parts: "props/../a.glb" is refused, while "a..b.glb" is fine.
            const bool climbs = std::any_of(rel.begin(), rel.end(), [](const auto& part) { return part == ".."; });
            if (rel.is_absolute() || climbs) {
                cx.error(p, "model path \"" + s + "\" must be relative to the content folder, without \"..\"");
                return;
            }
            out = MeshSource::model(s);
            return;
        }
    }
    cx.error(p, "expected one of \"box\" \"sphere\" \"cylinder\" \"capsule\" \"plane\" or the path of a .glb or .gltf "
                "model under the content folder, got " + describeJson(j));
}

nlohmann::json Codec<MeshSource>::write(const MeshSource& s, const WriteContext&) {
    if (s.isModel()) return s.path;
    for (const auto& [name, mesh] : kPrimitives)
        if (mesh == s.primitive) return name;
    // A value the table lacks is written as its number, though read takes back only 0 to 4.
    return static_cast<int>(s.primitive);
}

Camera* Camera::main(World& world) {
    Camera* found = nullptr;
    world.forEachObject([&](SceneObject& o) {
        // The callback cannot end the walk, so once a camera is found the remaining visits return
        // at once and the first match wins. A tagged object whose camera is disabled does not stop
        // the search.
        if (found || !o.activeInHierarchy() || o.tag() != "MainCamera") return;
        if (auto* c = o.GetComponent<Camera>(); c && c->enabled()) found = c;
    });
    return found;
}

void registerCoreTypes() {
    // The same names as in kPrimitives: a new primitive has to go into both lists.
    defineEnum<PrimitiveMesh>({{"box", PrimitiveMesh::box},
                               {"sphere", PrimitiveMesh::sphere},
                               {"cylinder", PrimitiveMesh::cylinder},
                               {"capsule", PrimitiveMesh::capsule},
                               {"plane", PrimitiveMesh::plane}});
    defineEnum<CameraClearFlags>({{"Skybox", CameraClearFlags::Skybox}, {"SolidColor", CameraClearFlags::SolidColor}});
    typeOf<MeshFilter>();
    typeOf<MeshRenderer>();
    typeOf<Camera>();
}

}  // namespace engine
