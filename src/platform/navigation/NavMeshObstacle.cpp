/*
 * Keeps one carve on the scene's NavMesh in step with a box on the object. Sync adds or drops the
 * carve when enabling, disabling or SetCarving changes what is wanted, and Update moves it once
 * the box's world bounds have shifted. Both go by _carve, which is negative while nothing is
 * carved.
 */
#include "platform/navigation/NavMeshObstacle.h"

#include <cmath>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/navigation/NavMesh.h"

namespace ts {
namespace {

bool ValidSize(const glm::vec3& s) {
    return std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(s.z) && s.x >= 0.0f && s.y >= 0.0f && s.z >= 0.0f;
}
bool SameBounds(const Bounds& a, const Bounds& b) {
    constexpr float kMoveEpsilon = 1e-4f;  // sub-millimetre drift does not re-carve
    const glm::vec3 d = glm::max(glm::abs(a.min - b.min), glm::abs(a.max - b.max));
    return d.x < kMoveEpsilon && d.y < kMoveEpsilon && d.z < kMoveEpsilon;
}

}  // namespace

void NavMeshObstacle::Fields(FieldSink& f) {
    f("_size", _size);
    f("_center", _center);
    f("_carving", _carving);
}

Bounds NavMeshObstacle::worldBounds() const {
    const glm::vec3 h = _size * 0.5f;
    const Transform& t = transform();
    Bounds b{glm::vec3(INFINITY), glm::vec3(-INFINITY)};
    for (int i = 0; i < 8; ++i) {
        // The low three bits of i pick the signs: i = 5 gives +x, -y, +z. All eight corners are
        // needed, since under rotation any of them may be the outermost.
        const glm::vec3 corner = _center + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z);
        const glm::vec3 w = t.TransformPoint(corner);
        b.min = glm::min(b.min, w);
        b.max = glm::max(b.max, w);
    }
    return b;
}

void NavMeshObstacle::OnEnable() { Sync(true); }
void NavMeshObstacle::OnDisable() { Sync(false); }

void NavMeshObstacle::Update() {
    if (_carve < 0) return;
    const Bounds now = worldBounds();
    // Compared with the bounds last sent, not last frame's, so slow drift adds up: at 0.00004 a
    // frame, the third frame moves the carve.
    if (SameBounds(now, _carved)) return;
    _carved = now;
    if (NavMesh* mesh = scene().FindSystem<NavMesh>()) mesh->MoveCarve(_carve, _carved);
}

void NavMeshObstacle::SetCarving(bool on) {
    _carving = on;
    Sync(isActiveAndEnabled());
}

// Carves exactly while carving is on and the component is enabled on an active object.
void NavMeshObstacle::Sync(bool enabledNow) {
    bool want = _carving && enabledNow;
    if (want && !ValidSize(_size)) {
        WarnOnce("_size", "_size must be non-negative; not carving");
        want = false;
    }
    if (want && _carve < 0) {
        _carved = worldBounds();
        _carve = scene().System<NavMesh>().AddCarve(_carved);
    } else if (!want && _carve >= 0) {
        // During teardown the NavMesh may already be gone; nothing is left to unblock then.
        if (NavMesh* mesh = scene().FindSystem<NavMesh>()) mesh->RemoveCarve(_carve);
        // Forgotten even when no NavMesh was found, so the next Sync that wants a carve adds a new
        // one.
        _carve = -1;
    }
}

TS_REGISTER_COMPONENT(NavMeshObstacle)

}  // namespace ts
