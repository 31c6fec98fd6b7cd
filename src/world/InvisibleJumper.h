#pragma once
// Makes the character jump while it crosses a volume (a step or a gap in the floor).
#include "platform/Component.h"
#include "platform/Event.h"

namespace ts {

class CollidersTrigger;

class InvisibleJumper : public Component {
    TS_COMPONENT(InvisibleJumper)
public:
    // _collidersTrigger: the volume in which the character jumps.
    Ref<CollidersTrigger> _collidersTrigger;

    void Fields(FieldSink& f) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Ref<CollidersTrigger> _listened;
    EventHandle _enteredHandle;
    EventHandle _exitedHandle;
};

}  // namespace ts
