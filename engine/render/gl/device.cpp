// engine/render/gl/device.cpp
#include "engine/render/gl/device.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/log/log.h"
#include "engine/render/gl/gl.h"
#include "engine/render/gl/gl_context.h"

namespace engine::gl {

// Owns the renderer's GL objects behind handles and turns draw calls into GL calls. Creation gives
// back an empty handle on failure, and a handle whose object is gone is refused or ignored on use.
// In a frame, instances, UI vertices and uniform blocks are streamed in, beginPass chooses the
// target, and draw sets program, state, textures and vertex array. The members program_, vao_ and
// state_ mirror what GL has current so that repeats are skipped; code that changes GL without them
// must bring them up to date. Multisampled targets are resolved before they are read or shown.
struct Device::Texture {
    GLuint id = 0;
    TextureDesc desc;
    int levels = 1;
};

struct Device::Program {
    GLuint id = 0;
    std::string name;
    // Indexed by Uniform; -1 where the linked program has no such active uniform.
    std::array<GLint, static_cast<std::size_t>(Uniform::count)> locations{};
};

struct Device::Target {
    TargetDesc desc;
    GLuint fbo = 0;             // drawn into
    GLuint colour = 0, depth = 0;   // renderbuffers of fbo
    // Zero for single-sampled targets, whose fbo is then read directly.
    GLuint resolveFbo = 0, resolveColour = 0;   // multisampled only
    // The texture itself lives in textures_; destroying the target destroys it as well.
    TextureHandle depthTexture;                  // depth-only targets
};

struct Device::Mesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    std::string label;
    // The first instance this mesh's vertex array points at. -1 lies outside the unsigned range of
    // instance numbers, so it forces the pointers to be set on the next draw.
    std::int64_t instancesAt = -1;
};

namespace {

// Vertex attribute locations, as the shaders declare them.
constexpr GLuint kPosition = 0, kNormal = 1, kUv = 2, kColor = 3;
// The matrices take three locations each, one per vec4: 4 to 6 for the model, 7 to 9 for the
// normal matrix. A new attribute must not land inside those ranges.
constexpr GLuint kModel = 4, kNormalMatrix = 7, kInstanceColor = 10, kEmission = 11, kLights = 12;
constexpr GLuint kUiPosition = 0, kUiUv = 1, kUiColor = 2;

// In the order of the Uniform enumeration, because locations are stored and looked up by its
// values. The assertion below checks the count only, not the order.
constexpr const char* kUniformNames[] = {"uBaseTexture", "uShadowMap", "uWater", "uWaterFresnel", "uViewportSize",
                                         "uShadowLightMatrix"};
static_assert(std::size(kUniformNames) == static_cast<std::size_t>(Uniform::count));

// With a buffer bound, GL takes a byte offset in its pointer parameters; this makes the cast.
void* offset(std::size_t bytes) { return reinterpret_cast<void*>(bytes); }

// Counts levels down to 1x1 by halving the longer side: 256x64 takes eight halvings, so nine
// levels.
int mipLevels(int w, int h) {
    int levels = 1;
    for (int side = std::max(w, h); side > 1; side >>= 1) ++levels;
    return levels;
}

// How GL stores the texels, and the layout and component type in which callers hand them over.
struct Formats {
    GLenum internal, format, type;
};

Formats formatsOf(TextureFormat f) {
    switch (f) {
        case TextureFormat::rgba8: return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
        // GL decodes the colour channels to linear light when this format is sampled; alpha is
        // left as it is.
        case TextureFormat::srgba8: return {GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE};
        case TextureFormat::alpha8: return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
        case TextureFormat::depth: return {GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT};
    }
    // Reached only by a value outside the enumeration.
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
}

// Compiles one stage; 0 after one error line with the compiler's log.
GLuint compile(GLenum stage, const std::string& name, const std::string& source) {
    GLuint s = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (ok) return s;
    GLint length = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing zero and may be 0; at least one byte is kept, and the zeros
    // and line ends are trimmed before logging.
    std::string info(static_cast<std::size_t>(std::max(length, 1)), '\0');
    glGetShaderInfoLog(s, length, nullptr, info.data());
    while (!info.empty() && (info.back() == '\0' || info.back() == '\n')) info.pop_back();
    log().error("shader " + name + (stage == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
                " does not compile: " + info);
    glDeleteShader(s);
    return 0;
}

std::string fboStatusName(GLenum status) {
    switch (status) {
        case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
        case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
        case GL_FRAMEBUFFER_UNSUPPORTED: return "GL_FRAMEBUFFER_UNSUPPORTED";
        case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: return "GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
        default: return "status " + std::to_string(status);
    }
}

// Tests the framebuffer bound at the moment, so the caller binds and attaches first; the label
// serves only the error line.
bool complete(const std::string& label) {
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    log().error("framebuffer " + label + " is incomplete: " + fboStatusName(status));
    return false;
}

// Grows a stream buffer to hold `bytes` (never shrinks) and fills it.
void stream(GLenum target, GLuint buffer, std::size_t& capacity, const void* data, std::size_t bytes,
            const char* label) {
    glBindBuffer(target, buffer);
    if (bytes > capacity) {
        // At least doubling keeps a slowly growing stream from reallocating each time: with 1000
        // bytes held and 1200 needed, it goes to 2000.
        capacity = std::max(bytes, capacity * 2);
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    } else {
        // Orphaned first, so a draw still reading last frame's data does not stall this one.
        glBufferData(target, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    // An empty stream still gets its storage renewed, but nothing is copied.
    if (bytes) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    check("glBufferSubData", label);
}

}  // namespace

// Makes the shared buffers and vertex arrays and sets the GL state that stays fixed for the
// device's life. The context must be current already.
Device::Device(const GlContext& context) : desktop_(context.desktop()) {
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize_);
    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &uiBuffer_);
    glGenBuffers(2, blockBuffers_.data());
    glGenVertexArrays(1, &emptyVao_);
    glGenVertexArrays(1, &uiVao_);
    glBindVertexArray(uiVao_);
    // Each attribute pointer records the buffer bound here. setUiVertices later renews the storage
    // of this same buffer name, so the pointers stay valid and are never set again.
    glBindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
    glEnableVertexAttribArray(kUiPosition);
    glVertexAttribPointer(kUiPosition, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), offset(offsetof(UiVertex, position)));
    glEnableVertexAttribArray(kUiUv);
    glVertexAttribPointer(kUiUv, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), offset(offsetof(UiVertex, uv)));
    glEnableVertexAttribArray(kUiColor);
    // Normalised: a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(kUiColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex), offset(offsetof(UiVertex, color)));
    glBindVertexArray(0);
    vao_ = 0;
    // Our meshes wind clockwise as seen from outside (left-handed space, y up on screen).
    glFrontFace(GL_CW);
    // Only the amounts are set here; applyState switches the offset on and off.
    glPolygonOffset(1.5f, 2.0f);
    // Rows are tightly packed both ways. With GL's default of 4, a one-byte-per-pixel row 3 pixels
    // wide would be read as 4 bytes and the picture would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    check("device setup", context.description());
}

// Deletes through GL, so the context must still be current.
Device::~Device() {
    textures_.forEach([](Texture& t) { glDeleteTextures(1, &t.id); });
    programs_.forEach([](Program& p) { glDeleteProgram(p.id); });
    // Depth textures are not deleted here: they are entries of textures_ and went with the first
    // loop.
    targets_.forEach([](Target& t) {
        glDeleteFramebuffers(1, &t.fbo);
        if (t.resolveFbo) glDeleteFramebuffers(1, &t.resolveFbo);
        const GLuint rbs[] = {t.colour, t.depth, t.resolveColour};
        for (GLuint rb : rbs)
            if (rb) glDeleteRenderbuffers(1, &rb);
    });
    meshes_.forEach([](Mesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
    });
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &uiBuffer_);
    glDeleteBuffers(2, blockBuffers_.data());
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &uiVao_);
}

ProgramHandle Device::createProgram(const std::string& name, const std::vector<std::string_view>& vertex,
                                    const std::vector<std::string_view>& fragment, const std::string& defines) {
    // ES needs precision stated for floats and shadow samplers in fragment shaders; desktop
    // GLSL takes and ignores the same lines.
    const std::string head = std::string(desktop_ ? "#version 330 core\n" : "#version 300 es\n") +
                             "precision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n" +
                             defines;
    // The head comes first because GLSL wants the version line before any other code, and the
    // defines must precede the parts that test them. Each part gets a line end so that its last
    // line cannot run into the next part.
    const auto join = [&](const std::vector<std::string_view>& parts) {
        std::string s = head;
        for (std::string_view p : parts) {
            s += p;
            s += '\n';
        }
        return s;
    };
    const GLuint vs = compile(GL_VERTEX_SHADER, name, join(vertex));
    // Skipped when the vertex stage failed, so one broken program gives one error line.
    const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, name, join(fragment)) : 0;
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        return {};
    }
    Program p;
    p.name = name;
    p.id = glCreateProgram();
    glAttachShader(p.id, vs);
    glAttachShader(p.id, fs);
    glLinkProgram(p.id);
    // Attached shaders are only marked for deletion and go when the program does, so this covers
    // the failing link below as well.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(p.id, GL_INFO_LOG_LENGTH, &length);
        std::string info(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetProgramInfoLog(p.id, length, nullptr, info.data());
        while (!info.empty() && (info.back() == '\0' || info.back() == '\n')) info.pop_back();
        log().error("shader " + name + " does not link: " + info);
        glDeleteProgram(p.id);
        return {};
    }
    // Looked up once, as asking GL by name for each draw would be slow.
    for (std::size_t i = 0; i < p.locations.size(); ++i) p.locations[i] = glGetUniformLocation(p.id, kUniformNames[i]);
    const auto bindBlock = [&](const char* block, unsigned binding) {
        const GLuint index = glGetUniformBlockIndex(p.id, block);
        // A program that does not use the block has no index for it, which is no error.
        if (index != GL_INVALID_INDEX) glUniformBlockBinding(p.id, index, binding);
    };
    bindBlock("FrameBlock", kFrameBlockBinding);
    bindBlock("LightBlock", kLightBlockBinding);
    // glUniform1i writes to the current program, so it must be in use before its samplers are set.
    use(p.id);
    if (GLint l = p.locations[static_cast<std::size_t>(Uniform::baseTexture)]; l >= 0) glUniform1i(l, 0);
    // Samplers start at unit 0; without this the shadow map would be read from the base texture's
    // unit. The numbers are the indices of DrawCall's textures.
    if (GLint l = p.locations[static_cast<std::size_t>(Uniform::shadowMap)]; l >= 0) glUniform1i(l, 1);
    if (!check("glLinkProgram", "shader " + name)) {
        glDeleteProgram(p.id);
        // The deleted program was current. Forgetting it keeps use from skipping a later program
        // that GL gives the same number.
        program_ = 0;
        return {};
    }
    return programs_.add(std::move(p));
}

// Looks up by name alone: a second call with the same name gets the first program, whatever
// sources or defines it passes. A failed program is kept as an empty handle, so it is not compiled
// again and logs once.
ProgramHandle Device::sharedProgram(const std::string& name, const std::vector<std::string_view>& vertex,
                                    const std::vector<std::string_view>& fragment, const std::string& defines) {
    auto it = shared_.find(name);
    if (it == shared_.end()) it = shared_.emplace(name, createProgram(name, vertex, fragment, defines)).first;
    return it->second;
}

void Device::destroy(ProgramHandle h) {
    Program p;
    if (!programs_.remove(h, p)) return;
    if (program_ == p.id) program_ = 0;
    glDeleteProgram(p.id);
}

// Pixels may be null, for a texture to be filled later or rendered into; its contents are
// undefined until then.
TextureHandle Device::createTexture(const TextureDesc& desc, const std::uint8_t* pixels) {
    if (desc.width < 1 || desc.height < 1 || desc.width > maxTextureSize_ || desc.height > maxTextureSize_) {
        log().error("texture " + desc.label + " is not made: " + std::to_string(desc.width) + "x" +
                    std::to_string(desc.height) + " is outside 1.." + std::to_string(maxTextureSize_));
        return {};
    }
    Texture t;
    t.desc = desc;
    t.levels = desc.mipmaps ? mipLevels(desc.width, desc.height) : 1;
    const Formats f = formatsOf(desc.format);
    glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    // Storage is immutable: size, format and level count are fixed here, and updateTexture can
    // replace texels only.
    glTexStorage2D(GL_TEXTURE_2D, t.levels, f.internal, desc.width, desc.height);
    const GLint wrap = desc.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    const GLint mag = desc.linear ? GL_LINEAR : GL_NEAREST;
    // A texture with one level must not get a mipmap filter, or GL treats it as incomplete and it
    // samples as black.
    const GLint min = desc.mipmaps ? (desc.linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST) : mag;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    if (desc.format == TextureFormat::alpha8) {
        // The single channel is read as white with the stored byte as alpha, so a byte of 128
        // samples as (1, 1, 1, 0.502) and shaders need no separate case for this format.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    if (desc.format == TextureFormat::depth) {
        // Sampling compares a reference depth with the stored one and yields how far the reference
        // is less or equal, as shadow samplers expect.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    if (pixels) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, desc.width, desc.height, f.format, f.type, pixels);
        // The smaller levels are computed from level 0, so this has to follow its upload.
        if (t.levels > 1) glGenerateMipmap(GL_TEXTURE_2D);
    }
    if (!check("glTexStorage2D", "texture " + desc.label)) {
        glDeleteTextures(1, &t.id);
        return {};
    }
    return textures_.add(std::move(t));
}

// The rectangle is x, y, width, height in texels, and the pixels are in the texture's own format
// with no padding between rows. An empty rectangle is passed over silently.
void Device::updateTexture(TextureHandle h, glm::ivec4 r, const std::uint8_t* pixels) {
    Texture* t = textures_.get(h);
    if (!t) {
        log().error("a texture update names a texture that is gone");
        return;
    }
    if (r.z < 1 || r.w < 1) return;
    const Formats f = formatsOf(t->desc.format);
    glBindTexture(GL_TEXTURE_2D, t->id);
    glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.z, r.w, f.format, f.type, pixels);
    // Rebuilds the whole chain even for a small rectangle, so many small updates to a mipmapped
    // texture add up.
    if (t->levels > 1) glGenerateMipmap(GL_TEXTURE_2D);
    check("glTexSubImage2D", "texture " + t->desc.label);
}

glm::ivec2 Device::textureSize(TextureHandle h) const {
    const Texture* t = textures_.get(h);
    return t ? glm::ivec2(t->desc.width, t->desc.height) : glm::ivec2(0);
}

void Device::destroy(TextureHandle h) {
    Texture t;
    if (textures_.remove(h, t)) glDeleteTextures(1, &t.id);
}

MeshHandle Device::createMesh(std::span<const MeshVertex> vertices, std::span<const std::uint32_t> indices,
                              const std::string& label) {
    Mesh m;
    m.label = label;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vertices);
    glGenBuffers(1, &m.indices);
    // Bound before the buffers: the vertex array records the index buffer binding and each
    // attribute's source.
    glBindVertexArray(m.vao);
    vao_ = m.vao;
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size_bytes()), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(kPosition);
    glVertexAttribPointer(kPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(kNormal);
    glVertexAttribPointer(kNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(kUv);
    glVertexAttribPointer(kUv, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), offset(offsetof(MeshVertex, uv)));
    glEnableVertexAttribArray(kColor);
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), offset(offsetof(MeshVertex, color)));
    // Locations 4 to 12 advance once per instance, not per vertex. Their pointers are left to
    // pointInstances, as they depend on the draw's first instance.
    for (GLuint a = kModel; a <= kLights; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    if (!check("glBufferData", "mesh " + label)) {
        // Unbound before deletion, with vao_ following, so the cache does not name a dead vertex
        // array.
        glBindVertexArray(0);
        vao_ = 0;
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vertices);
        glDeleteBuffers(1, &m.indices);
        return {};
    }
    return meshes_.add(std::move(m));
}

void Device::destroy(MeshHandle h) {
    Mesh m;
    if (!meshes_.remove(h, m)) return;
    // GL may reuse the number for a new vertex array; a stale vao_ would then make draw skip the
    // bind.
    if (vao_ == m.vao) {
        glBindVertexArray(0);
        vao_ = 0;
    }
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vertices);
    glDeleteBuffers(1, &m.indices);
}

// A colour target gets renderbuffers for colour and depth, plus a resolve framebuffer when
// multisampled. A depth-only target gets a texture that later passes can sample.
TargetHandle Device::createTarget(const TargetDesc& requested) {
    TargetDesc desc = requested;
    if (desc.width < 1 || desc.height < 1 || desc.width > maxTextureSize_ || desc.height > maxTextureSize_) {
        log().error("framebuffer " + desc.label + " is not made: " + std::to_string(desc.width) + "x" +
                    std::to_string(desc.height) + " is outside 1.." + std::to_string(maxTextureSize_));
        return {};
    }
    desc.samples = desc.samples > 1 ? std::min(desc.samples, maxSamples_) : 0;
    // Happens when the device's limit is 1: a request for 4 is cut to 1, which counts as not
    // multisampled.
    if (desc.samples == 1) desc.samples = 0;
    Target t;
    t.desc = desc;
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    bool ok = true;
    if (!desc.colour) {
        t.depthTexture = createTexture({desc.width, desc.height, TextureFormat::depth, false, false, true, desc.label},
                                       nullptr);
        const Texture* depth = textures_.get(t.depthTexture);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        if (depth) glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth->id, 0);
        // With no colour attachment, drawing and reading colour are turned off; some GL versions
        // otherwise call the framebuffer incomplete.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        ok = depth && complete(desc.label);
    } else {
        const auto renderbuffer = [&](GLenum format, int samples) {
            GLuint rb = 0;
            glGenRenderbuffers(1, &rb);
            glBindRenderbuffer(GL_RENDERBUFFER, rb);
            if (samples > 1) glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, desc.width, desc.height);
            else glRenderbufferStorage(GL_RENDERBUFFER, format, desc.width, desc.height);
            return rb;
        };
        t.colour = renderbuffer(GL_RGBA8, desc.samples);
        t.depth = renderbuffer(GL_DEPTH_COMPONENT24, desc.samples);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.colour);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        ok = complete(desc.label);
        // GL cannot read pixels straight from multisampled storage, so a single-sampled colour
        // buffer stands ready for resolve.
        if (ok && desc.samples > 1) {
            t.resolveColour = renderbuffer(GL_RGBA8, 0);
            glGenFramebuffers(1, &t.resolveFbo);
            glBindFramebuffer(GL_FRAMEBUFFER, t.resolveFbo);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.resolveColour);
            ok = complete(desc.label + " (resolved)");
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // The check comes first in the expression so that it runs, and reports, even when ok is
    // already false.
    ok = check("glFramebufferRenderbuffer", "framebuffer " + desc.label) && ok;
    // Added even when something failed, so that destroy releases whatever was made along one path.
    TargetHandle h = targets_.add(std::move(t));
    if (!ok) {
        destroy(h);
        return {};
    }
    return h;
}

void Device::destroy(TargetHandle h) {
    Target t;
    if (!targets_.remove(h, t)) return;
    glDeleteFramebuffers(1, &t.fbo);
    if (t.resolveFbo) glDeleteFramebuffers(1, &t.resolveFbo);
    for (GLuint rb : {t.colour, t.depth, t.resolveColour})
        if (rb) glDeleteRenderbuffers(1, &rb);
    destroy(t.depthTexture);
}

glm::ivec2 Device::targetSize(TargetHandle h) const {
    const Target* t = targets_.get(h);
    return t ? glm::ivec2(t->desc.width, t->desc.height) : glm::ivec2(0);
}

int Device::targetSamples(TargetHandle h) const {
    const Target* t = targets_.get(h);
    return t ? t->desc.samples : 0;
}

TextureHandle Device::depthTexture(TargetHandle h) const {
    const Target* t = targets_.get(h);
    return t ? t->depthTexture : TextureHandle{};
}

// Replaces all instances of the frame. Draws pick theirs by firstInstance, so those numbers count
// from the start of this span.
void Device::setInstances(std::span<const InstanceData> instances) {
    stream(GL_ARRAY_BUFFER, instanceBuffer_, instanceCapacity_, instances.data(), instances.size_bytes(),
           "the instance stream");
    // The buffer may have moved in GL's memory; every mesh points at it afresh on its next draw.
    meshes_.forEach([](Mesh& m) { m.instancesAt = -1; });
}

void Device::setUiVertices(std::span<const UiVertex> vertices) {
    stream(GL_ARRAY_BUFFER, uiBuffer_, uiCapacity_, vertices.data(), vertices.size_bytes(), "the UI stream");
}

void Device::setUniformBlock(unsigned binding, const void* data, std::size_t bytes) {
    // Bindings beyond the buffers made in the constructor are ignored without a message.
    if (binding >= blockBuffers_.size()) return;
    stream(GL_UNIFORM_BUFFER, blockBuffers_[binding], blockCapacity_[binding], data, bytes, "a uniform block");
    // The stream bound the buffer to the general target only; the programs' blocks read from the
    // numbered binding.
    glBindBufferBase(GL_UNIFORM_BUFFER, binding, blockBuffers_[binding]);
}

// Binds the target and its full viewport, and clears on request. A null colour leaves the colour
// as it was, and depth-only targets ignore it. If the target is gone, the previous framebuffer
// stays bound.
void Device::beginPass(TargetHandle h, const glm::vec4* clearColour, bool clearDepth) {
    Target* t = targets_.get(h);
    if (!t) {
        log().error("a pass names a framebuffer that is gone");
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo);
    glViewport(0, 0, t->desc.width, t->desc.height);
    GLbitfield mask = 0;
    if (clearColour && t->desc.colour) {
        glClearColor(clearColour->x, clearColour->y, clearColour->z, clearColour->w);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (clearDepth) {
        mask |= GL_DEPTH_BUFFER_BIT;
        // Clearing obeys the masks: open them first.
        applyState(state_ | state::depthWrite | state::colorWrite);
    }
    if (mask) glClear(mask);
    check("glClear", "framebuffer " + t->desc.label);
}

// Draws straight into the window, or into framebuffer 0 when the handle names no target. Nothing
// is cleared, so what is there stays underneath.
void Device::beginWindowPass(TargetHandle window, glm::ivec2 windowPixels) {
    const Target* w = targets_.get(window);
    glBindFramebuffer(GL_FRAMEBUFFER, w ? w->fbo : 0);
    glViewport(0, 0, windowPixels.x, windowPixels.y);
}

void Device::use(unsigned program) {
    if (program_ == program) return;
    glUseProgram(program);
    program_ = program;
}

// Also makes the program current, because the glUniform calls that follow write to the current
// one. A missing program or uniform gives -1, and the setters then do nothing.
int Device::location(ProgramHandle h, Uniform u) {
    const Program* p = programs_.get(h);
    if (!p) return -1;
    use(p->id);
    return p->locations[static_cast<std::size_t>(u)];
}

void Device::setUniform(ProgramHandle program, Uniform u, int v) {
    if (const int l = location(program, u); l >= 0) glUniform1i(l, v);
}

void Device::setUniform(ProgramHandle program, Uniform u, glm::vec2 v) {
    if (const int l = location(program, u); l >= 0) glUniform2f(l, v.x, v.y);
}

void Device::setUniform(ProgramHandle program, Uniform u, const glm::vec4& v) {
    if (const int l = location(program, u); l >= 0) glUniform4f(l, v.x, v.y, v.z, v.w);
}

void Device::setUniform(ProgramHandle program, Uniform u, const glm::mat4& v) {
    if (const int l = location(program, u); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, &v[0][0]);
}

// Changes only what differs: the exclusive-or has a bit set for each flag that flips, and state_
// is taken over at the end. GL calls that bypass this would leave state_ wrong and later changes
// skipped.
void Device::applyState(std::uint32_t s) {
    const std::uint32_t changed = s ^ state_;
    if (!changed) return;
    const auto toggle = [](GLenum cap, bool on) { on ? glEnable(cap) : glDisable(cap); };
    if (changed & state::depthTest) toggle(GL_DEPTH_TEST, s & state::depthTest);
    if (changed & state::depthLessEqual) glDepthFunc(s & state::depthLessEqual ? GL_LEQUAL : GL_LESS);
    if (changed & state::depthWrite) glDepthMask(s & state::depthWrite ? GL_TRUE : GL_FALSE);
    // The two flags share one GL switch, so they are handled together. If both are set, front
    // faces are culled.
    if (changed & (state::cullBack | state::cullFront)) {
        toggle(GL_CULL_FACE, s & (state::cullBack | state::cullFront));
        if (s & (state::cullBack | state::cullFront)) glCullFace(s & state::cullFront ? GL_FRONT : GL_BACK);
    }
    if (changed & state::blendAlpha) {
        toggle(GL_BLEND, s & state::blendAlpha);
        // Alpha accumulates too, so a picture read back has the coverage of what was drawn.
        if (s & state::blendAlpha) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    }
    if (changed & state::colorWrite) {
        const GLboolean on = s & state::colorWrite ? GL_TRUE : GL_FALSE;
        glColorMask(on, on, on, on);
    }
    if (changed & state::polygonOffset) toggle(GL_POLYGON_OFFSET_FILL, s & state::polygonOffset);
    state_ = s;
}

void Device::pointInstances(std::uint32_t first) {
    const auto base = static_cast<std::size_t>(first) * sizeof(InstanceData);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint r = 0; r < 3; ++r)
        glVertexAttribPointer(kModel + r, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              offset(base + offsetof(InstanceData, model) + r * sizeof(glm::vec4)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(kNormalMatrix + c, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                              offset(base + offsetof(InstanceData, normal) + c * sizeof(glm::vec4)));
    glVertexAttribPointer(kInstanceColor, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          offset(base + offsetof(InstanceData, color)));
    glVertexAttribPointer(kEmission, 4, GL_FLOAT, GL_FALSE, sizeof(InstanceData),
                          offset(base + offsetof(InstanceData, emission)));
    // The integer form passes the bits unchanged; the ordinary one would convert them to floats.
    glVertexAttribIPointer(kLights, 2, GL_UNSIGNED_INT, sizeof(InstanceData), offset(base + offsetof(InstanceData, lights)));
}

// Returns false, after an error line, when the program, a texture or the mesh is gone. Instances
// or vertices must have been streamed before, and a pass begun, as this binds no framebuffer.
bool Device::draw(const DrawCall& call, const char* what) {
    const Program* p = programs_.get(call.program);
    if (!p) {
        log().error(std::string("draw ") + what + " is refused: its shader is missing");
        return false;
    }
    use(p->id);
    applyState(call.state);
    for (std::size_t unit = 0; unit < call.textures.size(); ++unit) {
        // An empty slot leaves its unit as an earlier draw had it, so a shader that samples the
        // unit needs its slot filled.
        if (!call.textures[unit]) continue;
        const Texture* t = textures_.get(call.textures[unit]);
        if (!t) {
            log().error(std::string("draw ") + what + " is refused: its texture is gone");
            return false;
        }
        glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
        glBindTexture(GL_TEXTURE_2D, t->id);
    }
    switch (call.source) {
        case DrawSource::mesh: {
            Mesh* m = meshes_.get(call.mesh);
            if (!m) {
                log().error(std::string("draw ") + what + " is refused: its mesh is gone");
                return false;
            }
            if (vao_ != m->vao) {
                glBindVertexArray(m->vao);
                vao_ = m->vao;
            }
            // Draws of one mesh that start at the same instance reuse the pointers, until
            // setInstances resets the mark.
            if (m->instancesAt != call.firstInstance) {
                pointInstances(call.firstInstance);
                m->instancesAt = call.firstInstance;
            }
            // The index range starts at a byte offset: a first index of 6 is 24 bytes in.
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(call.count), GL_UNSIGNED_INT,
                                    offset(static_cast<std::size_t>(call.first) * sizeof(std::uint32_t)),
                                    static_cast<GLsizei>(call.instances));
            return check("glDrawElementsInstanced", what, m->label);
        }
        case DrawSource::ui:
            if (vao_ != uiVao_) {
                glBindVertexArray(uiVao_);
                vao_ = uiVao_;
            }
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(call.first), static_cast<GLsizei>(call.count));
            return check("glDrawArrays", what);
        case DrawSource::fullscreen:
            // The core profile draws nothing without a vertex array, so an empty one is bound;
            // with no attributes, the vertex shader has to make its three corners from the vertex
            // number.
            if (vao_ != emptyVao_) {
                glBindVertexArray(emptyVao_);
                vao_ = emptyVao_;
            }
            glDrawArrays(GL_TRIANGLES, 0, 3);
            return check("glDrawArrays", what);
    }
    return false;
}

// Averages the samples into the single-sampled buffer. Without one there is nothing to do and fbo
// is read directly. It changes both framebuffer bindings, so callers bind their own afterwards.
bool Device::resolve(Target& t) {
    if (!t.resolveFbo) return true;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, t.resolveFbo);
    glBlitFramebuffer(0, 0, t.desc.width, t.desc.height, 0, 0, t.desc.width, t.desc.height, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    return check("glBlitFramebuffer", "resolving framebuffer " + t.desc.label);
}

// Reads x, y, width, height from the framebuffer bound for reading, then leaves framebuffer 0
// bound. The vector is resized to four bytes a pixel: 3x2 gives 24.
bool Device::readBound(glm::ivec4 r, std::vector<std::uint8_t>& rgba, const std::string& what) {
    const auto w = static_cast<std::size_t>(r.z), rows = static_cast<std::size_t>(r.w);
    rgba.resize(w * rows * 4);
    glReadPixels(r.x, r.y, r.z, r.w, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!check("glReadPixels", what)) return false;
    // GL's rows run from the bottom; pictures' from the top.
    std::vector<std::uint8_t> row(w * 4);
    // Swaps rows from the outside in, up to the middle: of five rows, 0 and 4 then 1 and 3 change
    // places, and row 2 stays.
    for (std::size_t y = 0; y < rows / 2; ++y) {
        std::uint8_t* a = rgba.data() + y * w * 4;
        std::uint8_t* b = rgba.data() + (rows - 1 - y) * w * 4;
        std::memcpy(row.data(), a, w * 4);
        std::memcpy(a, b, w * 4);
        std::memcpy(b, row.data(), w * 4);
    }
    return true;
}

bool Device::readPixels(TargetHandle h, std::vector<std::uint8_t>& rgba) {
    Target* t = targets_.get(h);
    // Depth-only targets are turned away as well, having no colour to read.
    if (!t || !t->desc.colour) {
        log().error("a read-back names a framebuffer that is gone");
        return false;
    }
    if (!resolve(*t)) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t->resolveFbo ? t->resolveFbo : t->fbo);
    return readBound({0, 0, t->desc.width, t->desc.height}, rgba, "framebuffer " + t->desc.label);
}

bool Device::readWindow(glm::ivec4 rect, std::vector<std::uint8_t>& rgba) {
    if (rect.z < 1 || rect.w < 1) return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // The back buffer holds the finished picture only until the swap, after which its contents are
    // undefined, so read before swapping.
    glReadBuffer(GL_BACK);
    return readBound(rect, rgba, "the window");
}

void Device::present(TargetHandle h, TargetHandle windowTarget, glm::ivec2 window, glm::ivec4 dest) {
    Target* t = targets_.get(h);
    // Resolving comes first because it rebinds both framebuffers; the window is bound after it.
    if (!t || !resolve(*t)) return;
    const Target* w = targets_.get(windowTarget);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, w ? w->fbo : 0);
    glViewport(0, 0, window.x, window.y);
    // The clear below obeys the colour mask, which a depth-only pass may have left closed.
    applyState(state_ | state::colorWrite);
    glClearColor(0, 0, 0, 1);
    // Blacks out the whole window, so that whatever `dest` leaves uncovered shows as bars:
    // 1280x720 shown at y 40 of a 1280x800 window has 40 pixels above and below.
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t->resolveFbo ? t->resolveFbo : t->fbo);
    // At equal size each pixel is copied exactly; otherwise linear filtering smooths the scaling.
    const bool same = dest.z == t->desc.width && dest.w == t->desc.height;
    glBlitFramebuffer(0, 0, t->desc.width, t->desc.height, dest.x, dest.y, dest.x + dest.z, dest.y + dest.w,
                      GL_COLOR_BUFFER_BIT, same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    check("glBlitFramebuffer", "showing framebuffer " + t->desc.label + " in the window");
}

}  // namespace engine::gl
