#pragma once
// Colliders: boxes, spheres and capsules on objects. A trigger collider reports other colliders
// entering and leaving it (OnTriggerEnter / OnTriggerExit on every component of its object);
// a solid static collider blocks the character controller and is baked into the navigation grid.
//
// Shapes follow the object's world position, rotation and scale. A box keeps its orientation
// (an oriented box); a sphere's radius scales with the largest axis; a capsule's radius with
// the larger of X and Z and its height with Y. A negative (or non-finite) size, radius or height
// is a designer error: the collider is logged once and treated as empty, so it never touches,
// contains or blocks anything.
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"
#include "platform/Geometry.h"

namespace ts {

class FieldSink;
class Physics;

enum class ColliderShape { Box, Sphere, Capsule };

// A collider's shape in world space, computed from its transform when asked.
struct WorldShape {
    ColliderShape kind = ColliderShape::Box;
    bool empty = true;
    glm::vec3 center{0};
    glm::vec3 axis[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // box: unit axes
    glm::vec3 half{0};                                      // box: half extents along the axes
    float radius = 0;                                       // sphere, capsule
    glm::vec3 p0{0}, p1{0};                                 // capsule: ends of the core segment
};

class Collider : public Component {
public:
    virtual ColliderShape shape() const = 0;
    // World-space bounds of the shape (scale and rotation of the object applied). An empty
    // collider reports a zero-size box at its centre.
    Bounds worldBounds() const;
    // True when the world-space point lies inside the shape (surface included).
    bool ContainsPoint(const glm::vec3& world) const;
    // The world-space shape; `empty` is set for a collider with a bad size. Kept between calls
    // and built again only when the transform's world pose or the shape's own values changed.
    const WorldShape& worldShape() const;
    // True when the designer values make the shape unusable (negative or non-finite).
    virtual bool hasBadSize() const = 0;

    // The designer values go through setters, so that the physics hears of a change instead of
    // comparing every collider's values each frame.
    bool isTrigger() const { return _isTrigger; }
    void SetTrigger(bool on);
    // Local offset of the shape.
    const glm::vec3& center() const { return _center; }
    void SetCenter(const glm::vec3& center);
    // A collider that has no rigid motion of its own: walls, shelves, counters.
    bool isStatic() const { return _isStatic; }
    void SetStatic(bool on);

    void Fields(FieldSink& f) override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // The object's world pose, composed once up the parent chain.
    struct Pose {
        glm::vec3 position;
        glm::quat rotation;
        glm::vec3 scale;  // absolute lossy scale
    };
    Pose WorldPose() const;
    // Fills the shape from the pose; only called when the size is good.
    virtual void BuildShape(const Pose& pose, WorldShape& s) const = 0;
    // A setter changed a value the shape is made from (or how the physics files the collider):
    // the kept shape is stale, and the physics files its static colliders again.
    void ValuesChanged();

private:
    friend class Physics;
    bool _isTrigger = false;
    glm::vec3 _center{0};
    bool _isStatic = false;
    // Physics bookkeeping: slot in its list (-1 when not registered) and registration number.
    int _physicsSlot = -1;
    uint32_t _physicsSeq = 0;
    // Physics filed it with the colliders that do not move.
    bool _filedStatic = false;
    bool _warnedBadSize = false;
    // worldShape() as last built, and the transform's world version it was built at.
    WorldShape ComputeShape() const;
    bool ShapeIsCurrent() const;
    mutable WorldShape _shape;
    mutable uint32_t _shapeVersion = 0;
    mutable bool _shapeBuilt = false;
    // Logs the bad size once (per object path and type); returns true when the shape is empty.
    bool CheckBadSize();
};

class BoxCollider : public Collider {
    TS_COMPONENT(BoxCollider)
public:
    const glm::vec3& size() const { return _size; }
    void SetSize(const glm::vec3& size);
    ColliderShape shape() const override { return ColliderShape::Box; }
    bool hasBadSize() const override;
    void Fields(FieldSink& f) override;

protected:
    void BuildShape(const Pose& pose, WorldShape& s) const override;

private:
    glm::vec3 _size{1};
};

class SphereCollider : public Collider {
    TS_COMPONENT(SphereCollider)
public:
    float radius() const { return _radius; }
    void SetRadius(float radius);
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    bool hasBadSize() const override;
    void Fields(FieldSink& f) override;

protected:
    void BuildShape(const Pose& pose, WorldShape& s) const override;

private:
    float _radius = 0.5f;
};

// Upright capsule (along the object's Y axis). A height below twice the radius makes a sphere.
class CapsuleCollider : public Collider {
    TS_COMPONENT(CapsuleCollider)
public:
    float radius() const { return _radius; }
    float height() const { return _height; }
    void SetRadius(float radius);
    void SetHeight(float height);
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    bool hasBadSize() const override;
    void Fields(FieldSink& f) override;

protected:
    void BuildShape(const Pose& pose, WorldShape& s) const override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
};

}  // namespace ts
