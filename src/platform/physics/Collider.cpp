/*
 * Turns box, sphere and capsule settings into world-space shapes, which the bounds and point tests
 * read. worldShape rebuilds its cached shape when the transform's world version differs or
 * ValuesChanged has dropped the cache; ComputeShape then takes the pose from WorldPose and has the
 * subclass fill in its part through BuildShape. A collider registers with Physics on enable, and
 * its setters report changes there only while it holds a slot.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/physics/Physics.h"
#include "platform/physics/ShapeMath.h"

namespace ts {

TS_REGISTER_COMPONENT(BoxCollider)
TS_REGISTER_COMPONENT(SphereCollider)
TS_REGISTER_COMPONENT(CapsuleCollider)

namespace {
// Zero is a valid length. NaN has to be caught by isfinite, because NaN < 0 is false.
bool BadLength(float v) { return !std::isfinite(v) || v < 0; }
bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace

void Collider::Fields(FieldSink& f) {
    f("_isTrigger", _isTrigger);
    f("_center", _center);
    f("_isStatic", _isStatic);
}

void Collider::OnEnable() { scene().System<Physics>().Register(*this); }

void Collider::OnDisable() {
    if (auto* physics = scene().FindSystem<Physics>()) physics->Unregister(*this);
}

Collider::Pose Collider::WorldPose() const {
    const Transform& t = transform();
    Pose p{t.localPosition(), t.localRotation(), t.localScale()};
    // Each parent scales, then rotates, then shifts what has been gathered so far: a child at x =
    // 1 under an unrotated parent at x = 5 with scale 2 lands at 7.
    for (const Transform* up = t.parent(); up; up = up->parent()) {
        p.position = up->localPosition() + up->localRotation() * (up->localScale() * p.position);
        p.rotation = up->localRotation() * p.rotation;
        p.scale = up->localScale() * p.scale;
    }
    // Signs are dropped only after they have shaped the position; a mirrored object would
    // otherwise get negative half sizes and radii.
    p.scale = glm::abs(p.scale);
    return p;
}

bool Collider::ShapeIsCurrent() const { return _shapeBuilt && transform().worldVersion() == _shapeVersion; }

void Collider::ValuesChanged() {
    // Cleared before the early return, so an unregistered collider also rebuilds its shape when
    // next asked.
    _shapeBuilt = false;
    if (_physicsSlot < 0) return;  // filed afresh when it registers
    if (Physics* physics = scene().FindSystem<Physics>()) physics->ColliderChanged(*this);
}

void Collider::SetTrigger(bool on) {
    if (_isTrigger == on) return;
    _isTrigger = on;
    ValuesChanged();
}

void Collider::SetCenter(const glm::vec3& center) {
    _center = center;
    ValuesChanged();
}

void Collider::SetStatic(bool on) {
    if (_isStatic == on) return;
    _isStatic = on;
    ValuesChanged();
}

const WorldShape& Collider::worldShape() const {
    if (!ShapeIsCurrent()) {
        _shape = ComputeShape();
        _shapeVersion = transform().worldVersion();
        _shapeBuilt = true;
    }
    return _shape;
}

WorldShape Collider::ComputeShape() const {
    WorldShape s;
    s.kind = shape();
    const Pose pose = WorldPose();
    // Returns before BuildShape, the step that sets `empty` to false, so bad values never reach
    // the size arithmetic.
    if (hasBadSize() || !Finite(_center)) {
        s.center = pose.position;
        return s;
    }
    BuildShape(pose, s);
    // Checked again on the results, since finite settings can still overflow once scaled or meet a
    // non-finite transform.
    s.empty = !Finite(s.center) || !Finite(s.half) || !std::isfinite(s.radius) || !Finite(s.p0) || !Finite(s.p1);
    return s;
}

Bounds Collider::worldBounds() const { return shapes::BoundsOf(worldShape()); }

bool Collider::ContainsPoint(const glm::vec3& world) const { return shapes::Contains(worldShape(), world); }

// Reports a bad size on every call but warns only the first time.
bool Collider::CheckBadSize() {
    if (!hasBadSize()) return false;
    if (!_warnedBadSize) {
        _warnedBadSize = true;
        const std::string path = gameObject().Path();
        WarnOnce("size", "a negative or non-finite size; it is treated as empty and never collides");
    }
    return true;
}

// ---------------------------------------------------------------- box

void BoxCollider::Fields(FieldSink& f) {
    Collider::Fields(f);
    f("_size", _size);
}

void BoxCollider::SetSize(const glm::vec3& size) {
    _size = size;
    ValuesChanged();
}

bool BoxCollider::hasBadSize() const { return BadLength(_size.x) || BadLength(_size.y) || BadLength(_size.z); }

void BoxCollider::BuildShape(const Pose& pose, WorldShape& s) const {
    const glm::mat3 r = glm::mat3_cast(pose.rotation);
    s.empty = false;
    s.center = pose.position + r * (pose.scale * center());
    // The rotation's columns are the box's own axes in world space, and `half` is measured along
    // them, so the box stays oriented rather than axis-aligned.
    s.axis[0] = r[0];
    s.axis[1] = r[1];
    s.axis[2] = r[2];
    s.half = _size * 0.5f * pose.scale;
}

// ---------------------------------------------------------------- sphere

void SphereCollider::Fields(FieldSink& f) {
    Collider::Fields(f);
    f("_radius", _radius);
}

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    ValuesChanged();
}

bool SphereCollider::hasBadSize() const { return BadLength(_radius); }

void SphereCollider::BuildShape(const Pose& pose, WorldShape& s) const {
    const glm::vec3& scale = pose.scale;
    s.empty = false;
    s.center = pose.position + pose.rotation * (scale * center());
    // A sphere stays round under uneven scale by taking the largest factor: radius 0.5 with scale
    // (1, 2, 1) becomes 1.
    s.radius = _radius * std::max({scale.x, scale.y, scale.z});
    s.p0 = s.p1 = s.center;
}

// ---------------------------------------------------------------- capsule

void CapsuleCollider::Fields(FieldSink& f) {
    Collider::Fields(f);
    f("_radius", _radius);
    f("_height", _height);
}

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    ValuesChanged();
}

void CapsuleCollider::SetHeight(float height) {
    _height = height;
    ValuesChanged();
}

bool CapsuleCollider::hasBadSize() const { return BadLength(_radius) || BadLength(_height); }

void CapsuleCollider::BuildShape(const Pose& pose, WorldShape& s) const {
    const glm::vec3& scale = pose.scale;
    s.empty = false;
    s.center = pose.position + pose.rotation * (scale * center());
    s.radius = _radius * std::max(scale.x, scale.z);
    // _height includes both round caps, so the radius comes off each half: height 2 and radius 0.5
    // at scale 1 leave 0.5 either side of the centre. A height below the diameter clamps to 0,
    // leaving a sphere.
    const float halfSegment = std::max(0.0f, _height * scale.y * 0.5f - s.radius);
    const glm::vec3 up = pose.rotation * glm::vec3(0, 1, 0);
    s.p0 = s.center - up * halfSegment;
    s.p1 = s.center + up * halfSegment;
}

}  // namespace ts
