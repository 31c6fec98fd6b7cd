#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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
    for (const Transform* up = t.parent(); up; up = up->parent()) {
        p.position = up->localPosition() + up->localRotation() * (up->localScale() * p.position);
        p.rotation = up->localRotation() * p.rotation;
        p.scale = up->localScale() * p.scale;
    }
    p.scale = glm::abs(p.scale);
    return p;
}

namespace {
// Bit for bit, so a NaN the designer typed counts as unchanged rather than as new every frame.
bool SameBits(const glm::vec3& a, const glm::vec3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

bool Collider::ShapeIsCurrent() const {
    return _shapeBuilt && transform().worldVersion() == _shapeVersion && SameBits(_center, _shapeCenter) &&
           SameBits(ShapeValues(), _shapeValues);
}

const WorldShape& Collider::worldShape() const {
    if (!ShapeIsCurrent()) {
        _shape = ComputeShape();
        _shapeVersion = transform().worldVersion();
        _shapeCenter = _center;
        _shapeValues = ShapeValues();
        _shapeBuilt = true;
    }
    return _shape;
}

WorldShape Collider::ComputeShape() const {
    WorldShape s;
    s.kind = shape();
    const Pose pose = WorldPose();
    if (hasBadSize() || !Finite(_center)) {
        s.center = pose.position;
        return s;
    }
    BuildShape(pose, s);
    s.empty = !Finite(s.center) || !Finite(s.half) || !std::isfinite(s.radius) || !Finite(s.p0) || !Finite(s.p1);
    return s;
}

Bounds Collider::worldBounds() const { return shapes::BoundsOf(worldShape()); }

bool Collider::ContainsPoint(const glm::vec3& world) const { return shapes::Contains(worldShape(), world); }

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

glm::vec3 BoxCollider::ShapeValues() const { return _size; }

bool BoxCollider::hasBadSize() const { return BadLength(_size.x) || BadLength(_size.y) || BadLength(_size.z); }

void BoxCollider::BuildShape(const Pose& pose, WorldShape& s) const {
    const glm::mat3 r = glm::mat3_cast(pose.rotation);
    s.empty = false;
    s.center = pose.position + r * (pose.scale * _center);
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

glm::vec3 SphereCollider::ShapeValues() const { return {_radius, 0, 0}; }

bool SphereCollider::hasBadSize() const { return BadLength(_radius); }

void SphereCollider::BuildShape(const Pose& pose, WorldShape& s) const {
    const glm::vec3& scale = pose.scale;
    s.empty = false;
    s.center = pose.position + pose.rotation * (scale * _center);
    s.radius = _radius * std::max({scale.x, scale.y, scale.z});
    s.p0 = s.p1 = s.center;
}

// ---------------------------------------------------------------- capsule

void CapsuleCollider::Fields(FieldSink& f) {
    Collider::Fields(f);
    f("_radius", _radius);
    f("_height", _height);
}

glm::vec3 CapsuleCollider::ShapeValues() const { return {_radius, _height, 0}; }

bool CapsuleCollider::hasBadSize() const { return BadLength(_radius) || BadLength(_height); }

void CapsuleCollider::BuildShape(const Pose& pose, WorldShape& s) const {
    const glm::vec3& scale = pose.scale;
    s.empty = false;
    s.center = pose.position + pose.rotation * (scale * _center);
    s.radius = _radius * std::max(scale.x, scale.z);
    const float halfSegment = std::max(0.0f, _height * scale.y * 0.5f - s.radius);
    const glm::vec3 up = pose.rotation * glm::vec3(0, 1, 0);
    s.p0 = s.center - up * halfSegment;
    s.p1 = s.center + up * halfSegment;
}

}  // namespace ts
