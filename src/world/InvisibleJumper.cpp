/*
 * Raises the jump input of a character entering the trigger volume and clears it on leaving.
 * OnEnable subscribes to both trigger events and OnDisable takes the same two handlers off again.
 */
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
    // Colliders without StarterAssetsInputs pass through unaffected.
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
    // Kept apart from _collidersTrigger so that OnDisable removes the handles from the trigger
    // that issued them, even if the field has changed since.
    _listened = trigger;
    _enteredHandle = trigger->Entered.Add([](Collider& c) { SetJump(c, true); });
    _exitedHandle = trigger->Exited.Add([](Collider& c) { SetJump(c, false); });
}

void InvisibleJumper::OnDisable() {
    if (CollidersTrigger* trigger = _listened.Get()) {
        trigger->Entered.Remove(_enteredHandle);
        trigger->Exited.Remove(_exitedHandle);
    }
    _listened = nullptr;
}

}  // namespace ts
