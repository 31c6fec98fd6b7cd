#pragma once
// Turns on a navigation obstacle's carving a little after start, once whatever stands there has
// settled.
#include "platform/Component.h"

namespace ts {

class NavMeshObstacle;

class NavMeshObstacleSwitcher : public Component {
    TS_COMPONENT(NavMeshObstacleSwitcher)
public:
    // _delay: real seconds from start until carving is switched on.
    float _delay = 2.0f;

    void Fields(FieldSink& f) override;
    void Awake() override;
    void Start() override;

private:
    Routine SwitchOn();
    Ref<NavMeshObstacle> _obstacle;
};

}  // namespace ts
