#pragma once
// A trigger volume that passes on enter and exit of colliders whose layer is in its mask.
#include "platform/Component.h"
#include "platform/Event.h"

namespace ts {

class Collider;

class CollidersTrigger : public Component {
    TS_COMPONENT(CollidersTrigger)
public:
    // Bit (layer mod 32) set: that layer is reported.
    int _layerToInteract = 0;

    Event<Collider&> Entered;
    Event<Collider&> Exited;

    void Fields(FieldSink& f) override;

    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    bool Accepts(int layer) const;
};

}  // namespace ts
