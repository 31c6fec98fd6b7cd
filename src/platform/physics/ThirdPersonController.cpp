/*
 * Turns the stick and jump flag into one frame of turning, walking and vertical motion. Update
 * checks the settings, gets a floor direction from WorldDirection, lets Slide resolve the
 * horizontal move at the height the frame began with, then integrates the jump and writes the
 * position once. Slide fills _outlines, which Depth reads, so Depth has meaning only after that.
 * _grounded, _groundY and _verticalVelocity carry a jump from frame to frame.
 */
#include "platform/physics/ThirdPersonController.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Scene.h"
#include "platform/physics/Physics.h"

namespace ts {

TS_REGISTER_COMPONENT(ThirdPersonController)

namespace {

constexpr float kDeadZone = 0.01f;
constexpr int kMaxSteps = 256;       // bounds the work a frame may do with absurd speeds
constexpr int kResolvePasses = 4;    // enough for the character wedged in a corner of two walls
constexpr float kAllowedDepth = 1e-4f;

bool Finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Signed shortest turn in degrees, from -180 to 180. From 350 to 10, fmod leaves -340 and adding
// 360 gives 20.
float DeltaAngle(float from, float to) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d < -180.0f) d += 360.0f;
    return d;
}

// Critically damped approach to `target`: quick at first, settling without overshoot.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(1e-4f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // True when the step passed the target or is already there; snapping and clearing the velocity
    // prevents a swing back.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

}  // namespace

void ThirdPersonController::Fields(FieldSink& f) {
    f("_moveSpeed", _moveSpeed);
    f("_rotationSmoothTime", _rotationSmoothTime);
    f("_jumpHeight", _jumpHeight);
    f("_gravity", _gravity);
    f("_radius", _radius);
    f("_height", _height);
    f("_stepOffset", _stepOffset);
    f("_input", _input);
    f("_cameraRelative", _cameraRelative);
}

// Looks the input up early; Update asks again, so an input component added later is still found.
void ThirdPersonController::Awake() { Input(); }

StarterAssetsInputs* ThirdPersonController::Input() {
    StarterAssetsInputs* in = _input.Get();
    if (!in) {
        in = GetComponent<StarterAssetsInputs>();
        _input = in;
    }
    return in;
}

void ThirdPersonController::Update() {
    const float dt = time().deltaTime;
    // Written this way round to reject NaN as well as zero; the velocity at the end divides by dt.
    if (!(dt > 0)) return;
    StarterAssetsInputs* in = Input();
    auto bad = [&](const char* field) {
        WarnOnce(std::string("bad:") + field, std::string("bad ") + field + "; ignored");
    };
    // A bad setting disables just its own part: bad speed still turns but does not walk, bad
    // gravity holds the character at _groundY, and bad jump height blocks jumping. Slide replaces
    // an unusable radius with 0.
    const bool badSpeed = !std::isfinite(_moveSpeed) || _moveSpeed < 0;
    const bool badRadius = !std::isfinite(_radius) || _radius < 0;
    const bool badGravity = !std::isfinite(_gravity) || _gravity >= 0;
    const bool badJump = !std::isfinite(_jumpHeight) || _jumpHeight < 0;
    if (badSpeed) bad("_moveSpeed");
    if (badRadius) bad("_radius");
    if (badGravity) bad("_gravity");
    if (badJump) bad("_jumpHeight");

    glm::vec2 stick = in ? in->move : glm::vec2(0);
    if (!Finite(stick)) stick = {0, 0};
    float magnitude = glm::length(stick);
    if (magnitude < kDeadZone) magnitude = 0;
    if (magnitude > 1.0f) magnitude = 1.0f;

    Transform& t = transform();
    const glm::vec3 start = t.position();
    // In the air _groundY is left alone, since it is the height to land on.
    if (!_groundKnown || _grounded) _groundY = start.y;  // a teleport while standing moves the floor with it
    _groundKnown = true;

    glm::vec3 pos = start;
    if (magnitude > 0) {
        const glm::vec2 dir = WorldDirection(stick);
        const glm::vec3 fwd = t.forward();
        const float currentYaw = glm::degrees(std::atan2(fwd.x, fwd.z));
        const float targetYaw = glm::degrees(std::atan2(dir.x, dir.y));
        const float smooth = std::isfinite(_rotationSmoothTime) ? std::max(0.0f, _rotationSmoothTime) : 0.0f;
        // The target is given as current yaw plus the shortest turn, so crossing 180 goes the
        // short way: from 170 to -170 aims at 190.
        const float yaw = SmoothDamp(currentYaw, currentYaw + DeltaAngle(currentYaw, targetYaw), _yawVelocity, smooth, dt);
        t.SetRotation(glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));

        const float speed = badSpeed ? 0.0f : _moveSpeed * magnitude;
        const glm::vec2 moved = Slide({pos.x, pos.z}, dir * (speed * dt), pos.y);
        pos.x = moved.x;
        pos.z = moved.y;
    } else {
        _yawVelocity = 0;
    }

    if (badGravity) {
        _verticalVelocity = 0;
        pos.y = _groundY;
        _grounded = true;
    } else {
        // The flag is not cleared here, so holding it starts another jump on the update after
        // landing.
        if (_grounded && in && in->jump && !badJump && _jumpHeight > 0) {
            // Take-off speed that gravity uses up exactly at _jumpHeight: 1.2 and -15 give
            // sqrt(36) = 6.
            _verticalVelocity = std::sqrt(_jumpHeight * -2.0f * _gravity);
            _grounded = false;
        }
        if (!_grounded) {
            // Exact for constant gravity, so the jump reaches _jumpHeight at any frame rate.
            pos.y += _verticalVelocity * dt + 0.5f * _gravity * dt * dt;
            _verticalVelocity += _gravity * dt;
            if (pos.y <= _groundY && _verticalVelocity <= 0) {
                pos.y = _groundY;
                _verticalVelocity = 0;
                _grounded = true;
            }
        }
    }

    t.SetPosition(pos);
    // Taken from the real change in position, so walking straight into a wall reads as no
    // horizontal speed.
    _velocity = (pos - start) / dt;
}

glm::vec2 ThirdPersonController::WorldDirection(glm::vec2 stick) {
    // The stick must not be zero, as normalising it would give NaN; Update calls this only above
    // the dead zone.
    const glm::vec2 unit = glm::normalize(stick);
    if (!_cameraRelative) return unit;
    Camera* cam = _camera.Get();
    if (!cam || !cam->_isMain || !cam->isActiveAndEnabled()) {
        cam = Camera::Main(scene());
        _camera = cam;
    }
    if (!cam) return unit;
    const Transform& ct = cam->transform();
    glm::vec3 f = ct.forward();
    glm::vec2 forward{f.x, f.z};
    if (glm::dot(forward, forward) < 1e-8f) {
        // Looking straight down: the top of the screen is the camera's up.
        f = ct.up();
        forward = {f.x, f.z};
        if (glm::dot(forward, forward) < 1e-8f) return unit;
    }
    forward = glm::normalize(forward);
    // Forward turned a quarter clockwise seen from above: forward +Z (0, 1) gives right +X (1, 0).
    const glm::vec2 right{forward.y, -forward.x};
    return right * unit.x + forward * unit.y;
}

float ThirdPersonController::Depth(glm::vec2 at, float radius) const {
    float depth = 0;
    glm::vec2 push;
    for (const shapes::FloorShape& o : _outlines) depth = std::max(depth, shapes::FloorPenetration(o, at, radius, push));
    return depth;
}

glm::vec2 ThirdPersonController::Slide(glm::vec2 from, glm::vec2 delta, float feetY) {
    const float radius = std::isfinite(_radius) ? std::max(0.0f, _radius) : 0.0f;
    const float height = std::isfinite(_height) && _height > 0 ? _height : 1.8f;
    const float stepOffset = std::isfinite(_stepOffset) ? std::clamp(_stepOffset, 0.0f, height) : 0.25f;
    // The lower limit keeps a zero radius from causing a division by zero below. A radius of 0.3
    // gives steps of at most 0.15, so kMaxSteps caps one frame at 38.4.
    const float maxStep = std::max(radius * 0.5f, 0.02f);
    float length = glm::length(delta);
    if (!(length > 0) || !std::isfinite(length)) return from;
    if (length > maxStep * kMaxSteps) {
        delta *= maxStep * kMaxSteps / length;
        length = maxStep * kMaxSteps;
    }
    const int steps = std::clamp(ClampedInt(std::ceil(length / maxStep)), 1, kMaxSteps);

    // The static solids the body could meet on this move, as outlines on the floor.
    const glm::vec2 lo = glm::min(from, from + delta) - glm::vec2(radius + 0.1f);
    const glm::vec2 hi = glm::max(from, from + delta) + glm::vec2(radius + 0.1f);
    const Bounds region{{lo.x, feetY + stepOffset, lo.y}, {hi.x, feetY + height, hi.y}};
    _nearby.clear();
    _outlines.clear();
    scene().System<Physics>().QueryStaticSolids(region, _nearby);
    for (Collider* c : _nearby) {
        // Colliders on the character's own children would otherwise push it away from itself.
        if (c->transform().IsChildOf(transform())) continue;
        const WorldShape& s = c->worldShape();
        const Bounds b = shapes::BoundsOf(s);
        // Outlines carry no height, so this is where it is decided. With feet at 0 and default
        // settings, a top at 0.25 is walked over and an underside at 1.8 is passed beneath.
        if (b.max.y <= feetY + stepOffset || b.min.y >= feetY + height) continue;
        _outlines.push_back(shapes::FloorOutline(s));
    }
    if (_outlines.empty()) return from + delta;

    const glm::vec2 step = delta / static_cast<float>(steps);
    glm::vec2 cur = from;
    for (int i = 0; i < steps; ++i) {
        glm::vec2 next = cur + step;
        // Comparing with the depth at the start of the step lets a character that already overlaps
        // something move, as long as it does not go deeper.
        const float before = Depth(cur, radius);
        for (int pass = 0; pass < kResolvePasses; ++pass) {
            bool pushed = false;
            for (const shapes::FloorShape& o : _outlines) {
                glm::vec2 push;
                if (shapes::FloorPenetration(o, next, radius, push) > 0) {
                    // The push cancels the part of the step that goes into the wall and leaves the
                    // part along it, which produces the slide. It may press into another outline,
                    // hence the repeated passes.
                    next += push;
                    pushed = true;
                }
            }
            if (!pushed) break;
        }
        // Wedged where the pushes disagree: stay at the last good place rather than sink in.
        if (Depth(next, radius) > std::max(before, kAllowedDepth)) break;
        cur = next;
    }
    return cur;
}

}  // namespace ts
