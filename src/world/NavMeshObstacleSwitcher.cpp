#include "world/NavMeshObstacleSwitcher.h"

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/navigation/NavMeshObstacle.h"

namespace ts {

TS_REGISTER_COMPONENT(NavMeshObstacleSwitcher)

void NavMeshObstacleSwitcher::Fields(FieldSink& f) { f("_delay", _delay); }

void NavMeshObstacleSwitcher::Awake() {
    obstacle_ = GetComponent<NavMeshObstacle>();
    if (!obstacle_)
        WarnOnce("NoObstacle", "no NavMeshObstacle on its object");
}

void NavMeshObstacleSwitcher::Start() {
    if (obstacle_) StartRoutine(SwitchOn());
}

Routine NavMeshObstacleSwitcher::SwitchOn() {
    co_await WaitForSecondsRealtime(_delay);
    if (NavMeshObstacle* obstacle = obstacle_.Get()) obstacle->SetCarving(true);
}

}  // namespace ts
