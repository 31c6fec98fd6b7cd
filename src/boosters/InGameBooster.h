#pragma once
// A booster lying on the shop floor for a while. Walking into it opens its offer; it goes away
// when its lifetime is over or its offer was taken, and frees its spot at once.
#include "boosters/IInGameBooster.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "world/GameTypes.h"

namespace ts {

class Collider;
class CollidersTrigger;
class InGameBoosterPlace;
class Transform;

class InGameBooster : public Component, public IInGameBooster {
    TS_COMPONENT(InGameBooster)
public:
    Ref<CollidersTrigger> _collidersTrigger;
    BoosterType _boosterType = BoosterType::SpeedBooster;
    Ref<Transform> _model;
    // Fields:
    //   _collidersTrigger   the trigger the player walks into (its layer filter says who counts)
    //   _boosterType        the kind offered
    //   _model              the visible model; it shrinks away when the booster goes

    static constexpr float kShrinkDuration = 0.5f;
    static constexpr float kDestroyDelay = 1.0f;

    Event<InGameBooster&> Touched;
    Event<InGameBooster&> Removed;

    void Fields(FieldSink& f) override;
    void Awake() override;
    void OnDestroy() override;

    void StartLifetime(float lifetime, InGameBoosterPlace* place);

    BoosterType GetBoosterType() const override { return _boosterType; }
    int GetAreaNumber() const override;
    void Dismiss() override;
    bool IsDismissed() const { return _dismissed; }
    InGameBoosterPlace* place() const;

private:
    Routine Lifetime(float seconds);
    Routine DestroyLater();

    float _lifetime = 0.0f;
    Ref<InGameBoosterPlace> _place;
    RoutineHandle _lifetimeRoutine;
    bool _dismissed = false;
    Ref<CollidersTrigger> _subscribedTrigger;
    EventHandle _enteredHandle;
};

}  // namespace ts
