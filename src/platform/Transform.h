#pragma once
// Position, rotation and scale relative to the parent, and the hierarchy. World values are
// cached: a change of the local pose or the parent marks the transform and everything below it
// stale, and the next read recomputes from the nearest fresh ancestor. A stale transform's
// descendants are all stale, so marking stops at the first one already marked. A move changes
// no world rotation, so world rotations have a stale mark of their own that only turns, scales
// and reparenting set: an object walking under a turned parent, and everything on it, keep
// their world rotations through the walk. Children are
// threaded through their own sibling links, so parenting and unparenting never allocate.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>

#include "platform/Object.h"

namespace ts {

class GameObject;

class Transform;

// A transform's children in order, for range-for; a child moved or destroyed meanwhile ends or
// breaks the walk, as it would a walk over a list.
class TransformChildren {
public:
    class iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Transform*;
        using difference_type = std::ptrdiff_t;
        using pointer = Transform* const*;
        using reference = Transform* const&;
        iterator() = default;
        explicit iterator(Transform* at) : at_(at) {}
        reference operator*() const { return at_; }
        iterator& operator++();
        iterator operator++(int) {
            iterator was = *this;
            ++*this;
            return was;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }

    private:
        Transform* at_ = nullptr;
    };
    explicit TransformChildren(Transform* first) : first_(first) {}
    iterator begin() const { return iterator(first_); }
    iterator end() const { return iterator(); }

private:
    Transform* first_;
};

class Transform final : public Object {
public:
    explicit Transform(GameObject& owner) : gameObject_(&owner) {}

    GameObject& gameObject() const { return *gameObject_; }

    // Local space.
    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        MarkMoved();
    }
    void SetLocalRotation(const glm::quat& r) {
        localRotation_ = r;
        MarkWorldStale();
    }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        MarkWorldStale();
    }
    glm::vec3 localEulerAngles() const;  // degrees
    void SetLocalEulerAngles(const glm::vec3& degrees);

    // World space.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const;  // degrees
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    // Changes whenever the world pose may have changed (this transform or an ancestor moved,
    // turned, scaled or was reparented). Something kept in world space, such as a collider's
    // shape, stays good while the number it was built at is still current.
    uint32_t worldVersion() const {
        if (worldStale_) RefreshWorld();
        return worldVersion_;
    }
    // Something kept in world space asks to hear when it goes out of date: from now on, the first
    // change of this transform's world pose after each read of it (worldVersion(), position(),
    // ...) bumps its scene's watchedMoves() count. A watcher that reads the pose whenever it
    // sees the count move never misses a move, without looking at every transform it keeps.
    void WatchMoves() { watched_ = true; }
    glm::vec3 TransformDirection(const glm::vec3& local) const;
    glm::vec3 forward() const;  // +Z
    glm::vec3 right() const;    // +X
    glm::vec3 up() const;       // +Y
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Keeps the world position, rotation and scale by default.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    size_t childCount() const { return childCount_; }
    // Walks the children to the i-th: for indexing a few; iterate children() to visit them all.
    Transform* GetChild(size_t i) const;
    TransformChildren children() const { return TransformChildren(firstChild_); }
    Transform* Find(std::string_view childName) const;
    bool IsChildOf(const Transform& ancestor) const;
    Transform& root();
    size_t GetSiblingIndex() const;
    void SetSiblingIndex(size_t index);

private:
    friend class Scene;
    friend class TransformChildren::iterator;
    // Puts `child` among the children before `before` (at the end when null).
    void LinkChild(Transform& child, Transform* before);
    void UnlinkChild(Transform& child);
    // Forgets every link, to the parent, the siblings and the children (the scene tearing down).
    void DropLinks() {
        parent_ = firstChild_ = lastChild_ = prevSibling_ = nextSibling_ = nullptr;
        childCount_ = 0;
    }
    // The whole world pose below here may have changed (a turn, a scale, a new parent).
    void MarkWorldStale() {
        if (!rotationStale_) MarkWorldStaleSlow();
        else positionStale_ = true;
    }
    void MarkWorldStaleSlow();
    // Only positions below here may have changed: world rotations stay good.
    void MarkMoved() {
        if (!worldStale_) MarkMovedSlow();
        else positionStale_ = true;
    }
    void MarkMovedSlow();
    // Brings the cached world values up to date (and every stale ancestor's on the way).
    void RefreshWorld() const;
    const glm::mat4& world() const {
        if (worldStale_) RefreshWorld();
        return world_;
    }
    // The kept inverse of world(), worked out again only after the world pose changed.
    const glm::mat4& inverseWorld() const;

    GameObject* gameObject_;
    Transform* parent_ = nullptr;
    Transform* firstChild_ = nullptr;
    Transform* lastChild_ = nullptr;
    Transform* prevSibling_ = nullptr;
    Transform* nextSibling_ = nullptr;
    size_t childCount_ = 0;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    // World pose, valid while !worldStale_ (the rotation while !rotationStale_).
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable glm::vec3 worldScale_{1.0f};
    mutable uint32_t worldVersion_ = 0;  // bumped by every recompute
    mutable bool worldStale_ = true;
    // worldRotation_ is stale too. Implies worldStale_; a transform whose rotation is fresh has
    // fresh rotations above it.
    mutable bool rotationStale_ = true;
    // position() as last worked out, valid while !positionStale_. Kept apart from the matrix: a
    // walker's position is read a few times between two moves, a shelf's or a belt's far more
    // often, and none of them needs the matrix. A stale transform's descendants keep no
    // position (reading one refreshes every ancestor), so a mark that stops early at a stale
    // transform has only that transform's own position to drop.
    mutable bool positionStale_ = true;
    mutable glm::vec3 worldPosition_{0.0f};
    // The inverse of world_ as of inverseVersion_: children placed in world space ask for it
    // every time they move, and the parent seldom moves.
    mutable uint32_t inverseVersion_ = 0;
    mutable glm::mat4 inverseWorld_{1.0f};
    bool watched_ = false;
};

inline TransformChildren::iterator& TransformChildren::iterator::operator++() {
    at_ = at_->nextSibling_;
    return *this;
}

// The rotation whose forward (+Z) is `direction` and whose up leans toward `worldUp` (toward +Z
// when the two are parallel); false, leaving `rotation` as it is, for a zero direction.
bool LookRotation(const glm::vec3& direction, const glm::vec3& worldUp, glm::quat& rotation);

// Euler angles in degrees, applied Z then X then Y (the usual game-engine order).
glm::quat QuatFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuat(const glm::quat& q);

}  // namespace ts
