// engine/render/gl/device.h
// The GL device: every buffer, texture, shader program and framebuffer the renderer uses,
// made, filled and drawn with here and nowhere else. Resources are referred to by handles
// with a generation, so a handle kept past its resource's end is caught (it resolves to
// nothing and the call is refused with a logged line) rather than touching a reused GL name.
// A draw carries its whole render state as a bit mask; nothing is left toggled between draws.
// GL errors are checked where they can happen and named with the call and the object.
//
// A device belongs to one context, which must be current whenever the device is used, and
// goes before it.
#pragma once

#include <array>
#include <map>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/render/gl/handle_pool.h"
#include "engine/render/gl/vertex_formats.h"

namespace engine::gl {

class GlContext;

using BufferHandle = Handle<struct BufferTag>;
using TextureHandle = Handle<struct TextureTag>;
using ProgramHandle = Handle<struct ProgramTag>;
using TargetHandle = Handle<struct TargetTag>;
using MeshHandle = Handle<struct MeshTag>;

enum class TextureFormat {
    rgba8,    // 8-bit channels taken as they are (UI pictures: blended as the designer sees them)
    srgba8,   // 8-bit sRGB colour, linear alpha: decoded to linear light when sampled (3D surfaces)
    alpha8,   // one 8-bit channel sampled as white with that alpha (the glyph atlas)
    depth,    // 24-bit depth compared against a reference when sampled (shadow maps)
};

struct TextureDesc {
    int width = 0, height = 0;
    TextureFormat format = TextureFormat::rgba8;
    bool mipmaps = false;   // a full chain, made from level 0 on every upload
    bool repeat = false;    // wrap (3D surfaces) rather than clamp to the edge (UI)
    bool linear = true;     // filtered; false: nearest texel
    std::string label;      // names the texture in error lines
};

// A render state bit mask, one per draw.
namespace state {
constexpr std::uint32_t depthTest = 1u << 0;
constexpr std::uint32_t depthWrite = 1u << 1;
constexpr std::uint32_t depthLessEqual = 1u << 2;   // with depthTest: pass on equal too (the sky at the far plane)
constexpr std::uint32_t cullBack = 1u << 3;
constexpr std::uint32_t cullFront = 1u << 4;
constexpr std::uint32_t blendAlpha = 1u << 5;       // source over, straight alpha
constexpr std::uint32_t colorWrite = 1u << 6;
constexpr std::uint32_t polygonOffset = 1u << 7;    // shadow casters: depth pushed back by the slope
}  // namespace state

// Uniforms the programs may declare, looked up once per program at link time.
enum class Uniform : std::uint8_t {
    baseTexture,      // sampler2D
    shadowMap,        // sampler2DShadow
    water,            // vec4: wave scale, speed, strength, 0
    waterFresnel,     // vec4: fresnel colour (linear), 0
    viewportSize,     // vec2: pixels
    shadowLightMatrix,// mat4 (shadow pass)
    count
};

// The frame-wide uniform blocks, bound once per frame for every program.
constexpr unsigned kFrameBlockBinding = 0;
constexpr unsigned kLightBlockBinding = 1;

struct TargetDesc {
    int width = 0, height = 0;
    int samples = 0;        // 0: no multisampling; otherwise 2 or 4 (clamped to what GL offers)
    bool colour = true;     // false: depth only, into a depth texture (a shadow map)
    std::string label;
};

enum class DrawSource { mesh, ui, fullscreen };

struct DrawCall {
    ProgramHandle program;
    std::uint32_t state = state::colorWrite;
    DrawSource source = DrawSource::mesh;
    MeshHandle mesh;                       // DrawSource::mesh
    std::uint32_t first = 0, count = 0;    // indices of the mesh, or vertices of the UI stream
    std::uint32_t firstInstance = 0, instances = 1;   // into the frame's instance stream (meshes)
    std::array<TextureHandle, 2> textures{};          // units 0 and 1
};

class Device {
public:
    // Reads the context's abilities; the context must be current.
    explicit Device(const GlContext& context);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    bool desktop() const { return desktop_; }
    int maxSamples() const { return maxSamples_; }
    int maxTextureSize() const { return maxTextureSize_; }

    // Programs: shader sources in pieces (a shared part, then the stage's own), compiled with
    // the version line of this context and `defines` ahead of them. An invalid handle, after
    // one error line with the compiler's log, when they do not compile or link.
    ProgramHandle createProgram(const std::string& name, const std::vector<std::string_view>& vertex,
                                const std::vector<std::string_view>& fragment, const std::string& defines = "");
    void destroy(ProgramHandle h);
    // The same, made once per device and kept until it goes, for every renderer on the
    // device to share (one failed attempt is not repeated). Not to be destroyed by callers.
    ProgramHandle sharedProgram(const std::string& name, const std::vector<std::string_view>& vertex,
                                const std::vector<std::string_view>& fragment, const std::string& defines = "");

    TextureHandle createTexture(const TextureDesc& desc, const std::uint8_t* pixels);
    // Replaces a region of level 0 (rows from the top, tightly packed) and remakes the mipmaps.
    void updateTexture(TextureHandle h, glm::ivec4 region, const std::uint8_t* pixels);
    glm::ivec2 textureSize(TextureHandle h) const;
    void destroy(TextureHandle h);

    MeshHandle createMesh(std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices,
                          const std::string& label);
    void destroy(MeshHandle h);

    // Framebuffers. A colour target is RGBA8 with a depth buffer, multisampled as asked and
    // resolved into a plain one for reading or showing; a depth-only target is a depth texture.
    TargetHandle createTarget(const TargetDesc& desc);
    void destroy(TargetHandle h);
    glm::ivec2 targetSize(TargetHandle h) const;
    int targetSamples(TargetHandle h) const;
    TextureHandle depthTexture(TargetHandle h) const;

    // Per-frame streams, replaced whole each frame (the storage grows and is kept).
    void setInstances(std::span<const InstanceData> instances);
    void setUiVertices(std::span<const UiVertex> vertices);
    // The frame-wide uniform blocks (std140 layouts matching the shaders' blocks).
    void setUniformBlock(unsigned binding, const void* data, std::size_t bytes);

    // Starts drawing into `target`: bound, viewport over it, cleared as asked.
    void beginPass(TargetHandle target, const glm::vec4* clearColour, bool clearDepth);
    // Starts drawing over a window of `windowPixels` as present() left it (nothing cleared):
    // the context's own framebuffer, or `window` where given (a target standing in for one).
    void beginWindowPass(TargetHandle window, glm::ivec2 windowPixels);
    // Sets a uniform of `program` (it becomes the current program). Nothing happens for a
    // uniform the program does not use.
    void setUniform(ProgramHandle program, Uniform u, int v);
    void setUniform(ProgramHandle program, Uniform u, glm::vec2 v);
    void setUniform(ProgramHandle program, Uniform u, const glm::vec4& v);
    void setUniform(ProgramHandle program, Uniform u, const glm::mat4& v);
    // One draw; `what` names it in an error line. False when refused or GL reported an error.
    bool draw(const DrawCall& call, const char* what);

    // The target's picture as RGBA bytes, rows from the top (resolved first when multisampled).
    bool readPixels(TargetHandle target, std::vector<std::uint8_t>& rgba);
    // Shows the target in a window at `dest` (x, y from the bottom-left, width, height, in
    // pixels), the rest of the window black. The window is the context's own framebuffer, or
    // `window` where given (a target standing in for one).
    void present(TargetHandle target, TargetHandle window, glm::ivec2 windowPixels, glm::ivec4 dest);
    // What the window's back buffer holds in `rect` (x, y from the bottom-left, width, height),
    // as RGBA bytes, rows from the top.
    bool readWindow(glm::ivec4 rect, std::vector<std::uint8_t>& rgba);

private:
    struct Buffer;
    struct Texture;
    struct Program;
    struct Target;
    struct Mesh;

    bool resolve(Target& t);
    // Reads the bound read framebuffer's `rect` and turns the rows to run from the top.
    bool readBound(glm::ivec4 rect, std::vector<std::uint8_t>& rgba, const std::string& what);
    void applyState(std::uint32_t state);
    void use(unsigned program);
    void pointInstances(std::uint32_t firstInstance);
    int location(ProgramHandle program, Uniform u);

    bool desktop_ = false;
    int maxSamples_ = 0;
    int maxTextureSize_ = 2048;
    HandlePool<Texture, TextureTag> textures_;
    HandlePool<Program, ProgramTag> programs_;
    HandlePool<Target, TargetTag> targets_;
    HandlePool<Mesh, MeshTag> meshes_;
    std::map<std::string, ProgramHandle> shared_;

    unsigned instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    unsigned uiBuffer_ = 0, uiVao_ = 0;
    std::size_t uiCapacity_ = 0;
    unsigned emptyVao_ = 0;
    std::array<unsigned, 2> blockBuffers_{};
    std::array<std::size_t, 2> blockCapacity_{};

    // What GL has now, so unchanged state is not sent again; GL starts with depth writes and
    // colour writes on and everything else off.
    std::uint32_t state_ = state::depthWrite | state::colorWrite;
    unsigned program_ = 0;
    unsigned vao_ = 0;
    std::int64_t instancesAt_ = -1;   // first instance the bound mesh's instance attributes point at
};

}  // namespace engine::gl
