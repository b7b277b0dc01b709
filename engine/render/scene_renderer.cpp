// engine/render/scene_renderer.cpp
#include "engine/render/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/constants.hpp>

#include "engine/core/mesh_filter.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/log/log.h"
#include "engine/render/colour.h"
#include "engine/render/frustum.h"
#include "engine/render/light.h"
#include "engine/render/mesh_library.h"
#include "engine/render/render_settings.h"
#include "engine/render/shader_sources.h"
#include "engine/render/texture_library.h"
#include "engine/render/view_projection.h"
#include "engine/render/water.h"

namespace engine {
namespace {

// Without any directional light a scene is still lit: from the upper left behind the
// default view, as a plain white sun without shadows.
const glm::vec3& defaultSunDirection() {
    // Worked out once, on first use. Like the forward axis of a real light in gatherLights, it is
    // the way the light travels, not the way towards the sun.
    static const glm::vec3 d = Transform::fromEuler({50, -30, 0}) * glm::vec3(0, 0, 1);
    return d;
}

// Alpha is coverage rather than colour, so it passes through unconverted.
glm::vec4 linear(glm::vec4 srgb) { return glm::vec4(srgbToLinear(glm::vec3(srgb)), srgb.w); }

// The largest 64-bit value, set apart as a mark: drawMeshPass knows the sky by this key in the
// opaque pass, so no opaque batch may be keyed with it.
constexpr std::uint64_t kSkyKey = ~std::uint64_t{0};

// Mesh program variant bits: what the draw is, and what the frame has.
namespace variant {
// The combined bits index programs_.mesh and programs_.meshTried directly. Eight bits give indices
// 0 to 255, so a ninth would double the range those arrays must cover.
constexpr unsigned transparent = 1u << 0;
constexpr unsigned cutout = 1u << 1;        // with an alpha cutoff
constexpr unsigned water = 1u << 2;
constexpr unsigned objectLights = 1u << 3;   // some instance has lights besides the main one
constexpr unsigned textured = 1u << 4;
constexpr unsigned sunShadows = 1u << 5;
// At most one of the two fog bits is set, as draw picks one by the fog mode; with neither, the
// frame has no fog.
constexpr unsigned fogLinear = 1u << 6;
constexpr unsigned fogExponential = 1u << 7;
}  // namespace variant

// Packs one object for the instance stream, using the spare fourth components for smoothness,
// shadow receiving and the alpha cutoff. The colour must already be linear; the emission is
// converted here. The matrix must be invertible, which addPart checks first.
void fillInstance(gl::InstanceData& d, const glm::mat4& world, const glm::vec4& color, const MeshRenderer& r,
                  float alphaCutoff) {
    // After transposing, each vector holds a row of the matrix. The fourth row of an object's
    // matrix is 0, 0, 0, 1, so three are enough.
    const glm::mat4 t = glm::transpose(world);
    d.model[0] = t[0];
    d.model[1] = t[1];
    d.model[2] = t[2];
    // The inverse transpose keeps normals perpendicular under uneven scale: a scale of (2, 1, 1)
    // multiplies normals by (0.5, 1, 1). Their length changes too, so they are not unit vectors
    // here.
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(world)));
    d.normal[0] = glm::vec4(normal[0], std::clamp(r.smoothness, 0.0f, 1.0f));
    d.normal[1] = glm::vec4(normal[1], r.receiveShadows ? 1.0f : 0.0f);
    d.normal[2] = glm::vec4(normal[2], 0);
    d.color = color;
    d.emission = glm::vec4(srgbToLinear(glm::max(r.emission, glm::vec3(0))), alphaCutoff);
}

}  // namespace

// Only references are kept, so the device and both libraries must outlive the renderer; the
// destructor still uses the device.
SceneRenderer::SceneRenderer(gl::Device& device, MeshLibrary& meshes, TextureLibrary& textures)
    : device_(device), meshes_(meshes), textures_(textures) {}

SceneRenderer::~SceneRenderer() { device_.destroy(shadowMap_); }

// The flag is set before the programs are made, so one that fails is not tried again each frame.
// Its handle stays empty, and draw tests the shadow and sky handles before relying on them.
void SceneRenderer::makePrograms() {
    if (programs_.made) return;
    programs_.made = true;
    const std::string_view frame = shaderSource("frame.glsl");
    programs_.shadow = device_.sharedProgram("shadow", {shaderSource("shadow.vert.glsl")}, {shaderSource("shadow.frag.glsl")});
    programs_.sky = device_.sharedProgram("sky", {frame, shaderSource("sky.vert.glsl")}, {frame, shaderSource("sky.frag.glsl")});
}

// Makes the program for a set of variant bits on first demand and remembers it. The tried flag is
// kept apart from the handle so that a failed variant is not built again for each draw. For
// example transparent with textured is index 17, named "mesh (transparent, textured)" and built
// with TEXTURED but without OPAQUE.
gl::ProgramHandle SceneRenderer::meshProgram(unsigned v) {
    if (programs_.meshTried[v]) return programs_.mesh[v];
    programs_.meshTried[v] = true;
    static constexpr struct {
        unsigned bit;
        const char* define;
        const char* name;
    } kParts[] = {{variant::cutout, "CUTOUT", ", cut out"},
                  {variant::water, "WATER", ", water"},
                  {variant::objectLights, "OBJECT_LIGHTS", ", lights"},
                  {variant::textured, "TEXTURED", ", textured"},
                  {variant::sunShadows, "SUN_SHADOWS", ", shadows"},
                  {variant::fogLinear, "FOG_LINEAR", ", linear fog"},
                  {variant::fogExponential, "FOG_EXPONENTIAL", ", exponential fog"}};
    // OPAQUE is the one define that stands for a missing bit, which is why transparent has no row
    // in the table above.
    std::string defines = v & variant::transparent ? "" : "#define OPAQUE\n";
    std::string name = v & variant::transparent ? "mesh (transparent" : "mesh (opaque";
    for (const auto& part : kParts)
        if (v & part.bit) {
            defines += std::string("#define ") + part.define + "\n";
            name += part.name;
        }
    const std::string_view frame = shaderSource("frame.glsl");
    programs_.mesh[v] = device_.sharedProgram(name + ")", {frame, shaderSource("mesh.vert.glsl")},
                                              {frame, shaderSource("mesh.frag.glsl")}, defines);
    return programs_.mesh[v];
}

// Chooses the main light, then fills the light block with the others. It needs eye_ for ranking,
// and must run before any addPart, which reads shadowsMode_ and frameLights_.
void SceneRenderer::gatherLights(const std::vector<Light*>& lights, const RenderSettings* settings) {
    frameLights_.clear();
    const Light* sun = nullptr;
    if (settings) {
        // The light named in the settings did not come from the scene walk, so its active state is
        // checked here. If it is off or not directional, the brightest directional light is taken
        // instead.
        const Light* chosen = settings->sun.get();
        if (chosen && chosen->isActiveAndEnabled() && chosen->lightType == LightType::Directional) sun = chosen;
    }
    // The strict comparison lets the first light in scene order win among equals, so the choice
    // stays steady from frame to frame.
    if (!sun)
        for (const Light* l : lights)
            if (l->lightType == LightType::Directional && (!sun || l->intensity > sun->intensity)) sun = l;

    if (sun) {
        const glm::vec3 d = glm::normalize(sun->transform().forward());
        frame_.sunDirection = glm::vec4(d, 0);
        frame_.sunColor = glm::vec4(srgbToLinear(glm::vec3(sun->color)) * std::max(sun->intensity, 0.0f), 0);
        shadowsMode_ = sun->shadows == LightShadows::Hard ? 1 : sun->shadows == LightShadows::Soft ? 2 : 0;
    } else {
        frame_.sunDirection = glm::vec4(defaultSunDirection(), 0);
        frame_.sunColor = glm::vec4(1, 1, 1, 0);
        shadowsMode_ = 0;
    }

    for (const Light* l : lights) {
        // Written as a negated test so that a NaN intensity is dropped as well as zero and
        // negative ones. The range test below does the same.
        if (l == sun || !(l->intensity > 0)) continue;
        const Transform& t = l->transform();
        // A range of 0 marks a directional light for chooseLights. Other kinds with no positive
        // range are skipped, so the mark is unambiguous.
        FrameLight f{l, t.position(), glm::normalize(t.forward()), 0, l->intensity};
        if (l->lightType != LightType::Directional) {
            if (!(l->range > 0)) continue;
            // For instance, intensity 2 and range 10 seen from 10 units away give a strength of 2
            // / (1 + 1) = 1.
            f.range = l->range;
            // Nearer the camera counts more when there are more lights than room for them.
            f.strength = l->intensity / (1 + glm::length(f.position - eye_) / std::max(l->range, 1e-3f));
        } else {
            f.strength = 1e6f + l->intensity;   // directional lights reach everything: first
        }
        frameLights_.push_back(f);
    }
    if (frameLights_.size() > kMaxFrameLights) {
        // Strength decides only who stays when there are too many lights. The stable sort keeps
        // scene order among equals, so they do not swap places between frames.
        std::stable_sort(frameLights_.begin(), frameLights_.end(),
                         [](const FrameLight& a, const FrameLight& b) { return a.strength > b.strength; });
        frameLights_.resize(kMaxFrameLights);
    }
    // Entries past the last light keep values from earlier frames. That does no harm, as
    // chooseLights only hands out indices below frameLights_.size().
    for (std::size_t i = 0; i < frameLights_.size(); ++i) {
        const FrameLight& f = frameLights_[i];
        const Light& l = *f.light;
        lightBlock_.position[i] = glm::vec4(f.position, f.range);
        // The spot angle is the full width of the cone. At 60 degrees the half angle is 30, so the
        // outer cosine is about 0.866, and the inner one, at 24 degrees, about 0.914.
        const float half = glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f)) * 0.5f;
        const float outer = std::cos(half), inner = std::cos(half * 0.8f);
        lightBlock_.color[i] = glm::vec4(srgbToLinear(glm::vec3(l.color)) * l.intensity, inner);
        // No cosine is as low as -2, so a light that is not a spot is never cut off by a cone.
        lightBlock_.spot[i] = glm::vec4(f.direction, l.lightType == LightType::Spot ? outer : -2.0f);
    }
}

// Scores the frame's lights against a bounding box and packs the indices of the strongest, one
// byte each, four to a word. Two words hold eight, so kMaxObjectLights may not exceed that, and
// light indices must stay below 255, the value of an empty slot.
std::uint32_t SceneRenderer::chooseLights(const Bounds& box, std::uint32_t (&packed)[2]) {
    packed[0] = packed[1] = ~0u;
    if (frameLights_.empty()) return 0;
    lightScores_.clear();
    const glm::vec3 c = box.centre();
    const float radius = box.radius();
    for (std::uint32_t i = 0; i < frameLights_.size(); ++i) {
        const FrameLight& f = frameLights_[i];
        // Directional lights have no distance to fall off over. Their strength starts at a
        // million, so they come ahead of nearby lights of ordinary intensity.
        if (f.range <= 0) {
            lightScores_.push_back({f.strength, i});
            continue;
        }
        // Measured from the light to the box's bounding sphere, and 0 inside it. A light 12 units
        // from the centre of a sphere of radius 2 has a gap of 10; with range 20, k is 0.75 and
        // the score 0.5625 times the intensity.
        const float gap = std::max(glm::length(f.position - c) - radius, 0.0f);
        if (gap >= f.range) continue;
        const float k = 1 - (gap / f.range) * (gap / f.range);
        lightScores_.push_back({f.light->intensity * k * k, i});
    }
    const std::size_t n = std::min<std::size_t>(lightScores_.size(), kMaxObjectLights);
    // Equal scores fall back to the lower index, because a partial sort gives no order among
    // equals and the chosen lights could otherwise change.
    std::partial_sort(lightScores_.begin(), lightScores_.begin() + static_cast<std::ptrdiff_t>(n), lightScores_.end(),
                      [](const auto& a, const auto& b) { return a.first > b.first || (a.first == b.first && a.second < b.second); });
    for (std::size_t k = 0; k < n; ++k) {
        std::uint32_t& word = packed[k / 4];
        const unsigned shift = static_cast<unsigned>(8 * (k % 4));
        // Clears the slot's byte before setting it, as the word starts with all bits set. Lights 3
        // and 7 make the first word 0xffff0703.
        word = (word & ~(0xffu << shift)) | (lightScores_[k].second << shift);
    }
    return static_cast<std::uint32_t>(n);
}

// Sorts one part of a model into the frame's lists: a shadow caster, a transparent draw of its
// own, or an instance in an opaque batch. A part can be both caster and drawn. The view, the
// frustum and the lights must already be set for this frame.
void SceneRenderer::addPart(const MeshRenderer& r, const ModelPart& part, const glm::mat4& objectWorld,
                            const Water* water) {
    if (!part.mesh || part.indexCount == 0) return;
    const glm::mat4 world = part.placed ? objectWorld * part.transform : objectWorld;
    // The sign tells whether the object is mirrored, the size whether it has any volume. An even
    // scale of about 0.0001 is already at the limit, and a NaN matrix fails the test too. Past
    // this point the inverse in fillInstance exists.
    const float det = glm::determinant(glm::mat3(world));
    if (!(std::abs(det) > 1e-12f)) return;   // flattened to nothing
    const Bounds box = part.bounds.transformed(world);
    const glm::vec4 tint = linear(r.color) * part.baseColor;
    // A model's own alpha blends only where its material says so; a cut-out one is opaque
    // wherever it is not cut out. The object's colour can make any part translucent.
    const bool transparent = r.color.w < 1 || part.blend;
    // An invisible part leaves here, before the caster list, so it throws no shadow either.
    if (tint.w <= 0) return;

    const bool mirrored = det < 0;
    // Casters are taken before the drawn and frustum tests, because something outside the view can
    // still throw its shadow into it, and a part may cast without being drawn.
    if (r.castShadows && part.casts && !transparent && shadowsMode_) {
        Caster c{part.mesh, part.indexCount, part.id, part.closed, mirrored, box, {}};
        fillInstance(c.instance, world, tint, r, part.alphaCutoff);
        casters_.push_back(c);
    }
    if (!part.drawn) return;
    if (!frustum_.intersects(box)) {
        ++stats_.culled;
        return;
    }
    ++stats_.objects;
    // Draw uses this height to limit how far shadows reach. Only parts in view count; if none
    // receives shadows it stays at infinity and the reach becomes 0 for light from above.
    if (r.receiveShadows) lowestReceiver_ = std::min(lowestReceiver_, box.min.y);
    gl::TextureHandle texture = r.texture.empty() ? textures_.get(part.picture, TextureUse::surface)
                                                  : textures_.content(r.world(), r.texture);
    // When the object's own texture cannot be had, the part's picture is used, and with neither
    // drawMeshPass binds plain white, leaving just the tint.
    if (!r.texture.empty() && !texture) texture = textures_.get(part.picture, TextureUse::surface);

    gl::InstanceData instance;
    fillInstance(instance, world, tint, r, part.alphaCutoff);
    // Also writes the packed light indices into the instance, so it has to run before the instance
    // is copied into a list.
    const std::uint32_t lights = chooseLights(box, instance.lights);
    mostObjectLights_ = std::max(mostObjectLights_, lights);
    const float distance = glm::length(box.centre() - eye_);
    if (transparent) {
        Draw d;
        d.mesh = part.mesh;
        d.indexCount = part.indexCount;
        d.texture = texture;
        d.water = water;
        d.mirrored = mirrored;
        d.transparent = true;
        d.cutout = part.alphaCutoff > 0;
        d.lit = lights > 0;
        d.instances = 1;
        // Each transparent part is a draw of one instance, so different meshes can interleave by
        // distance. The index serves both transparent_ and transparentInstances_, which must grow
        // together.
        const auto index = static_cast<std::uint32_t>(transparent_.size());
        transparent_.push_back(d);
        transparentInstances_.push_back(instance);
        transparentPass_.add(farToNear(distance), index);
        return;
    }
    // Batches stay from frame to frame with their instance lists, so a steady scene makes none.
    const BatchKey key{part.id, texture.id(), water, mirrored};
    // The key holds what one draw call cannot vary between instances. The map stores positions in
    // opaque_, not pointers, since adding a batch may move the others.
    auto [it, fresh] = batchIndex_.try_emplace(key, static_cast<std::uint32_t>(opaque_.size()));
    if (fresh) opaque_.emplace_back();
    Draw& d = opaque_[it->second];
    if (d.pending.empty()) {
        // First use this frame: into the pass, with what the part has now.
        ++batchesUsed_;
        d.mesh = part.mesh;
        d.indexCount = part.indexCount;
        d.texture = texture;
        d.water = water;
        d.mirrored = mirrored;
        d.cutout = part.alphaCutoff > 0;
        // Starts false and turns true with the first instance that has lights; then the whole
        // batch uses the program with object lights, and unlit instances carry a count of empty
        // slots.
        d.lit = false;
        opaquePass_.add(0, it->second);   // keyed by its nearest instance once all are in
    }
    d.lit = d.lit || lights > 0;
    // Only these small pairs are sorted later; the larger instance records stay where they were
    // pushed.
    d.order.push_back({distance, static_cast<std::uint32_t>(d.pending.size())});
    d.pending.push_back(instance);
}

// Draws one view: gathers the scene, sorts parts into lists, writes a single instance stream, then
// runs the shadow, opaque and transparent passes. The lists must be complete before the stream is
// uploaded, as draws refer to it by position.
SceneStats SceneRenderer::draw(World& world, gl::TargetHandle target, glm::vec2 screenSize) {
    stats_ = {};
    mostObjectLights_ = 0;
    lowestReceiver_ = std::numeric_limits<float>::infinity();
    Camera* camera = Camera::main(world);
    const std::optional<ViewProjection> vp = camera ? ViewProjection::of(*camera, screenSize) : std::nullopt;
    // With no usable camera the target is still cleared, so it does not keep the previous picture.
    if (!vp) {
        const glm::vec4 black(0, 0, 0, 1);
        device_.beginPass(target, &black, true);
        return stats_;
    }
    makePrograms();
    eye_ = vp->eye;
    viewProj_ = vp->viewProj;
    frustum_ = Frustum::of(viewProj_);

    // One walk over the scene for everything the view needs.
    renderers_.clear();
    lights_.clear();
    const RenderSettings* settings = nullptr;
    world.forEachObject([&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        if (auto* r = o.GetComponent<MeshRenderer>(); r && r->enabled()) renderers_.push_back(r);
        if (auto* l = o.GetComponent<Light>(); l && l->enabled()) lights_.push_back(l);
        // The first enabled settings object in the walk wins; later ones are ignored.
        if (!settings)
            if (auto* s = o.GetComponent<RenderSettings>(); s && s->enabled()) settings = s;
    });
    static const RenderSettings defaults;
    const RenderSettings& look = settings ? *settings : defaults;

    frame_.viewProj = viewProj_;
    frame_.inverseViewProj = glm::inverse(viewProj_);
    // The time wraps every hour to keep its precision as a float: near 3600 the steps are still
    // about 0.00024 seconds.
    frame_.camera = glm::vec4(eye_, static_cast<float>(std::fmod(world.unscaledTime(), 3600.0)));
    frame_.ambientSky = linear(look.ambientSkyColor);
    frame_.ambientEquator = linear(look.ambientEquatorColor);
    frame_.ambientGround = linear(look.ambientGroundColor);
    // The fourth component carries the fog mode: 0 for none, 1 for linear, 2 for exponential.
    frame_.fogColor = glm::vec4(glm::vec3(linear(look.fogColor)), !look.fog ? 0 : look.fogMode == FogMode::Linear ? 1 : 2);
    frame_.fogParams = glm::vec4(look.fogStart, look.fogEnd, std::max(look.fogDensity, 0.0f), 0);
    frame_.skyColor = linear(look.skyColor);
    frame_.horizonColor = linear(look.horizonColor);
    frame_.groundColor = linear(look.groundColor);
    gatherLights(lights_, settings);
    // In a scene with no lights at all the default sun still shines, but no disc is drawn for it.
    const bool sunDrawn = look.sunSize > 0 && glm::length(glm::vec3(frame_.sunColor)) > 0 && !lights_.empty();
    frame_.sunDisc = glm::vec4(std::cos(glm::radians(std::clamp(look.sunSize, 0.0f, 30.0f))), 0, 0, sunDrawn ? 1 : 0);

    // Meshes into batches, transparent draws and shadow casters.
    // Batches unused for a frame are kept for the next, unless they have come to outnumber
    // the used ones (a scene that changed): then they start again.
    if (opaque_.size() > 2 * batchesUsed_ + 64) {
        // Both go together, since the map's values are positions in the list. With 10 batches used
        // last frame, this happens once more than 84 are held.
        batchIndex_.clear();
        opaque_.clear();
    }
    // Reset only after the comparison above, which needs the previous frame's count.
    batchesUsed_ = 0;
    // An empty pending list is how addPart knows a batch has not been used yet this frame, so
    // every batch has to be emptied here.
    for (Draw& d : opaque_) {
        d.pending.clear();
        d.order.clear();
    }
    transparent_.clear();
    transparentInstances_.clear();
    casters_.clear();
    opaquePass_.clear();
    transparentPass_.clear();
    // A model's detail level by its size on the screen, for the view and its shadow alike.
    const float tanHalfFov = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
    for (const MeshRenderer* r : renderers_) {
        const MeshFilter* filter = r->gameObject().GetComponent<MeshFilter>();
        if (!filter) continue;
        const Model* model = meshes_.get(world, filter->mesh);
        if (!model) continue;
        const Water* water = r->gameObject().GetComponent<Water>();
        // Disabled water is not skipped; its mesh is drawn as an ordinary surface.
        if (water && !water->enabled()) water = nullptr;
        const glm::mat4 objectWorld = r->transform().localToWorldMatrix();
        const int detail = model->detailFor(objectWorld, eye_, tanHalfFov);
        // Parts with a negative detail belong to every level.
        for (const ModelPart& part : model->parts)
            if (part.detail == detail || part.detail < 0) addPart(*r, part, objectWorld, water);
    }

    // Shadows: fitted to the view, only when something casts.
    ShadowFit fit;
    const bool shadows = shadowsMode_ && !casters_.empty() && programs_.shadow;
    if (shadows) {
        ShadowView view{eye_, camera->transform().rotation(), camera->fieldOfView, screenSize.x / screenSize.y,
                        vp->nearPlane, vp->farPlane};
        fit = fitShadow(view, glm::vec3(frame_.sunDirection), std::max(look.shadowDistance, 1.0f), kShadowMapSize,
                        kCasterDepth);
        frame_.shadowMatrix = fit.toMap;
        frame_.sunColor.w = fit.texelMetres;
        // The sunDisc assignment above sets this component to 0, so the texel size has to be
        // written after it.
        frame_.sunDisc.y = 1.0f / kShadowMapSize;
    }
    frame_.sunDirection.w = shadows ? static_cast<float>(shadowsMode_) : 0;
    frameVariant_ = (shadows ? variant::sunShadows : 0) |
                    (!look.fog ? 0 : look.fogMode == FogMode::Linear ? variant::fogLinear : variant::fogExponential);

    // The instance stream: opaque batches in turn, each near to far, then transparent draws,
    // then casters. Opaque batches are drawn near to far too, by their nearest instance, so
    // what lies behind fails the depth test before it is shaded.
    stream_.clear();
    // Batches left over from earlier frames get zero instances here. They were never added to
    // opaquePass_, so they are not drawn.
    for (Draw& d : opaque_) {
        d.firstInstance = static_cast<std::uint32_t>(stream_.size());
        d.instances = static_cast<std::uint32_t>(d.pending.size());
        std::sort(d.order.begin(), d.order.end());
        for (const auto& [distance, index] : d.order) stream_.push_back(d.pending[index]);
    }
    // Must follow the sorting, which puts the nearest instance in front. Every batch in the pass
    // has at least one instance, so front() is valid.
    opaquePass_.rekey([this](std::uint32_t index) { return nearToFar(opaque_[index].order.front().first); });
    for (std::size_t i = 0; i < transparent_.size(); ++i) {
        transparent_[i].firstInstance = static_cast<std::uint32_t>(stream_.size());
        stream_.push_back(transparentInstances_[i]);
    }
    shadowDraws_.clear();
    shadowPass_.clear();
    if (shadows) {
        // Casters grouped by mesh and cull side, so each is one draw.
        std::stable_sort(casters_.begin(), casters_.end(), [](const Caster& a, const Caster& b) {
            return a.part != b.part ? a.part < b.part : a.mirrored < b.mirrored;
        });
        // What can receive a shadow: the view, out to the distance shadows cover.
        Frustum receivers = frustum_;
        const glm::vec3 forward = camera->transform().forward();
        // Replaces the far plane. From the origin looking along +z with a shadow distance of 50, a
        // point at z = 40 gives 10 and is inside, and one at z = 60 gives -10 and is outside.
        receivers.planes[5] = glm::vec4(-forward, glm::dot(forward, eye_) + std::max(look.shadowDistance, 1.0f));
        // A shadow falls no lower than the lowest receiver drawn, so a light from above carries
        // it no farther than from the caster's top down to there.
        const glm::vec3 towardShadow(frame_.sunDirection);
        const float drop = -towardShadow.y;
        for (const Caster& c : casters_) {
            // Height to fall divided by the fall per unit travelled: a top 5 above the lowest
            // receiver, with a drop of 0.5, reaches 10. Light that is level or comes from below
            // has no such limit.
            const float reach = drop > 1e-3f ? std::max(c.box.max.y - lowestReceiver_, 0.0f) / drop
                                             : std::numeric_limits<float>::infinity();
            if (!castsInto(fit, c.box) || !receivers.reachedAlong(c.box, towardShadow, reach)) continue;
            ++stats_.shadowCasters;
            // Comparing with the last draw is enough because the casters are sorted. Casters that
            // were skipped never enter the stream, so each draw's instances lie side by side from
            // firstInstance on.
            if (shadowDraws_.empty() || shadowDraws_.back().mesh != c.mesh || shadowDraws_.back().mirrored != c.mirrored) {
                Draw d;
                d.mesh = c.mesh;
                d.indexCount = c.indexCount;
                d.mirrored = c.mirrored;
                d.closed = c.closed;
                d.firstInstance = static_cast<std::uint32_t>(stream_.size());
                shadowPass_.add(c.part, static_cast<std::uint32_t>(shadowDraws_.size()));
                shadowDraws_.push_back(d);
            }
            ++shadowDraws_.back().instances;
            stream_.push_back(c.instance);
        }
    }
    device_.setInstances(stream_);
    // The last field to be filled in; the frame block is uploaded right after and both kinds of
    // pass read it.
    frame_.lightCounts.x = static_cast<float>(mostObjectLights_);
    device_.setUniformBlock(gl::kFrameBlockBinding, &frame_, sizeof frame_);
    device_.setUniformBlock(gl::kLightBlockBinding, &lightBlock_, sizeof lightBlock_);

    if (shadows) drawShadowPass(fit);

    const bool sky = camera->clearFlags == CameraClearFlags::Skybox;
    const glm::vec4 clear = sky ? glm::vec4(glm::vec3(look.horizonColor), 1) : glm::vec4(glm::vec3(camera->backgroundColor), 1);
    // The sky covers every pixel the meshes leave, so where it is drawn only depth is cleared.
    const bool skyDrawn = sky && programs_.sky;
    device_.beginPass(target, skyDrawn ? nullptr : &clear, true);
    // Added after the rekey, which would have replaced the sky's key with a batch distance. The
    // index 0 is not used, and opaque_ may even be empty.
    if (skyDrawn) opaquePass_.add(kSkyKey, 0);
    // Opaque meshes and sky go first, so that translucent ones have the finished picture to blend
    // over and the depth to be hidden by.
    drawMeshPass(opaquePass_, opaque_, "opaque");
    drawMeshPass(transparentPass_, transparent_, "transparent");
    return stats_;
}

void SceneRenderer::drawShadowPass(const ShadowFit& fit) {
    // Made the first time a shadow is needed and kept for later frames, so scenes without shadows
    // never pay for it.
    if (!shadowMap_)
        shadowMap_ = device_.createTarget({kShadowMapSize, kShadowMapSize, 0, false, "shadow map"});
    if (!shadowMap_) return;
    device_.beginPass(shadowMap_, nullptr, true);
    device_.setUniform(programs_.shadow, gl::Uniform::shadowLightMatrix, fit.lightViewProj);
    for (const DrawItem& item : shadowPass_.sorted()) {
        const Draw& d = shadowDraws_[item.index];
        gl::DrawCall call;
        call.program = programs_.shadow;
        // A closed mesh's faces towards the light are what the light sees of it, and culling the
        // far ones halves its triangles; open ones (planes, shells) cast from both sides. The
        // offset keeps surfaces off their own shadow.
        call.state = gl::state::depthTest | gl::state::depthWrite | gl::state::polygonOffset;
        if (d.closed) call.state |= d.mirrored ? gl::state::cullFront : gl::state::cullBack;
        call.mesh = d.mesh;
        call.count = d.indexCount;
        call.firstInstance = d.firstInstance;
        call.instances = d.instances;
        device_.draw(call, "shadow caster");
    }
}

// Issues a sorted pass, building each program's variant from the frame's bits and the draw's own.
// It serves both mesh passes, and only these draws count in the statistics.
void SceneRenderer::drawMeshPass(DrawPass& pass, std::vector<Draw>& draws, const char* what) {
    const gl::TextureHandle shadowTexture = device_.depthTexture(shadowMap_);
    for (const DrawItem& item : pass.sorted()) {
        // The list is checked as well as the key, so a transparent draw can never be mistaken for
        // the sky.
        if (item.key == kSkyKey && &draws == &opaque_) {
            gl::DrawCall call;
            call.program = programs_.sky;
            call.state = gl::state::depthTest | gl::state::depthLessEqual | gl::state::colorWrite;
            call.source = gl::DrawSource::fullscreen;
            device_.draw(call, "sky");
            continue;
        }
        const Draw& d = draws[item.index];
        gl::DrawCall call;
        const bool water = d.water != nullptr;
        call.program = meshProgram(frameVariant_ | (d.transparent ? variant::transparent : 0) |
                                   (water ? variant::water : 0) | (d.cutout ? variant::cutout : 0) |
                                   (d.lit ? variant::objectLights : 0) | (d.texture ? variant::textured : 0));
        // Mirroring reverses the winding of the triangles, so the other side has to be culled for
        // the outside to stay visible.
        call.state = gl::state::depthTest | gl::state::colorWrite | (d.mirrored ? gl::state::cullFront : gl::state::cullBack);
        // Translucent surfaces are tested against depth but do not write it, so they cannot hide
        // something drawn after them.
        call.state |= d.transparent ? gl::state::blendAlpha : gl::state::depthWrite;
        call.mesh = d.mesh;
        call.count = d.indexCount;
        call.firstInstance = d.firstInstance;
        call.instances = d.instances;
        // Both slots are filled with white when there is nothing else to bind.
        call.textures = {d.texture ? d.texture : textures_.white(), shadowTexture ? shadowTexture : textures_.white()};
        if (water) {
            // Water draws with the same variant share a program, so these are set before each draw
            // or one surface would take on the values of the one before.
            device_.setUniform(call.program, gl::Uniform::water,
                               glm::vec4(d.water->waveLength, d.water->waveSpeed, std::clamp(d.water->waveStrength, 0.0f, 1.0f), 0));
            device_.setUniform(call.program, gl::Uniform::waterFresnel, linear(d.water->fresnelColor));
        }
        if (device_.draw(call, what)) {
            ++stats_.drawCalls;
            // Three indices make a triangle: 36 indices drawn for 400 instances count as 4800.
            stats_.triangles += static_cast<int>(d.indexCount / 3 * d.instances);
        }
    }
}

}  // namespace engine
