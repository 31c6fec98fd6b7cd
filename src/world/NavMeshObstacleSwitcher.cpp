/*
 * Awake finds the obstacle, Start launches the wait if there is one, and SwitchOn enables carving
 * when the wait ends.
 */
#include "world/NavMeshObstacleSwitcher.h"

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/navigation/NavMeshObstacle.h"

namespace ts {

TS_REGISTER_COMPONENT(NavMeshObstacleSwitcher)

void NavMeshObstacleSwitcher::Fields(FieldSink& f) { f("_delay", _delay); }

void NavMeshObstacleSwitcher::Awake() {
    _obstacle = GetComponent<NavMeshObstacle>();
    if (!_obstacle)
        WarnOnce("NoObstacle", "no NavMeshObstacle on its object");
}

void NavMeshObstacleSwitcher::Start() {
    if (_obstacle) StartRoutine(SwitchOn());
}

Routine NavMeshObstacleSwitcher::SwitchOn() {
    co_await WaitForSecondsRealtime(_delay);
    // Looked up again after the wait, since the obstacle may have been destroyed meanwhile.
    if (NavMeshObstacle* obstacle = _obstacle.Get()) obstacle->SetCarving(true);
}

}  // namespace ts
