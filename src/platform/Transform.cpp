#include "platform/Transform.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/GameObject.h"
#include "platform/Scene.h"

namespace ts {

glm::quat QuatFromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 EulerFromQuat(const glm::quat& qIn) {
    // Inverse of Y * X * Z: pitch about X first, then yaw and roll.
    const glm::quat q = glm::normalize(qIn);
    const glm::mat3 m = glm::mat3_cast(q);
    // m = Ry * Rx * Rz; element m[2][1] (column 2, row 1) = -sin(x)
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    glm::vec3 deg = glm::degrees(glm::vec3(x, y, z));
    for (int i = 0; i < 3; ++i) {
        if (deg[i] < 0.0f) deg[i] += 360.0f;
        if (deg[i] >= 360.0f) deg[i] -= 360.0f;
    }
    return deg;
}

glm::vec3 Transform::localEulerAngles() const { return EulerFromQuat(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

void Transform::MarkWorldStaleSlow() {
    if (watched_ && !worldStale_) gameObject_->scene().NoteWatchedMove();
    worldStale_ = rotationStale_ = positionStale_ = true;
    for (Transform* c = firstChild_; c; c = c->nextSibling_) c->MarkWorldStale();
}

void Transform::MarkMovedSlow() {
    worldStale_ = positionStale_ = true;
    if (watched_) gameObject_->scene().NoteWatchedMove();
    for (Transform* c = firstChild_; c; c = c->nextSibling_) c->MarkMoved();
}

// Rotation-scale-translation matrices keep their last row (0, 0, 0, 1), so the products below
// leave out the terms that multiply by it: each remaining term is the same product, added in the
// same order, as the full 4x4 products (translate * rotate * scale, then parent * local) give,
// at a third of the work. Only the sign of a zero entry may differ from the full products.
namespace {
// A matrix times (p, 1), grouped as the 4x4 matrix-vector product groups its sums.
glm::vec3 ApplyToPoint(const glm::mat4& m, const glm::vec3& p) {
    return (glm::vec3(m[0]) * p.x + glm::vec3(m[1]) * p.y) + (glm::vec3(m[2]) * p.z + glm::vec3(m[3]));
}
}  // namespace

void Transform::RefreshWorld() const {
    const glm::mat3 r = glm::mat3_cast(localRotation_);
    const glm::vec3 c0 = r[0] * localScale_.x;
    const glm::vec3 c1 = r[1] * localScale_.y;
    const glm::vec3 c2 = r[2] * localScale_.z;
    // A translation matrix holds x + 0 (a negative zero becomes a positive one).
    const glm::vec3 t = localPosition_ + glm::vec3(0.0f);
    if (parent_) {
        const glm::mat4& p = parent_->world();
        world_[0] = p[0] * c0.x + p[1] * c0.y + p[2] * c0.z;
        world_[1] = p[0] * c1.x + p[1] * c1.y + p[2] * c1.z;
        world_[2] = p[0] * c2.x + p[1] * c2.y + p[2] * c2.z;
        world_[3] = p[0] * t.x + p[1] * t.y + p[2] * t.z + p[3];
        worldRotation_ = parent_->worldRotation_ * localRotation_;
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_[0] = glm::vec4(c0, 0.0f);
        world_[1] = glm::vec4(c1, 0.0f);
        world_[2] = glm::vec4(c2, 0.0f);
        world_[3] = glm::vec4(t, 1.0f);
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    ++worldVersion_;
    worldStale_ = rotationStale_ = false;
}

glm::mat4 Transform::localToWorldMatrix() const { return world(); }

glm::mat4 Transform::worldToLocalMatrix() const { return inverseWorld(); }

const glm::mat4& Transform::inverseWorld() const {
    // world() bumps worldVersion_ past 0 before the first comparison, so 0 means none kept yet.
    const glm::mat4& w = world();
    if (inverseVersion_ != worldVersion_) {
        inverseWorld_ = glm::inverse(w);
        inverseVersion_ = worldVersion_;
    }
    return inverseWorld_;
}

glm::vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    if (positionStale_) {
        worldPosition_ = ApplyToPoint(parent_->world(), localPosition_);
        positionStale_ = false;
    }
    return worldPosition_;
}

void Transform::SetPosition(const glm::vec3& world) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(world) : world);
}

glm::quat Transform::rotation() const {
    if (!parent_) {
        rotationStale_ = false;  // read: a later turn must mark the rotations kept below
        return localRotation_;
    }
    // A watched transform refreshes, so that its next move is still reported.
    if (worldStale_ && watched_) RefreshWorld();
    // A stale rotation is the product a refresh would keep, worked out and kept without the
    // matrix: an agent turning and a sign on it read rotations every frame and no positions
    // below them.
    if (rotationStale_) {
        worldRotation_ = parent_->rotation() * localRotation_;
        rotationStale_ = false;
    }
    return worldRotation_;
}

void Transform::SetRotation(const glm::quat& world) {
    SetLocalRotation(parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * world) : world);
}

glm::vec3 Transform::eulerAngles() const { return EulerFromQuat(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) { SetRotation(QuatFromEuler(degrees)); }

glm::vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    world();
    return worldScale_;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return ApplyToPoint(world(), local);
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return ApplyToPoint(inverseWorld(), world);
}

glm::vec3 Transform::TransformDirection(const glm::vec3& local) const { return rotation() * local; }
glm::vec3 Transform::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 Transform::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 Transform::up() const { return rotation() * glm::vec3(0, 1, 0); }

bool LookRotation(const glm::vec3& direction, const glm::vec3& worldUp, glm::quat& rotation) {
    glm::vec3 dir = direction;
    if (glm::dot(dir, dir) < 1e-12f) return false;
    dir = glm::normalize(dir);
    glm::vec3 upv = worldUp;
    if (std::abs(glm::dot(dir, glm::normalize(upv))) > 0.9999f) upv = glm::vec3(0, 0, 1);
    const glm::vec3 right = glm::normalize(glm::cross(upv, dir));
    const glm::vec3 up = glm::cross(dir, right);
    rotation = glm::quat_cast(glm::mat3(right, up, dir));
    return true;
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    glm::quat r;
    if (LookRotation(worldTarget - position(), worldUp, r)) SetRotation(r);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    if (newParent == this || (newParent && newParent->IsChildOf(*this))) return;  // no cycles
    glm::vec3 worldPos{}, worldScale{};
    glm::quat worldRot{};
    if (worldPositionStays) {
        worldPos = position();
        worldRot = rotation();
        worldScale = lossyScale();
    }
    const bool wasActive = gameObject_->activeInHierarchy();
    if (parent_) parent_->UnlinkChild(*this);
    if (newParent) newParent->LinkChild(*this, nullptr);
    MarkWorldStale();
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        SetLocalScale(glm::vec3(ps.x != 0 ? worldScale.x / ps.x : worldScale.x,
                                ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                                ps.z != 0 ? worldScale.z / ps.z : worldScale.z));
    }
    gameObject_->OnHierarchyChanged(wasActive);
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c = firstChild_; c; c = c->nextSibling_)
        if (c->gameObject().name == childName) return c;
    return nullptr;
}

Transform* Transform::GetChild(size_t i) const {
    if (i >= childCount_) return nullptr;
    Transform* c = firstChild_;
    while (i-- > 0) c = c->nextSibling_;
    return c;
}

void Transform::LinkChild(Transform& child, Transform* before) {
    child.parent_ = this;
    child.nextSibling_ = before;
    child.prevSibling_ = before ? before->prevSibling_ : lastChild_;
    (child.prevSibling_ ? child.prevSibling_->nextSibling_ : firstChild_) = &child;
    (before ? before->prevSibling_ : lastChild_) = &child;
    ++childCount_;
}

void Transform::UnlinkChild(Transform& child) {
    (child.prevSibling_ ? child.prevSibling_->nextSibling_ : firstChild_) = child.nextSibling_;
    (child.nextSibling_ ? child.nextSibling_->prevSibling_ : lastChild_) = child.prevSibling_;
    child.parent_ = child.prevSibling_ = child.nextSibling_ = nullptr;
    --childCount_;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

size_t Transform::GetSiblingIndex() const {
    size_t index = 0;
    for (const Transform* t = prevSibling_; t; t = t->prevSibling_) ++index;
    return index;
}

void Transform::SetSiblingIndex(size_t index) {
    Transform* parent = parent_;
    if (!parent) return;
    parent->UnlinkChild(*this);
    // GetChild past the end is null: the end of the list.
    parent->LinkChild(*this, parent->GetChild(index));
}

}  // namespace ts
