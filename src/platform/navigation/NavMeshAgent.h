#pragma once
// Walks its object over the scene's NavMesh toward a destination.
//
// Paths are computed at once (pathPending() is always false). Each Update moves the transform
// along the path in the XZ plane, keeping its height: speed rises by `_acceleration`, and with
// `_autoBraking` it falls in time to stop at the stopping distance; the object turns toward its
// motion at `_angularSpeed`. Arrived means remainingDistance() <= stoppingDistance(); velocity()
// is zero then, and while stopped. The path is kept after arriving (hasPath() stays true), so
// re-sending the same destination every frame costs nothing. When the floor changes (a carve,
// a re-bake) the agent re-plans on its next Update if its path is now blocked, or if it fell
// short of a goal that stands on free floor. An agent found off the walkable floor when it
// plans is moved onto the nearest free point (logged once per agent).
//
// Agents do not avoid each other: shoppers and staff may overlap. `_radius` is kept for the
// designer's view; the clearance from walls is the NavMesh's agent radius.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/Component.h"

namespace ts {

class NavMesh;

class NavMeshAgent : public Component {
    TS_COMPONENT(NavMeshAgent)
public:
    float _speed = 3.5f;
    float _angularSpeed = 720.0f;
    float _acceleration = 8.0f;
    float _stoppingDistance = 0.0f;
    float _radius = 0.3f;
    bool _autoBraking = true;
    // _speed in m/s, _angularSpeed in degrees/s, _acceleration in m/s^2, _stoppingDistance in m.

    void Fields(FieldSink& f) override;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Plans a path from where the agent stands. False when no path could be made (bad point,
    // agent disabled, nothing walkable); an unreachable point still gives a path to the nearest
    // reachable one and returns true.
    bool SetDestination(const glm::vec3& target);
    const glm::vec3& destination() const { return _destination; }

    float speed() const { return _speed; }
    void SetSpeed(float speed);
    float stoppingDistance() const { return _stoppingDistance; }
    void SetStoppingDistance(float distance);

    glm::vec3 velocity() const { return _velocity; }
    // Along the path, from the agent to its last waypoint; 0 without a path.
    float remainingDistance() const;
    // A path is held: from SetDestination until ResetPath, Warp or a plan that finds none.
    bool hasPath() const { return _hasPath; }
    // True when the path ends at the destination itself, not at the reachable point nearest it.
    bool pathComplete() const { return _hasPath && _complete; }
    bool pathPending() const { return false; }
    bool isStopped() const { return _stopped; }
    void SetStopped(bool stopped);
    void ResetPath();
    // Moves the agent at once (onto the walkable floor if `position` is off it) and drops its path.
    bool Warp(const glm::vec3& position);
    bool isOnNavMesh() const;

    const std::vector<glm::vec3>& path() const { return _path; }

private:
    NavMesh* Mesh() const;
    std::string OnceKey(const char* what) const;
    bool Plan();
    bool PathStillClear();
    // remainingDistance() from `position`, the agent's own, already at hand (a path is held).
    float RemainingFrom(const glm::vec3& position) const;
    void Turn(const glm::vec3& direction, float dt);
    // cos(maxTurn), with the half-angle sine and cosine of the turn kept beside it.
    float CosOfTurn(float maxTurn);

    glm::vec3 _destination{0};
    std::vector<glm::vec3> _path;  // waypoints still ahead; reused between plans
    // _legs[i]: the planar length from waypoint i - 1 to waypoint i (0 for the first), worked out
    // once per plan for remainingDistance(), which every walking agent asks for every frame.
    std::vector<float> _legs;
    size_t _next = 0;              // index of the waypoint being walked to
    glm::vec3 _velocity{0};
    float _currentSpeed = 0.0f;
    uint32_t _meshVersion = 0;
    bool _hasPath = false;
    bool _complete = false;
    bool _stopped = false;
    bool _warnedOffMesh = false;
    bool _warnedNoPath = false;
    // The scene's NavMesh, found on first use: a system lives as long as its scene, and the
    // lookup by type (a hash of the type's name) is too dear for every agent's every frame.
    mutable NavMesh* _mesh = nullptr;
    // The turn limit of the last frame time (the frame time seldom changes).
    float _turnAngle = -1.0f;
    float _turnSin = 0.0f, _turnCos = 1.0f, _turnLimitCos = 1.0f;
};

}  // namespace ts
