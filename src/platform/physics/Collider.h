#pragma once
// Colliders: boxes, spheres and capsules on objects. A trigger collider reports other colliders
// entering and leaving it (OnTriggerEnter / OnTriggerExit on every component of its object);
// a solid static collider blocks the character controller and is baked into the navigation grid.
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Geometry.h"

namespace ts {

class FieldSink;

enum class ColliderShape { Box, Sphere, Capsule };

class Collider : public Component {
public:
    bool _isTrigger = false;
    glm::vec3 _center{0};  // local offset of the shape

    virtual ColliderShape shape() const = 0;
    // World-space bounds of the shape (scale and rotation of the object applied).
    virtual Bounds worldBounds() const = 0;
    // True when the world-space point lies inside the shape.
    virtual bool ContainsPoint(const glm::vec3& world) const = 0;

    bool isTrigger() const { return _isTrigger; }
    // A collider that has no rigid motion of its own: walls, shelves, counters.
    bool _isStatic = false;

    void Fields(FieldSink& f) override;
    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider : public Collider {
    TS_COMPONENT(BoxCollider)
public:
    glm::vec3 _size{1};
    ColliderShape shape() const override { return ColliderShape::Box; }
    Bounds worldBounds() const override;
    bool ContainsPoint(const glm::vec3& world) const override;
    void Fields(FieldSink& f) override;
};

class SphereCollider : public Collider {
    TS_COMPONENT(SphereCollider)
public:
    float _radius = 0.5f;
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    Bounds worldBounds() const override;
    bool ContainsPoint(const glm::vec3& world) const override;
    void Fields(FieldSink& f) override;
};

// Upright capsule (along the object's Y axis).
class CapsuleCollider : public Collider {
    TS_COMPONENT(CapsuleCollider)
public:
    float _radius = 0.5f;
    float _height = 2.0f;
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    Bounds worldBounds() const override;
    bool ContainsPoint(const glm::vec3& world) const override;
    void Fields(FieldSink& f) override;
};

}  // namespace ts
