/*
 * Runs one booster object's stay in the shop. The trigger's Entered event is passed on as Touched,
 * and StartLifetime ties the object to its spot and starts the countdown. The countdown's end and
 * an outside call both go through Dismiss, which frees the spot, shrinks the model, raises Removed
 * and leaves destruction to a delayed routine.
 */
#include "boosters/InGameBooster.h"

#include <glm/glm.hpp>

#include "boosters/InGameBoosterPlace.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "world/CollidersTrigger.h"

namespace ts {

TS_REGISTER_COMPONENT(InGameBooster)

void InGameBooster::Fields(FieldSink& f) {
    f("_collidersTrigger", _collidersTrigger);
    f("_boosterType", _boosterType);
    f("_model", _model);
}

void InGameBooster::Awake() {
    if (CollidersTrigger* trigger = _collidersTrigger.Get()) {
        _subscribedTrigger = trigger;
        _enteredHandle = trigger->Entered.Add([this](Collider&) {
            // A booster that is already shrinking away can still be walked into; it must not open
            // another offer.
            if (!_dismissed) Touched.Raise(*this);
        });
    }
}

void InGameBooster::OnDestroy() {
    if (CollidersTrigger* trigger = _subscribedTrigger.Get()) trigger->Entered.Remove(_enteredHandle);
    // Gone without being dismissed (its area torn down): the spot is free again.
    if (InGameBoosterPlace* place = _place.Get()) place->_isOccupied = false;
}

void InGameBooster::StartLifetime(float lifetime, InGameBoosterPlace* place) {
    _lifetime = lifetime;
    _place = place;
    StopRoutine(_lifetimeRoutine);
    _lifetimeRoutine = StartRoutine(Lifetime(lifetime));
}

InGameBoosterPlace* InGameBooster::place() const { return _place.Get(); }

int InGameBooster::GetAreaNumber() const {
    // Reads -1 after Dismiss too, since that clears _place; a caller that needs the area has to
    // ask before dismissing.
    const InGameBoosterPlace* place = _place.Get();
    return place ? place->_areaNumber : -1;
}

Routine InGameBooster::Lifetime(float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    Dismiss();
}

void InGameBooster::Dismiss() {
    if (_dismissed) return;
    _dismissed = true;
    StopRoutine(_lifetimeRoutine);
    if (InGameBoosterPlace* place = _place.Get()) place->_isOccupied = false;
    // OnDestroy runs about a second later, when the spot may already hold another booster. Without
    // this reset it would mark that spot free.
    _place = nullptr;
    if (Transform* model = _model.Get()) {
        scene().tweens().Kill(*model);
        scene().tweens().Scale(*model, glm::vec3(0.0f), kShrinkDuration).SetUpdate(true);
    }
    Removed.Raise(*this);
    StartRoutine(DestroyLater());
}

Routine InGameBooster::DestroyLater() {
    // The 1 second wait outlasts the 0.5 second shrink, so the model is gone from sight before the
    // object is destroyed.
    co_await WaitForSecondsRealtime(kDestroyDelay);
    scene().Destroy(gameObject());
}

}  // namespace ts
