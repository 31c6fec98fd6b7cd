#pragma once
// Base of every floor zone: notices the character entering and leaving its trigger, runs the
// zone's action once or repeatedly while the character stays, and grows the floor marking.
// Subclasses supply the action through the hooks below.
#include <glm/glm.hpp>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Tween.h"

namespace ts {

class Collider;
class CollidersTrigger;
class Player;
class ZonesHandler;

class Zone : public Component {
    TS_COMPONENT(Zone)
public:
    void Fields(FieldSink& f) override;

    void Awake() override;
    // Hooks in their slot order: the two enable hooks, then the zone's own.
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    virtual void OnZoneEnter(Collider& collider);
    virtual void OnPlayerExit(Player* player);
    virtual void AfterPlayerExit(Player* player);
    // Called by whoever places the zone at run time; isLoading while a saved game is restored.
    virtual void OnSpawned(bool isLoading);
    virtual Routine ActionRoutine(float delay, bool isRepeated);
    virtual void DoAction(int times);

    bool HasPlayer() const;
    void ScaleVisualBounds(bool up, float factor, float duration);

    int AreaNumber() const { return _areaNumber; }
    // Throws std::invalid_argument for a negative area and keeps the old one.
    void SetAreaNumber(int value);

    Player* CurrentPlayer() const;
    ZonesHandler* zonesHandler() const;

    Ref<CollidersTrigger> _collidersTrigger;
    float _delayBetweenAction = 0.0f;
    bool _isRepeatedAction = false;
    bool _onlyIfStopped = false;
    Ref<Transform> _visualBounds;
    // Fields:
    //   _collidersTrigger    trigger volume; without one the zone never reacts
    //   _delayBetweenAction  real seconds between repeated actions
    //   _isRepeatedAction    act repeatedly while occupied instead of once per entry
    //   _onlyIfStopped       act only while the character's movement input is released
    //   _visualBounds        floor marking that grows while the zone is occupied
    //   AreaNumber           shop area the zone belongs to (0 or more)

protected:
    Ref<Player> _player;
    RoutineHandle _actionRoutine;

private:
    void HandleEnter(Collider& collider);
    void HandleExit(Collider& collider);

    int _areaNumber = 0;
    glm::vec3 _restScale{1.0f};
    Ref<ZonesHandler> _zonesHandler;
    EventHandle _enteredHandle;
    EventHandle _exitedHandle;
    Tween _boundsTween;
};

}  // namespace ts
