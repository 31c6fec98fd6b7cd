#include "platform/navigation/NavMeshAgent.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include <glm/gtc/quaternion.hpp>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/navigation/NavMesh.h"

namespace ts {
namespace {

constexpr float kArriveEpsilon = 1e-4f;
// A destination this close to the current one keeps the current path (callers re-send the same
// point every frame).
constexpr float kSameDestination = 1e-3f;
// An agent facing within this angle (radians) of its way turns no further: about the wobble float
// rounding gives the direction of a straight leg a few metres long, far below anything seen.
constexpr float kFacingTolerance = 5e-6f;

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
float NonNegative(float v) { return v >= 0.0f && std::isfinite(v) ? v : 0.0f; }
float PlanarDistance(const glm::vec3& a, const glm::vec3& b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}
std::string Where(const glm::vec3& p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.z) + ")"; }

}  // namespace

void NavMeshAgent::Fields(FieldSink& f) {
    f("_speed", _speed);
    f("_angularSpeed", _angularSpeed);
    f("_acceleration", _acceleration);
    f("_stoppingDistance", _stoppingDistance);
    f("_radius", _radius);
    f("_autoBraking", _autoBraking);
}

// Per agent, not per name: many agents share a name.
std::string NavMeshAgent::OnceKey(const char* what) const {
    return std::string(what) + "#" + std::to_string(Id().index) + "." + std::to_string(Id().generation);
}

NavMesh* NavMeshAgent::Mesh() const {
    if (!_mesh) _mesh = &scene().System<NavMesh>();
    return _mesh;
}

void NavMeshAgent::OnEnable() {
    _path.reserve(32);
    _legs.reserve(32);
}

void NavMeshAgent::OnDisable() { ResetPath(); }

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
    if (!Finite(target)) {
        WarnOnce("badDestination", "destination is not a finite point; ignored");
        return false;
    }
    if (!isActiveAndEnabled()) {
        WarnOnce("inactive", "SetDestination on a disabled agent; ignored");
        return false;
    }
    // Floor changes are handled by Update, so re-sending the same point costs nothing.
    if (_hasPath && glm::distance(target, _destination) < kSameDestination) return true;
    _destination = target;
    return Plan();
}

bool NavMeshAgent::Plan() {
    NavMesh* mesh = Mesh();
    const glm::vec3 pos = transform().position();
    NavPathResult r;
    const bool ok = mesh->CalculatePath(pos, _destination, _path, &r);
    _meshVersion = mesh->version();
    _next = 0;
    _velocity = glm::vec3(0.0f);
    _legs.clear();
    if (!ok) {
        _path.clear();
        _hasPath = _complete = false;
        _currentSpeed = 0.0f;
        if (!_warnedNoPath) {
            _warnedNoPath = true;
            WarnOnce(OnceKey("noPath"), "no walkable floor to plan a path on");
        }
        return false;
    }
    if (r.startSnapped) {
        // Once per agent: a carving obstacle walking into an agent snaps it often.
        if (!_warnedOffMesh) {
            _warnedOffMesh = true;
            WarnOnce(OnceKey("offMesh"), "stands off the walkable floor at " + Where(pos) + "; moved to " + Where(r.start));
        }
        transform().SetPosition({r.start.x, pos.y, r.start.z});
    }
    for (size_t i = 0; i < _path.size(); ++i) _legs.push_back(i == 0 ? 0.0f : PlanarDistance(_path[i - 1], _path[i]));
    _hasPath = true;
    _complete = r.complete;
    return true;
}

bool NavMeshAgent::PathStillClear() {
    NavMesh* mesh = Mesh();
    glm::vec3 from = transform().position();
    for (size_t i = _next; i < _path.size(); ++i) {
        if (!mesh->SegmentClear(from, _path[i])) return false;
        from = _path[i];
    }
    return true;
}

float NavMeshAgent::remainingDistance() const {
    if (!_hasPath || _path.empty()) return 0.0f;
    return RemainingFrom(transform().position());
}

float NavMeshAgent::RemainingFrom(const glm::vec3& position) const {
    // Summed in the same order as the legs lie ahead.
    float total = PlanarDistance(position, _path[_next]);
    for (size_t i = _next + 1; i < _path.size(); ++i) total += _legs[i];
    return total;
}

void NavMeshAgent::SetSpeed(float speed) {
    if (!(speed >= 0.0f) || !std::isfinite(speed)) {
        WarnOnce("badSpeed", "speed " + std::to_string(speed) + " ignored");
        return;
    }
    _speed = speed;
}

void NavMeshAgent::SetStoppingDistance(float distance) {
    if (!(distance >= 0.0f) || !std::isfinite(distance)) {
        WarnOnce("badStoppingDistance", "stopping distance " + std::to_string(distance) + " ignored");
        return;
    }
    _stoppingDistance = distance;
}

void NavMeshAgent::SetStopped(bool stopped) {
    _stopped = stopped;
    if (stopped) {
        _velocity = glm::vec3(0.0f);
        _currentSpeed = 0.0f;
    }
}

void NavMeshAgent::ResetPath() {
    _path.clear();
    _legs.clear();
    _next = 0;
    _hasPath = _complete = false;
    _velocity = glm::vec3(0.0f);
    _currentSpeed = 0.0f;
}

bool NavMeshAgent::Warp(const glm::vec3& position) {
    if (!Finite(position)) return false;
    ResetPath();
    glm::vec3 hit;
    if (!Mesh()->SamplePosition(position, std::numeric_limits<float>::max(), hit)) {
        transform().SetPosition(position);
        return false;
    }
    transform().SetPosition({hit.x, position.y, hit.z});
    return true;
}

bool NavMeshAgent::isOnNavMesh() const { return isActiveAndEnabled() && Mesh()->IsWalkable(transform().position()); }

namespace {

// The turn about +Y whose forward (+Z) points along the planar (x, z), which need not be of unit
// length: the half-angle quaternion built from the vector itself, with no angle worked out. Of
// the two forms, the one that never subtracts nearly equal numbers is used, so a direction
// straight behind (z near -length) keeps its precision.
glm::quat YawToward(float x, float z, float length) {
    float w, y;
    if (z >= 0.0f) {
        w = length + z;
        y = x;
    } else {
        w = std::abs(x);
        y = std::copysign(length - z, x);
    }
    const float inv = 1.0f / std::sqrt(w * w + y * y);
    return glm::quat(w * inv, 0.0f, y * inv, 0.0f);
}

}  // namespace

// Turns toward `direction` (planar, unit length) by at most the angular speed allows this frame,
// keeping only the yaw. The angle between the facing and the wanted direction is compared by its
// cosine, so a turn that reaches its direction needs no trigonometry at all; only a turn held
// back by the angular speed rotates by that limit, whose sine and cosine are kept for the frame
// time they were worked out for.
void NavMeshAgent::Turn(const glm::vec3& direction, float dt) {
    const float rate = NonNegative(_angularSpeed);
    if (rate <= 0.0f) return;
    Transform& self = transform();
    // Kept by the transform while the agent is not turned: most frames only read it.
    const glm::quat q = self.rotation();
    // The world forward's planar part (the third column of q's rotation matrix).
    float fx = 2.0f * (q.x * q.z + q.w * q.y);
    float fz = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    float length = std::sqrt(fx * fx + fz * fz);
    if (!(length > 1e-6f)) {  // looking straight up or down: no yaw to start from
        fx = 0.0f;
        fz = 1.0f;
        length = 1.0f;
    }
    const float cosLength = fx * direction.x + fz * direction.z;  // cos(angle) * length
    const float sinLength = fz * direction.x - fx * direction.z;  // sin(angle) * length
    // Already facing its way: a walk along a straight leg wobbles its direction by float
    // rounding from frame to frame, and following that wobble would only rewrite the rotation
    // (and every sign above the agent) each frame for nothing anyone could see.
    if (cosLength > 0.0f && std::abs(sinLength) <= kFacingTolerance * length) return;
    const float maxTurn = glm::radians(rate) * dt;
    glm::quat facing;
    if (maxTurn >= glm::pi<float>() || cosLength >= CosOfTurn(maxTurn) * length) {
        facing = YawToward(direction.x, direction.z, 1.0f);
    } else {
        // Held back: the current yaw turned by the limit, the shorter way round.
        const glm::quat from = YawToward(fx, fz, length);
        const float s = sinLength < 0.0f ? -_turnSin : _turnSin;
        facing = glm::quat(from.w * _turnCos - from.y * s, 0.0f, from.w * s + from.y * _turnCos, 0.0f);
    }
    self.SetRotation(facing);
}

float NavMeshAgent::CosOfTurn(float maxTurn) {
    if (maxTurn != _turnAngle) {
        _turnAngle = maxTurn;
        const float half = 0.5f * maxTurn;
        _turnSin = std::sin(half);
        _turnCos = std::cos(half);
        _turnLimitCos = std::cos(maxTurn);
    }
    return _turnLimitCos;
}

void NavMeshAgent::Update() {
    _velocity = glm::vec3(0.0f);
    if (!_hasPath) return;
    NavMesh* mesh = Mesh();
    if (mesh->version() != _meshVersion) {
        // The floor changed: re-plan a path that is now blocked, or one that fell short of a goal
        // standing on free floor (the way there may have opened). A goal inside a shelf stays
        // out of reach whatever moves, so that path is kept.
        _meshVersion = mesh->version();
        const bool retry = !_complete && mesh->IsWalkable(_destination);
        if ((retry || !PathStillClear()) && !Plan()) return;
    }
    if (_stopped) {
        _currentSpeed = 0.0f;
        return;
    }
    const float dt = time().deltaTime;
    if (!(dt > 0.0f) || _path.empty()) return;

    const float stopAt = NonNegative(_stoppingDistance);
    glm::vec3 pos = transform().position();
    const float remaining = RemainingFrom(pos);
    const float ahead = remaining - stopAt;
    if (ahead <= kArriveEpsilon) {
        _currentSpeed = 0.0f;
        return;
    }

    float wanted = NonNegative(_speed);
    const float accel = NonNegative(_acceleration);
    if (_autoBraking && accel > 0.0f) wanted = std::min(wanted, std::sqrt(2.0f * accel * ahead));
    if (accel > 0.0f && _currentSpeed < wanted) {
        _currentSpeed = std::min(wanted, _currentSpeed + accel * dt);
    } else {
        _currentSpeed = wanted;
    }

    // Walk along the path, never past the stopping point.
    float step = std::min(_currentSpeed * dt, ahead);
    const float moved = step;
    glm::vec3 dir{0.0f};
    while (step > 0.0f) {
        const glm::vec3 wp{_path[_next].x, pos.y, _path[_next].z};
        const glm::vec3 to = wp - pos;
        const float d = std::sqrt(to.x * to.x + to.z * to.z);
        if (d > step) {
            dir = to / d;
            pos += dir * step;
            break;
        }
        if (d > 0.0f) dir = to / d;
        pos = wp;
        step -= d;
        if (_next + 1 >= _path.size()) break;
        ++_next;
    }
    if (dir == glm::vec3(0.0f)) {
        transform().SetPosition(pos);
        return;
    }
    // Turned before it moves: the turn reads the world rotation, still fresh from the last
    // frame's readers, which the move would make the transform work out again.
    Turn(dir, dt);
    transform().SetPosition(pos);
    if (remaining - moved - stopAt <= kArriveEpsilon) {
        _currentSpeed = 0.0f;  // arrived this frame
        return;
    }
    _velocity = dir * (moved / dt);
}

TS_REGISTER_COMPONENT(NavMeshAgent)

}  // namespace ts
