// engine/core/transform.cpp
#include "engine/core/transform.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace engine {
namespace {

// Works out world poses on demand by walking up the parent chain; nothing is cached, so a world
// read costs more the deeper the object sits. World setters convert their value into the parent's
// space and store only local values, and Translate, RotateAround and LookAt are built on them.
// SetParent leaves the relinking to the owner's World, while SetSiblingIndex notifies the World
// and then reorders the parent's children or the scene's roots.
float wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input, so -90 stays -90 and becomes 270 here.
    if (d < 0) d += 360.0f;
    // fmod can land on 360 after rounding a tiny negative value.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}

glm::mat4 trs(glm::vec3 p, glm::quat r, glm::vec3 s) {
    glm::mat4 m = glm::mat4_cast(r);
    // Scaling the columns of the rotation matrix equals rotation times scale, so a point is scaled
    // first, then rotated, then moved.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(p, 1);
    return m;
}

}  // namespace

glm::quat Transform::fromEuler(glm::vec3 d) {
    glm::vec3 r = glm::radians(d);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 Transform::toEuler(glm::quat q) {
    // R = Ry * Rx * Rz, so R[1][2] = -sin(x), R[0][2] = sin(y)cos(x), R[2][2] = cos(y)cos(x),
    // R[1][0] = cos(x)sin(z), R[1][1] = cos(x)cos(z) (row, column).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));   // m[column][row]
    // Rounding can push the value just past 1, where asin would return NaN.
    float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Near a pitch of 90 or -90 degrees cos(x) approaches 0, and both atan2 calls below would be
    // left with arguments that are mostly rounding noise.
    if (std::abs(sx) < 0.9999999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: the roll is folded into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {wrap360(glm::degrees(x)), wrap360(glm::degrees(y)), wrap360(glm::degrees(z))};
}

glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 m = trs(localPosition_, localRotation_, localScale_);
    // Each ancestor multiplies from the left, so a point passes through the nearest parent first
    // and the root last.
    for (const Transform* p = parent_; p; p = p->parent_) m = trs(p->localPosition_, p->localRotation_, p->localScale_) * m;
    return m;
}

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    return parent_->TransformPoint(localPosition_);
}

void Transform::setPosition(glm::vec3 p) {
    // Under an unrotated parent at x = 10 with scale 2, world x = 14 is stored as 2.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
}

glm::quat Transform::rotation() const {
    glm::quat q = localRotation_;
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

void Transform::setRotation(glm::quat q) {
    q = glm::normalize(q);
    // Solves parent rotation * local = q for the local rotation.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
}

glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (const Transform* p = parent_; p; p = p->parent_) s *= p->localScale_;
    return s;
}

glm::vec3 Transform::TransformPoint(glm::vec3 p) const { return glm::vec3(localToWorldMatrix() * glm::vec4(p, 1)); }

glm::vec3 Transform::InverseTransformPoint(glm::vec3 p) const { return glm::vec3(worldToLocalMatrix() * glm::vec4(p, 1)); }

// A w of 0 leaves out the translation but keeps scale, unlike TransformDirection, which only
// rotates.
glm::vec3 Transform::TransformVector(glm::vec3 v) const { return glm::vec3(localToWorldMatrix() * glm::vec4(v, 0)); }

glm::vec3 Transform::InverseTransformVector(glm::vec3 v) const { return glm::vec3(worldToLocalMatrix() * glm::vec4(v, 0)); }

void Transform::Translate(glm::vec3 delta, Space space) {
    // In Self space the delta is rotated but not scaled, so its length is in world units even
    // under a scaled parent.
    setPosition(position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(glm::vec3 axis, float degrees, Space space) {
    // A zero axis can't be normalized; the NaN would end up in the stored rotation.
    if (glm::length(axis) == 0) return;
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Multiplying q on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::Rotate(glm::vec3 e, Space space) {
    glm::quat q = fromEuler(e);
    if (space == Space::Self)
        setLocalRotation(localRotation_ * q);
    else
        setRotation(q * rotation());
}

void Transform::RotateAround(glm::vec3 point, glm::vec3 axis, float degrees) {
    if (glm::length(axis) == 0) return;
    glm::quat q = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Swings the offset from the point by q; the next line turns the object by the same q, so it
    // keeps the same side toward the point.
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::LookAt(glm::vec3 target, glm::vec3 up) {
    glm::vec3 f = target - position();
    // A target at the object's own position gives no direction, so the rotation stays.
    if (glm::length(f) < 1e-6f) return;
    f = glm::normalize(f);
    // With up = +Y and f = +Z this gives +X, matching the axes that right(), up() and forward()
    // use.
    glm::vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) return;
    r = glm::normalize(r);
    // Already unit length, since f and r are perpendicular unit vectors; it replaces the hint,
    // which may be tilted toward f.
    glm::vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);
    setRotation(glm::quat_cast(m));
}

int Transform::GetSiblingIndex() const {
    // Roots have no parent list, so their order lives in the scene; a root without a scene reports
    // 0.
    if (!parent_) return owner_->scene() ? owner_->scene()->rootIndex(owner_) : 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return static_cast<int>(it - parent_->children_.begin());
}

void Transform::SetSiblingIndex(int index) {
    owner_->world().hierarchyChanged();
    std::vector<Transform*>* list = parent_ ? &parent_->children_ : nullptr;
    if (!list) {
        if (owner_->scene()) owner_->scene()->setRootIndex(owner_, index);
        return;
    }
    auto it = std::find(list->begin(), list->end(), this);
    list->erase(it);
    // The index counts places among the remaining siblings: moving A to 1 in A, B, C gives B, A,
    // C.
    index = std::clamp(index, 0, static_cast<int>(list->size()));
    list->insert(list->begin() + index, this);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this transform itself, so a transform counts as its own child; SetParent relies on
    // that to refuse being its own parent.
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return true;
    if (parent && parent->IsChildOf(*this)) return false;
    // The world pose must be read before reparenting, because the same local values mean a
    // different pose under the new parent.
    glm::vec3 wp = position();
    glm::quat wr = rotation();
    glm::vec3 ws = lossyScale();
    owner_->world().reparent(*owner_, parent ? &parent->gameObject() : nullptr);
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1);
        // A world scale of 6 under a parent scale of 2 is stored as 3; an axis where the parent's
        // scale is 0 gets 0 instead of a division by zero.
        localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0);
    }
    return true;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    // An empty path returns this transform itself.
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        // Takes the first direct child with the name and never backtracks, so a later sibling of
        // the same name isn't searched.
        for (Transform* c : t->children_)
            if (c->owner_->name() == part) { next = c; break; }
        if (!next) return nullptr;
        t = next;
        if (slash == std::string_view::npos) break;
        // "Canvas/GamePlay" leaves "GamePlay"; after a trailing slash nothing is left, and the
        // loop ends on the last match.
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(t);
}

}  // namespace engine
