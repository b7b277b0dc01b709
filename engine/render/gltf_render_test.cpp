// glTF models as MeshFilter meshes: a cube draws in its material's colour with its front to
// the object's forward and its right to the object's right, node transforms place it, .glb
// and .gltf both load, a material's alpha mode is kept (opaque, cut out or blended), a node's extras make it a shadow stand-in or a part that casts none,
// or a lower-detail version drawn when the model is small on the screen,
// files the validator only warns about still draw, and a missing or broken file is one error
// line naming it, draws nothing and leaves the scene loading.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/render/gltf_model.h"
#include "engine/render/render_test_fixture.h"
#include "engine/scene/scene_manager.h"

namespace engine {
namespace {

using testing::brightness;
using testing::mostlyBlue;
using testing::mostlyGreen;
using testing::mostlyRed;
using testing::kBackground;
using testing::Rgb;
using testing::seen;
using Scene = testing::RenderScene;
using nlohmann::json;

// Takes three bytes at a time as one 24-bit number and writes it as four 6-bit digits. Bytes
// missing from the last group count as 0 and their digits become '=': the single byte 0x4D gives n
// = 0x4D0000, digits 19 and 16, so "TQ==". An empty input gives an empty string.
std::string base64(const std::vector<std::uint8_t>& bytes) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // The bounds checks keep the last group from reading past the end when the length is not a
        // multiple of three.
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                                (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += abc[(n >> 18) & 63];
        out += abc[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? abc[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? abc[n & 63] : '=';
    }
    return out;
}

// A unit cube as glTF writes one (right-handed, counter-clockwise from outside): its front
// (+Z) face one primitive, its left (+X in glTF) another, the other four a third, each with
// its own material colour (linear).
struct CubeFile {
    // These become materials 0, 1 and 2 in this order, matching the group numbers of the faces in
    // build().
    glm::vec4 front{1, 0, 0, 1}, left{0, 0, 1, 1}, rest{0, 1, 0, 1};
    bool normals = true;
    float normalLength = 1;      // the validator warns about anything but 1
    bool bounds = true;          // POSITION min/max: required, yet often missing
    std::vector<double> translation;   // of the cube's node
    // A plain function pointer, so only a lambda that captures nothing fits. Tests that need a
    // value from the current case inside it pass that value through a static variable.
    void (*edit)(json&) = nullptr;   // a last change to the file, for faults and oddities

    // Lays the vertex and index bytes out in `bin` and returns the JSON that describes them. `bin`
    // must come in empty, since the buffer's length is taken from its final size. The buffer is
    // left without a uri: writeGltf adds one, while in a .glb its absence means the binary chunk.
    json build(std::vector<std::uint8_t>& bin) const {
        // n points out of the cube; u and v span the face with u x v = n, which is what makes the
        // corners below run counter-clockwise seen from outside. Swapping u and v in one row would
        // turn that face inside out.
        struct Face {
            glm::vec3 n, u, v;
            int group;
        };
        const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
        const Face faces[] = {{Z, X, Y, 0}, {X, Y, Z, 1}, {-X, Z, Y, 2}, {Y, Z, X, 2}, {-Y, X, Z, 2}, {-Z, Y, X, 2}};
        std::vector<float> positions, normalData;
        std::vector<std::vector<std::uint16_t>> indices(3);
        for (const Face& f : faces) {
            // Faces share no vertices, so each corner can carry its own face's normal. The second
            // face starts at 12 floats / 3 = vertex 4, and the whole cube has 24, well within 16
            // bits.
            const auto base = static_cast<std::uint16_t>(positions.size() / 3);
            for (glm::vec2 k : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
                // For the front face the corner (1, -1) gives (0, 0, 1) + (1, 0, 0) - (0, 1, 0),
                // halved to (0.5, -0.5, 0.5).
                const glm::vec3 p = (f.n + f.u * k.x + f.v * k.y) * 0.5f;
                positions.insert(positions.end(), {p.x, p.y, p.z});
                const glm::vec3 n = f.n * normalLength;
                normalData.insert(normalData.end(), {n.x, n.y, n.z});
            }
            auto& ix = indices[static_cast<std::size_t>(f.group)];
            // Two triangles fanned from the first corner: 0 1 2 and 0 2 3 for the first face, 4 5
            // 6 and 4 6 7 for the second. The indices count over the whole cube, because the three
            // primitives share one set of vertices.
            ix.insert(ix.end(), {base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2), base,
                                 static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3)});
        }
        json views = json::array(), accessors = json::array();
        // Adds a block of bytes to `bin` with a buffer view for it and returns the view's index.
        // The start is padded to a multiple of 4, as glTF wants float data aligned to its
        // component size. Targets are the GL constants: 34962 for vertex data, 34963 for indices.
        const auto append = [&](const void* data, std::size_t bytes, int target) {
            while (bin.size() % 4) bin.push_back(0);
            const std::size_t offset = bin.size();
            bin.resize(offset + bytes);
            std::memcpy(bin.data() + offset, data, bytes);
            views.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}, {"target", target}});
            return static_cast<int>(views.size() - 1);
        };
        // Goes in first so that it is accessor 0, which the primitives and several tests' edits
        // refer to by number. Its 24 positions take 288 bytes. Component type 5126 is float.
        json position = {{"bufferView", append(positions.data(), positions.size() * 4, 34962)},
                         {"componentType", 5126}, {"count", positions.size() / 3}, {"type", "VEC3"}};
        if (bounds) position["min"] = {-0.5, -0.5, -0.5}, position["max"] = {0.5, 0.5, 0.5};
        accessors.push_back(position);
        // When present the normals are accessor 1 and the index accessors are 2 to 4; without them
        // the index accessors move up to 1 to 3.
        if (normals)
            accessors.push_back({{"bufferView", append(normalData.data(), normalData.size() * 4, 34962)},
                                 {"componentType", 5126}, {"count", normalData.size() / 3}, {"type", "VEC3"}});
        json primitives = json::array();
        // g picks the group's indices and its material alike. Groups 0 and 1 have 6 indices, group
        // 2 has 24 from its four faces.
        for (int g = 0; g < 3; ++g) {
            const auto& ix = indices[static_cast<std::size_t>(g)];
            accessors.push_back({{"bufferView", append(ix.data(), ix.size() * 2, 34963)},
                                 {"componentType", 5123}, {"count", ix.size()}, {"type", "SCALAR"}});
            json attributes = {{"POSITION", 0}};
            if (normals) attributes["NORMAL"] = 1;
            // The index accessor was pushed just above, so it is the last one. Pushing another
            // accessor in between would point the primitive at the wrong data.
            primitives.push_back({{"attributes", attributes}, {"indices", accessors.size() - 1}, {"material", g}});
        }
        json materials = json::array();
        for (glm::vec4 c : {front, left, rest})
            materials.push_back({{"pbrMetallicRoughness", {{"baseColorFactor", {c.x, c.y, c.z, c.w}}}}});
        json node = {{"mesh", 0}};
        if (!translation.empty()) node["translation"] = translation;
        // The extra braces matter: nlohmann reads a list of pairs that start with a string as an
        // object, so a further pair of braces is needed to make an array holding that object.
        json doc = {{"asset", {{"version", "2.0"}}},
                    {"scene", 0},
                    {"scenes", {{{"nodes", {0}}}}},
                    {"nodes", {node}},
                    {"meshes", {{{"primitives", primitives}}}},
                    {"materials", materials},
                    {"accessors", accessors},
                    {"bufferViews", views},
                    {"buffers", {{{"byteLength", bin.size()}}}}};
        // Runs once the bytes are laid out, so an edit changes what the JSON claims about the data
        // and not the data itself.
        if (edit) edit(doc);
        return doc;
    }

    // A .gltf with the buffer inline as a data URI.
    void writeGltf(const std::filesystem::path& file) const {
        std::vector<std::uint8_t> bin;
        json doc = build(bin);
        // Set after build() has run its edit, so an edit cannot choose this buffer's uri. A test
        // that wants another one rewrites the finished file.
        doc["buffers"][0]["uri"] = "data:application/octet-stream;base64," + base64(bin);
        std::filesystem::create_directories(file.parent_path());
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // anything reads it.
        std::ofstream(file) << doc.dump();
    }

    // A .glb: the JSON chunk and the binary chunk in one file.
    void writeGlb(const std::filesystem::path& file) const {
        std::vector<std::uint8_t> bin;
        // build() has to run before any size is taken, since it fills `bin` as well. Both chunks
        // are then padded to a multiple of 4 as the format requires: the text with spaces, which
        // JSON ignores, the binary with zeros.
        std::string text = build(bin).dump();
        while (text.size() % 4) text += ' ';
        while (bin.size() % 4) bin.push_back(0);
        std::vector<std::uint8_t> out;
        // Writes the lowest byte first whatever the machine's own order: 0x46546C67 goes out as 67
        // 6C 54 46, the letters "glTF".
        const auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        u32(0x46546C67);   // "glTF"
        u32(2);
        // The length of the whole file: the 12-byte header, then for each of the two chunks 8
        // bytes of length and type plus its padded contents.
        u32(static_cast<std::uint32_t>(12 + 8 + text.size() + 8 + bin.size()));
        u32(static_cast<std::uint32_t>(text.size()));
        u32(0x4E4F534A);   // "JSON"
        out.insert(out.end(), text.begin(), text.end());
        u32(static_cast<std::uint32_t>(bin.size()));
        u32(0x004E4942);   // "BIN"
        out.insert(out.end(), bin.begin(), bin.end());
        std::filesystem::create_directories(file.parent_path());
        // Binary mode keeps a byte that happens to equal a newline from being translated on
        // platforms that do so, which would shift what follows it.
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    }
};

// A scene with a content folder and a camera looking at the origin from `eye`.
struct ModelScene : Scene {
    testing::ScratchDir content;
    explicit ModelScene(glm::vec3 eye = {0, 0, -5}, glm::vec3 euler = {0, 0, 0}) {
        // Model paths are relative to this folder, so tests write their files under content.root
        // and pass the same relative path to model().
        world.service<Settings>().contentDir = content.root.string();
        camera("Camera", eye, euler);
    }
    // Makes an ordinary box object and then points its MeshFilter at the model file. The object's
    // colour is white so that the material's colour shows unchanged, and the scale of 2 makes the
    // unit cube span -1 to 1.
    MeshRenderer& model(const std::string& path, glm::vec3 position = glm::vec3(0)) {
        MeshRenderer& r = mesh("Model", PrimitiveMesh::box, position, {1, 1, 1, 1}, glm::vec3(2));
        r.gameObject().GetComponent<MeshFilter>()->mesh = MeshSource::model(path);
        r.smoothness = 0;
        return r;
    }
};

TEST(GltfRender, CubeDrawsInItsMaterialsColourFacingItsObjectsForward) {
    struct View {
        const char* name;
        glm::vec3 eye, euler;
        bool (*colour)(Rgb);
    };
    // From in front of the object (at +Z, looking back) its front; from its left side (at -X,
    // looking right) the face glTF has at +X; from behind (at -Z) the rest.
    const View views[] = {{"front", {0, 0, 5}, {0, 180, 0}, mostlyRed},
                          {"left side", {-5, 0, 0}, {0, 90, 0}, mostlyBlue},
                          {"back", {0, 0, -5}, {0, 0, 0}, mostlyGreen}};
    for (const char* file : {"models/cube.gltf", "models/cube.glb"}) {
        // Two formats by three views, with a new scene and a newly written file for each, so
        // nothing loaded for one case can serve another.
        for (const View& v : views) {
            SCOPED_TRACE(::testing::Message() << file << ", " << v.name);
            ModelScene s(v.eye, v.euler);
            const CubeFile cube;
            if (std::string(file).ends_with(".glb")) cube.writeGlb(s.content.root / file);
            else cube.writeGltf(s.content.root / file);
            // In place before the model is named, so that errors from loading it are caught.
            LogCapture log;
            s.model(file);
            EXPECT_GT(s.render().triangles, 0);
            EXPECT_TRUE(v.colour(s.centre())) << s.centre();
            // The message after << is evaluated only when the check fails, so errors()[0] is not
            // touched while the list is empty.
            EXPECT_TRUE(log.errors().empty()) << log.errors()[0];
        }
    }
}

TEST(GltfRender, NodeTransformPlacesTheModelWithinItsObject) {
    // glTF's +X is the model's left: a node moved 1.5 along it sits on the object's left.
    ModelScene s({0, 0, -6});
    CubeFile cube;
    // One colour throughout, so that the result depends on where the cube is and not on which face
    // is seen.
    cube.front = cube.left = cube.rest = {1, 0, 0, 1};
    // 0.75 * 2 = 1.5, negated to x = -1.5, so the cube spans -2.5 to -0.5 and leaves the middle
    // free. Without the negation the two pixels checked below would swap results.
    cube.translation = {0.75, 0, 0};   // times the object's scale of 2
    cube.writeGltf(s.content.root / "moved.gltf");
    s.model("moved.gltf");
    s.render();
    EXPECT_TRUE(mostlyRed(s.at(Scene::kW / 2 - 10, Scene::kH / 2))) << s.at(Scene::kW / 2 - 10, Scene::kH / 2);
    EXPECT_EQ(s.at(Scene::kW / 2 + 10, Scene::kH / 2), kBackground);
}

// A material's alpha mode says what its alpha does: nothing when OPAQUE, a cut at its cutoff
// when MASK (drawn opaque where not cut), blending when BLEND. The object's colour's alpha
// makes any of them translucent, and counts towards the cut.
TEST(GltfRender, MaterialAlphaModesDrawOpaqueCutOutOrBlended) {
    enum Seen { opaque, translucent, cutOut };
    struct Case {
        const char* name;
        const char* mode;   // null: none given (OPAQUE)
        float materialAlpha, objectAlpha;
        Seen seen;
    };
    const Case cases[] = {
        {"opaque material, its alpha ignored", nullptr, 0.5f, 1, opaque},
        {"masked, above the cutoff: opaque", "MASK", 0.7f, 1, opaque},
        {"the material's alpha below the cutoff", "MASK", 0.3f, 1, cutOut},
        {"masked, the object translucent", "MASK", 0.9f, 0.7f, translucent},
        {"the object's alpha takes it below", "MASK", 0.9f, 0.4f, cutOut},
        {"blended", "BLEND", 0.5f, 1, translucent},
    };
    // Renders one cube in a scene of its own and returns the centre pixel, so the reference and
    // the cases differ only in the three arguments.
    const auto render = [](const char* mode, float materialAlpha, float objectAlpha) {
        ModelScene s;
        CubeFile cube;
        cube.front = cube.left = cube.rest = {1, 0, 0, materialAlpha};
        // Static because the edit below cannot capture. It is assigned in a separate statement
        // because a static's initialiser runs just once, which would leave later calls with the
        // first mode.
        static const char* alphaMode;
        alphaMode = mode;
        cube.edit = [](json& doc) {
            // No mode leaves the material without an alphaMode, for which glTF's default is
            // OPAQUE.
            if (!alphaMode) return;
            for (json& m : doc["materials"]) {
                m["alphaMode"] = alphaMode;
                // The object's alpha multiplies the material's before the cut: 0.9 * 0.7 = 0.63
                // stays above 0.5 and is drawn translucent, 0.9 * 0.4 = 0.36 falls below and is
                // cut.
                m["alphaCutoff"] = 0.5;
            }
        };
        cube.writeGltf(s.content.root / "cube.gltf");
        s.model("cube.gltf").color = {1, 1, 1, objectAlpha};
        s.render();
        return s.centre();
    };
    // The fully opaque picture the cases are compared with. It is asserted first, since a wrong
    // reference would make the comparisons meaningless.
    const auto solid = render(nullptr, 1, 1);
    ASSERT_TRUE(mostlyRed(solid)) << solid;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto centre = render(c.mode, c.materialAlpha, c.objectAlpha);
        switch (c.seen) {
            // Exact equality: any blending with the background, however slight, would change the
            // pixel.
            case opaque: EXPECT_EQ(centre, solid); break;
            case translucent:
                EXPECT_NE(centre, solid) << "the background shows through";
                EXPECT_TRUE(mostlyRed(centre)) << centre;
                break;
            case cutOut: EXPECT_EQ(centre, kBackground); break;
        }
    }
}

TEST(GltfRender, NodeExtrasMakeAShadowStandInOrAPartThatCastsNone) {
    struct Case {
        const char* name;
        const char* shadow;   // the node's "shadow" extra; null: none given
        bool drawn, casts;
    };
    const Case cases[] = {{"no extra", nullptr, true, true},
                          {"a stand-in casts and is not drawn", "only", false, true},
                          {"a part whose stand-in casts for it", "none", true, false},
                          {"an unknown value is as none given", "sometimes", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelScene s({-6, 7, -6}, {40, 45, 0});
        // The sun is pitched 60 degrees down, so a shadow moves about 0.58 forward for each unit
        // of height.
        s.light("Sun", LightType::Directional, {0, 10, 0}, {60, 0, 0}).shadows = LightShadows::Hard;
        s.mesh("Ground", PrimitiveMesh::plane, {0, 0, 0}, {0.7f, 0.7f, 0.7f, 1}, {2, 1, 2}).smoothness = 0;
        CubeFile cube;
        cube.front = cube.left = cube.rest = {1, 0, 0, 1};
        static const char* shadow;
        // Assigned anew for each case; the edit reads it while the file is being written.
        shadow = c.shadow;
        cube.edit = [](json& doc) {
            if (shadow) doc["nodes"][0]["extras"] = {{"shadow", shadow}};
        };
        cube.writeGlb(s.content.root / "cube.glb");
        const Camera& cam = *s.world.FindObjectsOfType<Camera>().front();
        // Back from the helper's scale of 2 to the cube's own size, so it floats between y = 2 and
        // 3, clear of the ground.
        s.model("cube.glb", {0, 2.5f, 0}).transform().setLocalScale(glm::vec3(1));
        s.render();
        EXPECT_EQ(mostlyRed(seen(s, cam, {0, 2.5f, 0})), c.drawn) << seen(s, cam, {0, 2.5f, 0});
        // The cube's centre is 2.5 up, and 2.5 / tan(60°) = 1.44, so its shadow is centred near z
        // = 1.45 on the ground. The second point lies well away from it and serves as the lit
        // reference.
        const int under = brightness(seen(s, cam, {0, 0, 1.45f})), open = brightness(seen(s, cam, {4, 0, -3}));
        // With an open brightness of 120, a shadow must bring the point below 90, and no shadow
        // must leave it within 10 of 120. A value in between fails either way.
        if (c.casts) EXPECT_LT(under, open * 3 / 4) << "a darker patch under the cube";
        else EXPECT_NEAR(under, open, open / 12) << "the ground lit alike";
    }
}

// The cube file with a second node of the same mesh, with `extras`.
void addNode(json& doc, const json& extras) {
    // The first node added becomes node 1. It reuses mesh 0, so it brings three more parts, one
    // for each primitive.
    doc["nodes"].push_back({{"mesh", 0}, {"extras", extras}});
    // The scene lists its root nodes by index, so without this entry the new node would be in the
    // file but not in the model.
    doc["scenes"][0]["nodes"].push_back(doc["nodes"].size() - 1);
}

TEST(GltfRender, NodeExtrasGiveDetailLevels) {
    struct Case {
        const char* name;
        const char* extras;   // of the second node
        int detail;           // its parts' level
        // What the model should hold for that level; 0 where no usable size was given.
        float screenSize;     // of that level
        int levels;
    };
    // Unusable values fall back to level 0 instead of failing the load. Levels run from 0 to
    // kDetailLevels - 1 = 7, so 8 is the first one refused, and its screen size is then dropped
    // too.
    const Case cases[] = {
        {"a level with its screen size", R"({"lod": 2, "screenSize": 0.1})", 2, 0.1f, 3},
        {"a level given no usable size", R"({"lod": 1, "screenSize": "small"})", 1, 0, 2},
        {"not a whole number: the full detail", R"({"lod": 1.5, "screenSize": 0.1})", 0, 0, 1},
        {"below 0", R"({"lod": -1})", 0, 0, 1},
        {"past the last level", R"({"lod": 8, "screenSize": 0.1})", 0, 0, 1},
        {"a string", R"({"lod": "1"})", 0, 0, 1},
        {"a stand-in of no level casts at every level", R"({"shadow": "only"})", -1, 0, 1},
        {"a stand-in of one level", R"({"shadow": "only", "lod": 1, "screenSize": 0.3})", 1, 0.3f, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::ScratchDir content;
        CubeFile cube;
        static json extras;
        // The lambda below reads this static when the file is written, so it must be set before
        // writeGlb.
        extras = json::parse(c.extras);
        cube.edit = [](json& doc) { addNode(doc, extras); };
        cube.writeGlb(content.root / "cube.glb");
        std::string error;
        // Calls the loader directly, since the levels can be read from the model without drawing
        // anything.
        const std::optional<GltfModel> model = loadGltf(content.root, "cube.glb", error);
        ASSERT_TRUE(model) << error;
        // Two nodes of three primitives. An assertion, because the loop below indexes six parts.
        ASSERT_EQ(model->parts.size(), 6u);
        // Parts come in the order of the scene's nodes: 0 to 2 from the plain node, 3 to 5 from
        // the one with extras.
        for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(model->parts[i].detail, i < 3 ? 0 : c.detail) << "part " << i;
        EXPECT_EQ(model->detailLevels, c.levels);
        if (c.detail > 0) {
            EXPECT_FLOAT_EQ(model->screenSize[static_cast<std::size_t>(c.detail)], c.screenSize);
        }
    }
    // Nodes of one level may give different sizes: the largest counts.
    testing::ScratchDir content;
    CubeFile cube;
    cube.edit = [](json& doc) {
        addNode(doc, {{"lod", 1}, {"screenSize", 0.2}});
        addNode(doc, {{"lod", 1}, {"screenSize", 0.4}});
    };
    cube.writeGlb(content.root / "cube.glb");
    std::string error;
    const std::optional<GltfModel> model = loadGltf(content.root, "cube.glb", error);
    ASSERT_TRUE(model) << error;
    EXPECT_FLOAT_EQ(model->screenSize[1], 0.4f);
}

TEST(GltfRender, ModelDrawsTheDetailLevelItsSizeOnTheScreenCallsFor) {
    // Red at the full detail, green at level 1 (under half the screen's height), blue at 2
    // (under a quarter), and a stand-in of no level. The cube, 2 m across, has a sphere of
    // 1.73 m about it. Under a sun with shadows, the level drawn casts and so does the stand-in:
    // three parts each.
    struct Case {
        const char* name;
        // Size on screen depends on all three. Taking it as radius / (distance * tan(half the
        // field of view)), the cases give about 1.2, 0.38, 0.19, 0.61, 0.30 and 0.60, to set
        // against the limits 0.5 and 0.25.
        float distance, fieldOfView, scale;
        bool (*colour)(Rgb);
    };
    const Case cases[] = {{"near: the full detail", 2.5f, 60, 2, mostlyRed},
                          {"farther: level 1", 8, 60, 2, mostlyGreen},
                          {"farther still: level 2", 16, 60, 2, mostlyBlue},
                          {"zoomed in from as far: the full detail again", 16, 20, 2, mostlyRed},
                          {"a smaller copy as near: level 1", 5, 60, 1, mostlyGreen},
                          {"a larger copy as near: the full detail", 5, 60, 2, mostlyRed}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelScene s({0, 0, -c.distance});
        s.world.FindObjectsOfType<Camera>().front()->fieldOfView = c.fieldOfView;
        CubeFile cube;
        cube.front = cube.left = cube.rest = {1, 0, 0, 1};
        cube.edit = [](json& doc) {
            // The file already has materials 0 to 2, so green becomes 3 and blue 4.
            doc["materials"].push_back({{"pbrMetallicRoughness", {{"baseColorFactor", {0, 1, 0, 1}}}}});
            doc["materials"].push_back({{"pbrMetallicRoughness", {{"baseColorFactor", {0, 0, 1, 1}}}}});
            for (int level = 1; level <= 2; ++level) {
                // A copy, so that changing its materials leaves the full detail red.
                json mesh = doc["meshes"][0];
                // Level 1 takes material 3 and level 2 material 4.
                for (json& p : mesh["primitives"]) p["material"] = 2 + level;
                doc["meshes"].push_back(mesh);
                // The file starts with one mesh and one node, so the copy for a level has that
                // level as its mesh index, and its node has the same index.
                doc["nodes"].push_back({{"mesh", level}, {"extras", {{"lod", level}, {"screenSize", level == 1 ? 0.5 : 0.25}}}});
                doc["scenes"][0]["nodes"].push_back(level);
            }
            // Added last, as node 3, and red like the full detail: had it been drawn, it would
            // show in the green and blue cases.
            addNode(doc, {{"shadow", "only"}});
        };
        cube.writeGlb(s.content.root / "levels.glb");
        s.light("Sun", LightType::Directional, {0, 10, 0}, {60, 0, 0}).shadows = LightShadows::Hard;
        s.model("levels.glb").transform().setLocalScale(glm::vec3(c.scale));
        const RenderStats stats = s.render();
        EXPECT_TRUE(c.colour(s.centre())) << s.centre();
        EXPECT_EQ(stats.shadowCasters, 6);
    }
}

TEST(GltfRender, FilesTheValidatorOnlyWarnsAboutStillDraw) {
    struct Case {
        const char* name;
        // Adjusts the CubeFile before it is written, which reaches both its plain settings and its
        // edit.
        void (*change)(CubeFile&);
    };
    const Case cases[] = {
        {"normals not of unit length", [](CubeFile& c) { c.normalLength = 3; }},
        {"no normals at all", [](CubeFile& c) { c.normals = false; }},
        {"positions without bounds", [](CubeFile& c) { c.bounds = false; }},
        {"an unused mesh and unknown extras", [](CubeFile& c) {
             c.edit = [](json& doc) {
                 // No node refers to the copy, so it is never placed in the scene.
                 doc["meshes"].push_back(doc["meshes"][0]);
                 doc["extras"] = {{"author", "someone"}};
                 // Listed as used but not as required, which by glTF's rules lets a reader that
                 // does not know the extension load the file anyway.
                 doc["extensionsUsed"] = {"EXT_unheard_of"};
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Seen from in front of the object, so red also shows that the front face still points
        // outwards.
        ModelScene s({0, 0, 5}, {0, 180, 0});
        CubeFile cube;
        c.change(cube);
        cube.writeGltf(s.content.root / "warned.gltf");
        LogCapture log;
        s.model("warned.gltf");
        s.render();
        EXPECT_TRUE(mostlyRed(s.centre())) << s.centre();
        EXPECT_TRUE(log.errors().empty()) << log.errors()[0];
    }
}

TEST(GltfRender, MissingOrBrokenModelIsOneErrorLineAndDrawsNothing) {
    struct Case {
        const char* name;
        const char* file;
        void (*write)(const std::filesystem::path&);   // null: no file
        // Text the error line must contain besides the file's path.
        const char* says;
    };
    const Case cases[] = {
        {"missing", "models/none.glb", nullptr, "no such file"},
        {"not glTF at all", "models/junk.glb", [](const std::filesystem::path& p) {
             std::filesystem::create_directories(p.parent_path());
             std::ofstream(p) << "this is no model";
         }, "junk.glb"},
        {"an accessor past its buffer", "models/short.gltf", [](const std::filesystem::path& p) {
             CubeFile c;
             // 100000 positions of 12 bytes would need 1.2 million bytes where the view holds 288.
             c.edit = [](json& doc) { doc["accessors"][0]["count"] = 100000; };
             c.writeGltf(p);
         }, "outside its buffer"},
        {"an index past the vertices", "models/index.gltf", [](const std::filesystem::path& p) {
             CubeFile c;
             c.edit = [](json& doc) {
                 // Positions and normals are cut to the same count, so they still agree with each
                 // other and the indices are what is wrong: the first triangle is 0 1 2, and with
                 // two vertices index 2 does not exist.
                 doc["accessors"][0]["count"] = 2;
                 doc["accessors"][1]["count"] = 2;
             };
             c.writeGltf(p);
         }, "past the vertices"},
        {"a node that is its own child", "models/loop.gltf", [](const std::filesystem::path& p) {
             CubeFile c;
             // Following the children of node 0 leads back to node 0, so a walk without a check
             // would not end.
             c.edit = [](json& doc) { doc["nodes"][0]["children"] = {0}; };
             c.writeGltf(p);
         }, "loops"},
        {"a buffer outside the content folder", "models/escape.gltf", [](const std::filesystem::path& p) {
             CubeFile c;
             c.writeGltf(p);
             // The uri is changed in the finished file because writeGltf sets it after the edit.
             // The reading stream is gone by the end of this statement, before the same file is
             // opened again for writing.
             json doc = json::parse(std::ifstream(p));
             doc["buffers"][0]["uri"] = "../../../../../etc/hostname";
             std::ofstream(p) << doc.dump();
         }, "escape.gltf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModelScene s;
        if (c.write) c.write(s.content.root / c.file);
        LogCapture log;
        s.model(c.file);
        // A plain green box off to the side, to show that a model that fails to load does not take
        // the rest of the frame with it.
        s.mesh("Beside", PrimitiveMesh::box, {2, 0, 0}, {0, 1, 0, 1});
        s.render();
        // The second frame shows that the failure is remembered: trying the load again would add
        // another error line and break the count of one below.
        s.render();
        EXPECT_EQ(s.centre(), kBackground) << "the model draws as nothing";
        EXPECT_TRUE(mostlyGreen(s.at(Scene::kW / 2 + 12, Scene::kH / 2))) << "the rest still draws";
        // An assertion, because the lines after it read errors()[0].
        ASSERT_EQ(log.errors().size(), 1u);
        EXPECT_NE(log.errors()[0].find(c.file), std::string::npos) << log.errors()[0];
        EXPECT_NE(log.errors()[0].find(c.says), std::string::npos) << log.errors()[0];
    }
}

TEST(GltfRender, SceneNamingAMissingModelStillLoads) {
    testing::ScratchDir content;
    std::filesystem::create_directories(content.root / "scenes");
    std::ofstream(content.root / "build.json") << R"({"scenes": ["Yard"]})";
    std::ofstream(content.root / "scenes" / "Yard.json") << R"({"objects": [
        {"name": "Crate", "components": [{"type": "MeshFilter", "mesh": "models/gone.glb"}, {"type": "MeshRenderer"}]},
        {"name": "Post", "components": [{"type": "MeshFilter", "mesh": "cylinder"}, {"type": "MeshRenderer"}]}]})";
    World world;
    // The scene file names its components by type, so the types are registered before it is
    // loaded.
    registerCoreTypes();
    auto& scenes = world.service<SceneManager>();
    // The content folder has to be set before loadNow can find the scene by name.
    ASSERT_TRUE(scenes.setContent(content.root.string()));
    ASSERT_TRUE(scenes.loadNow("Yard"));
    const auto* filter = world.Find("Crate")->GetComponent<MeshFilter>();
    // The path is kept as written even though no such file exists; nothing is rendered here, so
    // this checks loading the scene and not drawing it.
    EXPECT_EQ(filter->mesh, MeshSource::model("models/gone.glb"));
    EXPECT_EQ(world.Find("Post")->GetComponent<MeshFilter>()->mesh, MeshSource(PrimitiveMesh::cylinder));
}

TEST(GltfRender, MeshFieldTakesPrimitiveNamesAndModelPathsAndWritesThemBack) {
    struct Case {
        json value;
        json written;   // null: refused
    };
    // Numbers are accepted but written back as names, 3 as "capsule", and a path keeps its case.
    // Refused are an unknown name, an absolute path, a path that climbs with "..", another file
    // type, and a number with no primitive.
    const Case cases[] = {{"sphere", "sphere"},    {"a/b.GLB", "a/b.GLB"}, {3, "capsule"},       {"cube", nullptr},
                          {"/abs.glb", nullptr}, {"../up.gltf", nullptr}, {"model.obj", nullptr}, {7, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        LoadContext cx;
        MeshSource out;
        Codec<MeshSource>::read(c.value, out, cx, "/mesh");
        // Refusal is reported through the context and not thrown. As the list may be empty,
        // errors[0] is read only when the context is not ok.
        EXPECT_EQ(cx.ok(), !c.written.is_null()) << (cx.ok() ? "" : cx.errors[0]);
        if (cx.ok()) {
            EXPECT_EQ(Codec<MeshSource>::write(out, {}), c.written);
        }
    }
}

}  // namespace
}  // namespace engine
