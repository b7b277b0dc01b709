// engine/render/gltf_model.cpp
#include "engine/render/gltf_model.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <span>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <tiny_gltf.h>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Reads a glTF 2.0 file, text or binary, into a flat list of triangle parts. loadGltf checks the
// path, reads the bytes and lets tinygltf parse them, with file access going through the sandbox
// callbacks and pictures through decodeImage. Loader then walks the node tree, multiplying
// transforms on the way down, and turns triangle primitives into parts; view checks an accessor's
// bounds before component or indexAt reads from it. Vertices are mirrored in x per primitive and
// the part transforms at the end of run, so those two steps must change together.
constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{256} << 20;
// The vertex and index limits hold per primitive, not per model: 4 << 20 is 4,194,304 vertices and
// 12 << 20 is 12,582,912 indices. The byte limit above holds for each file read, the model itself
// and the files it refers to.
constexpr std::size_t kMaxVertices = std::size_t{4} << 20;
constexpr std::size_t kMaxIndices = std::size_t{12} << 20;
constexpr int kMaxNodeDepth = 64;

// Files the model refers to are read only from under the content folder: the path, made
// absolute and with its ".." taken out, must lie below the folder's (the same rule as for
// every other content path; links inside the folder are followed).
struct Sandbox {
    fs::path root;   // absolute, normal
};

// Compares whole path components, not characters, so with a root of /game/content the path
// /game/content2/a.png is refused although its text begins the same way. `resolved` is the path
// callers must open, since it is the one that was checked.
bool inside(const Sandbox& box, const std::string& file, fs::path& resolved) {
    std::error_code ec;
    resolved = fs::absolute(fs::path(file), ec).lexically_normal();
    if (ec) return false;
    const auto [end, _] = std::mismatch(box.root.begin(), box.root.end(), resolved.begin(), resolved.end());
    // A root written with a trailing slash ends in an empty component, which cannot match a file
    // name. Reaching that last empty component therefore counts as having matched the whole root.
    return end == box.root.end() || (std::next(end) == box.root.end() && end->empty());
}

// A file outside the folder is reported as missing, and the error_code overloads keep file system
// errors from throwing through tinygltf.
bool sandboxExists(const std::string& file, void* user) {
    fs::path p;
    std::error_code ec;
    return inside(*static_cast<Sandbox*>(user), file, p) && fs::is_regular_file(p, ec);
}

// No expansion of "~" or variables: names are taken as they are written.
std::string sandboxExpand(const std::string& file, void*) { return file; }

// Serves both loadGltf, for the model file, and tinygltf, for the buffers and pictures it names,
// so the folder rule and the size limit apply to both. Messages are appended to `err`, which may
// be null.
bool sandboxRead(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* user) {
    fs::path p;
    std::error_code ec;
    if (!inside(*static_cast<Sandbox*>(user), file, p)) {
        if (err) *err += "\"" + file + "\" lies outside the content folder";
        return false;
    }
    const auto size = fs::file_size(p, ec);
    // The size is checked before the buffer is allocated, so an oversized file costs no memory.
    if (ec || size > kMaxFileBytes) {
        if (err) *err += ec ? "cannot read \"" + file + "\"" : "\"" + file + "\" is too large";
        return false;
    }
    std::ifstream in(p, std::ios::binary);
    out->resize(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(size))) {
        if (err) *err += "cannot read \"" + file + "\"";
        return false;
    }
    return true;
}

// Fills the write slot of the callback set with a function that refuses.
bool sandboxWrite(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err += "models are only read";
    return false;
}

// Pictures go through our own decoder (PNG and JPEG, size limits). One that fails leaves the
// image empty, and the part is drawn without it.
bool decodeImage(tinygltf::Image* image, const int, std::string*, std::string* warn, int, int,
                 const unsigned char* bytes, int size, void*) {
    std::string why;
    // A negative size would turn into a huge unsigned length, so it is raised to 0 first.
    auto t = Texture::decode(std::span<const std::uint8_t>(bytes, static_cast<std::size_t>(std::max(size, 0))), why);
    if (!t) {
        if (warn) *warn += "picture \"" + image->name + "\" not drawn: " + why + "\n";
        // True even though decoding failed: false would make tinygltf reject the whole model over
        // one picture.
        return true;
    }
    image->width = t->width;
    image->height = t->height;
    // Four components of 8 bits is the form Loader::picture looks for before it takes the pixels.
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    image->image = t->pixels;
    return true;
}

// One accessor's elements, checked to lie inside their buffer.
struct View {
    // Points into the tinygltf model's buffer, so a View is usable only while that model lives and
    // its buffers stay unchanged.
    const unsigned char* data = nullptr;
    // `stride` is the distance in bytes from one element to the next; it exceeds the element's own
    // size when attributes are interleaved.
    std::size_t stride = 0, count = 0;
    int componentType = 0, components = 0;
    bool normalized = false;
};

// 0 stands for a shape that is not read here, matrices among them; view turns it into an error
// through an element size of 0.
int componentsOf(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR: return 1;
        case TINYGLTF_TYPE_VEC2: return 2;
        case TINYGLTF_TYPE_VEC3: return 3;
        case TINYGLTF_TYPE_VEC4: return 4;
        default: return 0;
    }
}

std::size_t componentBytes(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        default: return 0;
    }
}

// Resolves accessor, buffer view and buffer in turn, checking each index before it is used. On
// false, `why` is set and `out` may be partly filled, so callers must not read from it.
bool view(const tinygltf::Model& m, int index, View& out, std::string& why) {
    if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size()) {
        why = "accessor " + std::to_string(index) + " does not exist";
        return false;
    }
    const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
    out.components = componentsOf(a.type);
    out.componentType = a.componentType;
    out.normalized = a.normalized;
    out.count = a.count;
    // The product is 0 when either the component type or the shape is unknown, so one test covers
    // both.
    const std::size_t element = componentBytes(a.componentType) * static_cast<std::size_t>(out.components);
    if (!element) {
        why = "accessor " + std::to_string(index) + " has a type that is not read here";
        return false;
    }
    if (a.bufferView < 0 || static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size()) {
        why = "accessor " + std::to_string(index) + " has no buffer view";
        return false;
    }
    const tinygltf::BufferView& bv = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
    if (bv.buffer < 0 || static_cast<std::size_t>(bv.buffer) >= m.buffers.size()) {
        why = "buffer view " + std::to_string(a.bufferView) + " names no buffer";
        return false;
    }
    const std::vector<unsigned char>& data = m.buffers[static_cast<std::size_t>(bv.buffer)].data;
    // A byteStride of 0 means tightly packed, so the element's own size is the step: 12 bytes for
    // three floats.
    out.stride = bv.byteStride ? bv.byteStride : element;
    // Written as a subtraction after the offset is known to fit, because adding offset and length
    // could wrap round and pass.
    const bool viewFits = bv.byteOffset <= data.size() && bv.byteLength <= data.size() - bv.byteOffset;
    const bool strideOk = out.stride >= element && out.stride <= 255;
    // The last element needs just its own bytes, not a full stride: 3 elements of 12 bytes at
    // stride 16 take 2 * 16 + 12 = 44 bytes. The division comes first to bound the count, so the
    // multiplication after it cannot overflow.
    const bool fits = out.count == 0 ||
                      (a.byteOffset <= bv.byteLength && out.count - 1 <= (bv.byteLength - a.byteOffset) / out.stride &&
                       a.byteOffset + (out.count - 1) * out.stride + element <= bv.byteLength);
    if (!viewFits || !strideOk || !fits) {
        why = "accessor " + std::to_string(index) + " reaches outside its buffer";
        return false;
    }
    out.data = data.data() + bv.byteOffset + a.byteOffset;
    return true;
}

// Component `c` of element `i` as a float; normalized integers to 0..1 (or -1..1).
float component(const View& v, std::size_t i, int c) {
    const unsigned char* p = v.data + i * v.stride + static_cast<std::size_t>(c) * componentBytes(v.componentType);
    switch (v.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float f;
            // Copied rather than cast, since the bytes of a file need not be aligned for a float;
            // the wider integers below are read the same way.
            std::memcpy(&f, p, 4);
            return f;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return v.normalized ? *p / 255.0f : *p;
        case TINYGLTF_COMPONENT_TYPE_BYTE: {
            const auto s = static_cast<std::int8_t>(*p);
            // Signed types have one more negative step than positive: -128 / 127 is about -1.008,
            // so the result is held at -1.
            return v.normalized ? std::max(s / 127.0f, -1.0f) : s;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t u;
            std::memcpy(&u, p, 2);
            return v.normalized ? u / 65535.0f : u;
        }
        case TINYGLTF_COMPONENT_TYPE_SHORT: {
            std::int16_t s;
            std::memcpy(&s, p, 2);
            return v.normalized ? std::max(s / 32767.0f, -1.0f) : s;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
            std::uint32_t u;
            std::memcpy(&u, p, 4);
            return static_cast<float>(u);
        }
    }
    return 0;
}

// Reads indices as integers, because a float cannot hold every value above 16,777,216 exactly. The
// default branch takes four bytes, so the caller must have limited the type to the three unsigned
// ones, as primitive does.
std::uint32_t indexAt(const View& v, std::size_t i) {
    const unsigned char* p = v.data + i * v.stride;
    switch (v.componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return *p;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t u;
            std::memcpy(&u, p, 2);
            return u;
        }
        default: {
            std::uint32_t u;
            std::memcpy(&u, p, 4);
            return u;
        }
    }
}

glm::mat4 nodeMatrix(const tinygltf::Node& n) {
    // A full matrix takes precedence over separate translation, rotation and scale. glTF and glm
    // both store columns first, so the 16 numbers are copied in order.
    if (n.matrix.size() == 16) {
        glm::mat4 m;
        for (int i = 0; i < 16; ++i) glm::value_ptr(m)[i] = static_cast<float>(n.matrix[static_cast<std::size_t>(i)]);
        return m;
    }
    // Each factor is multiplied on the right, giving T * R * S: a point is scaled first, then
    // rotated, then moved. A property that is absent leaves its factor out.
    glm::mat4 m(1);
    if (n.translation.size() == 3)
        m = glm::translate(m, glm::vec3(n.translation[0], n.translation[1], n.translation[2]));
    if (n.rotation.size() == 4) {
        // glTF stores x, y, z, w while glm's constructor takes w first, hence index 3 in front.
        const glm::quat q(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                          static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
        // A quaternion of length zero cannot be normalized and would fill the matrix with NaN, so
        // it counts as no rotation.
        if (glm::length(q) > 1e-6f) m *= glm::mat4_cast(glm::normalize(q));
    }
    if (n.scale.size() == 3) m = glm::scale(m, glm::vec3(n.scale[0], n.scale[1], n.scale[2]));
    return m;
}

// Holds the state of one load: parts gather in `out`, and `why` explains a false from node,
// primitive or run. It refers to the model without owning it, so the model must outlive it.
struct Loader {
    const tinygltf::Model& m;
    GltfModel out;
    // Keyed by image index, not texture index, so two textures over the same image share one copy
    // of its pixels.
    std::map<int, std::shared_ptr<const Texture>> pictures;
    std::string why;   // the first fault that stops the file

    // Returns null for a missing, undecoded or oddly shaped picture, and the part is then made
    // without a texture.
    std::shared_ptr<const Texture> picture(int textureIndex) {
        if (textureIndex < 0 || static_cast<std::size_t>(textureIndex) >= m.textures.size()) return nullptr;
        const int source = m.textures[static_cast<std::size_t>(textureIndex)].source;
        if (source < 0 || static_cast<std::size_t>(source) >= m.images.size()) return nullptr;
        if (auto it = pictures.find(source); it != pictures.end()) return it->second;
        const tinygltf::Image& im = m.images[static_cast<std::size_t>(source)];
        std::shared_ptr<Texture> t;
        // Accepts just what decodeImage produces. An image whose decoding failed has no pixels and
        // does not pass.
        if (im.width > 0 && im.height > 0 && im.component == 4 && im.bits == 8 &&
            im.image.size() == static_cast<std::size_t>(im.width) * static_cast<std::size_t>(im.height) * 4) {
            t = std::make_shared<Texture>();
            t->width = im.width;
            t->height = im.height;
            t->pixels = im.image;
        }
        // A null result is stored too, so an unusable picture is not examined again for the next
        // part.
        pictures[source] = t;
        return t;
    }

    // One primitive as a part; false (why set) for a fault that makes the file unusable.
    bool primitive(const tinygltf::Primitive& p, const glm::mat4& transform, const std::string& shadow = "", int detail = 0) {
        // A negative mode means the file gave none, for which glTF prescribes triangles.
        const int mode = p.mode < 0 ? TINYGLTF_MODE_TRIANGLES : p.mode;
        if (mode != TINYGLTF_MODE_TRIANGLES && mode != TINYGLTF_MODE_TRIANGLE_STRIP && mode != TINYGLTF_MODE_TRIANGLE_FAN)
            return true;   // points and lines have no surface to draw
        const auto attribute = [&](const char* name) {
            auto it = p.attributes.find(name);
            return it == p.attributes.end() ? -1 : it->second;
        };
        View positions;
        // POSITION is the one attribute that must be there: a missing name gives -1, which view
        // rejects. Faults in the other attributes are put in `ignored` and do not stop the file.
        if (!view(m, attribute("POSITION"), positions, why)) return false;
        if (positions.components != 3 || positions.componentType != TINYGLTF_COMPONENT_TYPE_FLOAT) {
            why = "positions must be three floats";
            return false;
        }
        if (positions.count > kMaxVertices) {
            why = "a primitive has more than " + std::to_string(kMaxVertices) + " vertices";
            return false;
        }
        GltfPart part;
        part.transform = transform;
        // "only" makes a part that casts a shadow without being drawn, "none" one that is drawn
        // without casting; any other value gives both.
        part.drawn = shadow != "only";
        part.casts = shadow != "none";
        part.detail = detail;
        MeshData& mesh = part.mesh;
        mesh.vertices.resize(positions.count);
        for (std::size_t i = 0; i < positions.count; ++i)
            mesh.vertices[i].position = {component(positions, i, 0), component(positions, i, 1), component(positions, i, 2)};

        View normals;
        // Normals count as present only if they are readable, have three components and match the
        // positions one to one.
        bool haveNormals = attribute("NORMAL") >= 0;
        std::string ignored;
        if (haveNormals && (!view(m, attribute("NORMAL"), normals, ignored) || normals.components != 3 ||
                            normals.count != positions.count))
            haveNormals = false;   // made from the triangles below instead
        if (haveNormals)
            for (std::size_t i = 0; i < positions.count; ++i)
                mesh.vertices[i].normal = {component(normals, i, 0), component(normals, i, 1), component(normals, i, 2)};

        // The material chooses which TEXCOORD_n set its base colour picture uses, so the set must
        // be known before the coordinates are read.
        int uvSet = 0;
        if (p.material >= 0 && static_cast<std::size_t>(p.material) < m.materials.size())
            uvSet = m.materials[static_cast<std::size_t>(p.material)].pbrMetallicRoughness.baseColorTexture.texCoord;
        View uvs;
        if (view(m, attribute(("TEXCOORD_" + std::to_string(uvSet)).c_str()), uvs, ignored) && uvs.components == 2 &&
            uvs.count == positions.count)
            for (std::size_t i = 0; i < positions.count; ++i) mesh.vertices[i].uv = {component(uvs, i, 0), component(uvs, i, 1)};

        View colours;
        if (view(m, attribute("COLOR_0"), colours, ignored) && (colours.components == 3 || colours.components == 4) &&
            colours.count == positions.count)
            for (std::size_t i = 0; i < positions.count; ++i) {
                // Colours with three components get an alpha of 1.
                glm::vec4 c(component(colours, i, 0), component(colours, i, 1), component(colours, i, 2),
                            colours.components == 4 ? component(colours, i, 3) : 1.0f);
                // Packs red into the lowest byte, as MeshVertex expects. For example (1, 0.5, 0,
                // 1) becomes 255, 128, 0, 255, which is 0xff0080ff.
                mesh.vertices[i].color = std::uint32_t(std::lround(std::clamp(c.x, 0.0f, 1.0f) * 255)) |
                                         std::uint32_t(std::lround(std::clamp(c.y, 0.0f, 1.0f) * 255)) << 8 |
                                         std::uint32_t(std::lround(std::clamp(c.z, 0.0f, 1.0f) * 255)) << 16 |
                                         std::uint32_t(std::lround(std::clamp(c.w, 0.0f, 1.0f) * 255)) << 24;
            }

        std::vector<std::uint32_t> corners;
        if (p.indices >= 0) {
            View indices;
            // Unlike a bad optional attribute, a bad index accessor fails the file, since the
            // shape itself depends on it.
            if (!view(m, p.indices, indices, why)) return false;
            if (indices.components != 1 || (indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
                                            indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT &&
                                            indices.componentType != TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT)) {
                why = "indices must be unsigned integers";
                return false;
            }
            if (indices.count > kMaxIndices) {
                why = "a primitive has more than " + std::to_string(kMaxIndices) + " indices";
                return false;
            }
            corners.resize(indices.count);
            for (std::size_t i = 0; i < indices.count; ++i) {
                corners[i] = indexAt(indices, i);
                // Everything below indexes mesh.vertices without further checks and relies on this
                // test.
                if (corners[i] >= positions.count) {
                    why = "an index points past the vertices";
                    return false;
                }
            }
        } else {
            // Without an index accessor the vertices are used in order, as 0, 1, 2 and so on, so
            // the code below has one form to handle.
            corners.resize(positions.count);
            for (std::size_t i = 0; i < corners.size(); ++i) corners[i] = static_cast<std::uint32_t>(i);
        }
        // Triangles as glTF winds them (counter-clockwise from outside).
        std::vector<std::uint32_t> tris;
        if (mode == TINYGLTF_MODE_TRIANGLES) {
            // Drops an incomplete triangle at the end: 8 corners give 8 / 3 * 3 = 6, two
            // triangles.
            tris.assign(corners.begin(), corners.begin() + static_cast<std::ptrdiff_t>(corners.size() / 3 * 3));
        } else {
            // Starting at 2 leaves fewer than three corners without a triangle. Corners 0 to 3
            // give (0,1,2) and (0,2,3) as a fan, but (0,1,2) and (2,1,3) as a strip, where odd
            // steps swap two corners to keep the winding.
            for (std::size_t i = 2; i < corners.size(); ++i) {
                if (mode == TINYGLTF_MODE_TRIANGLE_FAN) tris.insert(tris.end(), {corners[0], corners[i - 1], corners[i]});
                else if (i % 2 == 0) tris.insert(tris.end(), {corners[i - 2], corners[i - 1], corners[i]});
                else tris.insert(tris.end(), {corners[i - 1], corners[i - 2], corners[i]});
            }
        }
        // No part is added, yet this is not a fault; loadGltf complains only when the whole model
        // ends up without parts.
        if (tris.empty()) return true;
        if (!haveNormals) {
            // Area-weighted corner normals from the triangles.
            for (auto& v : mesh.vertices) v.normal = glm::vec3(0);
            // Must run before the mirroring below, while positions and winding are still glTF's;
            // the cross product then points outward.
            for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
                gl::MeshVertex &a = mesh.vertices[tris[t]], &b = mesh.vertices[tris[t + 1]], &c = mesh.vertices[tris[t + 2]];
                // Left unnormalized: its length is twice the triangle's area, so large triangles
                // weigh more in the sum at a shared corner.
                const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
                a.normal += n;
                b.normal += n;
                c.normal += n;
            }
        }
        for (auto& v : mesh.vertices) {
            const float len = glm::length(v.normal);
            // A vertex that no triangle uses, or whose normals cancel out, has no direction to
            // normalize and gets straight up instead.
            v.normal = len > 1e-12f && std::isfinite(len) ? v.normal / len : glm::vec3(0, 1, 0);
            // Into our left-handed space.
            v.position.x = -v.position.x;
            v.normal.x = -v.normal.x;
        }
        // The mirror turns the winding round; swapping two corners turns it back.
        mesh.indices.reserve(tris.size());
        // For example (0,1,2) is stored as (0,2,1). The order matches the x flip above, so neither
        // can change alone.
        for (std::size_t t = 0; t + 2 < tris.size(); t += 3) mesh.indices.insert(mesh.indices.end(), {tris[t], tris[t + 2], tris[t + 1]});

        if (p.material >= 0 && static_cast<std::size_t>(p.material) < m.materials.size()) {
            const tinygltf::Material& mat = m.materials[static_cast<std::size_t>(p.material)];
            const std::vector<double>& f = mat.pbrMetallicRoughness.baseColorFactor;
            // A factor that does not have four numbers leaves the part's default colour in place.
            if (f.size() == 4)
                part.baseColor = glm::clamp(glm::vec4(f[0], f[1], f[2], f[3]), glm::vec4(0), glm::vec4(1));
            part.texture = picture(mat.pbrMetallicRoughness.baseColorTexture.index);
            part.blend = mat.alphaMode == "BLEND";
            // The lower bound keeps a masked material's cutoff above 0 even if the file says 0,
            // because the test below takes a cutoff of 0 or less to mean opaque.
            if (mat.alphaMode == "MASK") part.alphaCutoff = std::clamp(static_cast<float>(mat.alphaCutoff), 1e-3f, 1.0f);
            // An opaque material's alpha means nothing (the format says to ignore it).
            if (!part.blend && part.alphaCutoff <= 0) part.baseColor.w = 1;
        }
        out.parts.push_back(std::move(part));
        return true;
    }

    // A node's detail level from its extras ("lod", with its level's "screenSize"); a stand-in
    // given none casts at every level.
    int detailOf(const tinygltf::Value& extras, bool standIn) {
        const auto number = [&](const char* key, double& out) {
            if (!extras.IsObject() || !extras.Has(key) || !extras.Get(key).IsNumber()) return false;
            out = extras.Get(key).GetNumberAsDouble();
            return std::isfinite(out);
        };
        double lod = 0;
        if (!number("lod", lod) || lod != std::floor(lod) || lod < 0 || lod >= kDetailLevels) return standIn ? -1 : 0;
        const int level = static_cast<int>(lod);
        // Counts up to the highest level seen, so a model with just levels 0 and 2 reports 3.
        out.detailLevels = std::max(out.detailLevels, level + 1);
        double size = 0;
        // Level 0 takes no screen size. When several nodes of one level give different sizes the
        // largest wins: 0.2 and 0.5 give 0.5.
        if (level > 0 && number("screenSize", size) && size > 0) {
            float& below = out.screenSize[static_cast<std::size_t>(level)];
            below = std::max(below, static_cast<float>(size));
        }
        return level;
    }

    // Adds the node's mesh and then its children, depth first. `path` holds the ancestors of the
    // current node, and `parent` is their combined transform.
    bool node(int index, const glm::mat4& parent, std::set<int>& path) {
        if (index < 0 || static_cast<std::size_t>(index) >= m.nodes.size()) {
            why = "node " + std::to_string(index) + " does not exist";
            return false;
        }
        // Checked before descending, so a loop ends here instead of recursing without end. With a
        // limit of 64, a chain of 64 nodes passes and the 65th fails.
        if (path.count(index) || path.size() >= kMaxNodeDepth) {
            why = "the node tree loops back on itself or is too deep";
            return false;
        }
        const tinygltf::Node& n = m.nodes[static_cast<std::size_t>(index)];
        const glm::mat4 world = parent * nodeMatrix(n);
        if (n.mesh >= 0) {
            if (static_cast<std::size_t>(n.mesh) >= m.meshes.size()) {
                why = "node " + std::to_string(index) + " names mesh " + std::to_string(n.mesh) + ", which does not exist";
                return false;
            }
            std::string shadow;
            if (n.extras.IsObject() && n.extras.Has("shadow") && n.extras.Get("shadow").IsString())
                shadow = n.extras.Get("shadow").Get<std::string>();
            const int detail = detailOf(n.extras, shadow == "only");
            for (const tinygltf::Primitive& p : m.meshes[static_cast<std::size_t>(n.mesh)].primitives)
                if (!primitive(p, world, shadow, detail)) return false;
        }
        path.insert(index);
        for (int child : n.children)
            if (!node(child, world, path)) return false;
        // Taken out again so that a node reached through two different parents is not mistaken for
        // a loop. After a failure the set is left as it is, since the load stops.
        path.erase(index);
        return true;
    }

    bool run() {
        std::vector<int> roots;
        if (!m.scenes.empty()) {
            // Falls back to the first scene when the file names no default or one that does not
            // exist.
            const int s = m.defaultScene >= 0 && static_cast<std::size_t>(m.defaultScene) < m.scenes.size() ? m.defaultScene : 0;
            roots = m.scenes[static_cast<std::size_t>(s)].nodes;
        } else if (!m.nodes.empty()) {
            // Without scenes the roots are the nodes that are nobody's child. If all nodes lie on
            // loops there are no roots, and the model ends up without parts.
            std::vector<bool> child(m.nodes.size(), false);
            for (const tinygltf::Node& n : m.nodes)
                for (int c : n.children)
                    if (c >= 0 && static_cast<std::size_t>(c) < child.size()) child[static_cast<std::size_t>(c)] = true;
            for (std::size_t i = 0; i < m.nodes.size(); ++i)
                if (!child[i]) roots.push_back(static_cast<int>(i));
        } else {
            // No nodes at all: every mesh where it stands.
            for (const tinygltf::Mesh& mesh : m.meshes)
                for (const tinygltf::Primitive& p : mesh.primitives)
                    if (!primitive(p, glm::mat4(1))) return false;
        }
        for (int r : roots) {
            std::set<int> path;
            if (!node(r, glm::mat4(1), path)) return false;
        }
        // Node transforms into our space: mirror, transform, mirror back.
        const glm::mat4 mirror = glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1));
        // Vertices are already mirrored, so the first mirror applied undoes that and the last one
        // mirrors the result. A move by (2,0,0) becomes (-2,0,0): x = 1 is stored as -1 and lands
        // on -3, the mirror of 3. This must run once, after all parts are gathered.
        for (GltfPart& part : out.parts) part.transform = mirror * part.transform * mirror;
        return true;
    }
};

}  // namespace

// Returns the model, or nullopt with `error` naming the path and the reason.
std::optional<GltfModel> loadGltf(const fs::path& contentDir, const std::string& path, std::string& error) {
    const auto fail = [&](const std::string& why) {
        error = "model \"" + path + "\" is not drawn: " + why;
        return std::nullopt;
    };
    const fs::path rel(path);
    // Refuses ".." even where it would lead back inside the folder; names within the model file
    // are held to the looser rule of inside instead.
    if (path.empty() || rel.is_absolute() || std::any_of(rel.begin(), rel.end(), [](const auto& p) { return p == ".."; }))
        return fail("the path must be relative to the content folder, without \"..\"");
    std::error_code ec;
    // The reader's callbacks get a pointer to this object, so it has to stay alive until parsing
    // is done.
    Sandbox box{fs::absolute(contentDir, ec).lexically_normal()};
    const fs::path file = contentDir / rel;
    if (!fs::is_regular_file(file, ec)) return fail("no such file under " + contentDir.string());

    std::vector<unsigned char> bytes;
    std::string readError;
    // Reads through the same function as the callbacks, so the size limit holds here too. It also
    // keeps the casts to unsigned int below from cutting the length short.
    if (!sandboxRead(&bytes, &readError, file.string(), &box)) return fail(readError);

    tinygltf::TinyGLTF reader;
    reader.SetFsCallbacks({sandboxExists, sandboxExpand, sandboxRead, sandboxWrite, &box});
    reader.SetImageLoader(decodeImage, nullptr);
    tinygltf::Model model;
    std::string err, warn;
    // Names inside the model are relative to the model's own folder, not to the content folder.
    const std::string baseDir = file.parent_path().string();
    // A binary file is known by its first four bytes, not its extension, so a misnamed file still
    // loads.
    const bool binary = bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0;
    const bool ok = binary ? reader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                                         static_cast<unsigned int>(bytes.size()), baseDir)
                           : reader.LoadASCIIFromString(&model, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                                        static_cast<unsigned int>(bytes.size()), baseDir);
    if (!ok) {
        while (!err.empty() && (err.back() == '\n' || err.back() == ' ')) err.pop_back();
        // Joins tinygltf's separate lines so that the error stays one line.
        std::replace(err.begin(), err.end(), '\n', ' ');
        return fail(err.empty() ? "not a glTF 2.0 file" : err);
    }
    Loader loader{model, {}, {}, {}};
    if (!loader.run()) return fail(loader.why);
    if (loader.out.parts.empty()) return fail("it holds no triangles to draw");
    // A member is not moved on return by itself; without std::move the parts would be copied.
    // Pixels and vertices were copied out of `model`, so the result stays valid after it is gone.
    return std::move(loader.out);
}

}  // namespace engine
