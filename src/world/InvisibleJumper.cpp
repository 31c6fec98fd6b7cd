#include "world/InvisibleJumper.h"

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/StarterAssetsInputs.h"
#include "world/CollidersTrigger.h"

namespace ts {

TS_REGISTER_COMPONENT(InvisibleJumper)

namespace {
void SetJump(Collider& collider, bool on) {
    if (auto* inputs = collider.GetComponent<StarterAssetsInputs>()) inputs->jump = on;
}
}  // namespace

void InvisibleJumper::Fields(FieldSink& f) { f("_collidersTrigger", _collidersTrigger); }

void InvisibleJumper::OnEnable() {
    CollidersTrigger* trigger = _collidersTrigger.Get();
    if (!trigger) {
        WarnOnce("NoTrigger", "no _collidersTrigger");
        return;
    }
    listened_ = trigger;
    enteredHandle_ = trigger->Entered.Add([](Collider& c) { SetJump(c, true); });
    exitedHandle_ = trigger->Exited.Add([](Collider& c) { SetJump(c, false); });
}

void InvisibleJumper::OnDisable() {
    if (CollidersTrigger* trigger = listened_.Get()) {
        trigger->Entered.Remove(enteredHandle_);
        trigger->Exited.Remove(exitedHandle_);
    }
    listened_ = nullptr;
}

}  // namespace ts
