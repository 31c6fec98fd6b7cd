#pragma once
// The character's mover: walks on the floor plane under a two-dimensional move input, turns
// smoothly toward where it walks, slides along static solid colliders (walls, shelves,
// counters) instead of entering them, and jumps while the input's jump flag is set.
//
// Each Update: the input's move vector (length clamped to 1, below 0.01 ignored) gives the
// direction, relative to the main camera's view on the floor when `_cameraRelative` (world +Z
// otherwise), and the speed `_moveSpeed` x its length. The move is split into steps no longer
// than half the radius, so it cannot pass through a wall however fast it goes. The floor is the
// height the character stands at; a jump rises to `_jumpHeight` and gravity brings it back there.
#include <vector>

#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/camera/Camera.h"
#include "platform/physics/ShapeMath.h"
#include "platform/physics/StarterAssetsInputs.h"

namespace ts {

class Collider;

class ThirdPersonController : public Component {
    TS_COMPONENT(ThirdPersonController)

    float _moveSpeed = 2.0f;            // metres per second at full stick
    float _rotationSmoothTime = 0.12f;  // seconds to turn toward the walking direction
    float _jumpHeight = 1.2f;           // metres
    float _gravity = -15.0f;            // metres per second squared, downward
    float _radius = 0.3f;               // collision circle on the floor plane
    float _height = 1.8f;               // what the body bumps into, above its feet
    float _stepOffset = 0.25f;          // colliders no higher than this above the feet are walked over
    Ref<StarterAssetsInputs> _input;    // on the same object when not set
    bool _cameraRelative = true;

public:
    void Fields(FieldSink& f) override;
    void Awake() override;
    void Update() override;

    float MoveSpeed() const { return _moveSpeed; }
    void SetMoveSpeed(float speed) { _moveSpeed = speed; }
    float radius() const { return _radius; }
    // What the character actually did last frame (after sliding), metres per second.
    glm::vec3 velocity() const { return _velocity; }
    bool isGrounded() const { return _grounded; }

private:
    StarterAssetsInputs* Input();
    glm::vec2 WorldDirection(glm::vec2 stick);
    glm::vec2 Slide(glm::vec2 from, glm::vec2 delta, float feetY);
    float Depth(glm::vec2 at, float radius) const;

    glm::vec3 _velocity{0};
    float _verticalVelocity = 0;
    float _yawVelocity = 0;
    float _groundY = 0;
    bool _grounded = true;
    bool _groundKnown = false;
    Ref<Camera> _camera;
    // Scratch for the colliders near the move, kept so steady frames do not allocate.
    std::vector<Collider*> _nearby;
    std::vector<shapes::FloorShape> _outlines;
};

}  // namespace ts
