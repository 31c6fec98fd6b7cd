#include "world/Zone.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/physics/Collider.h"
#include "world/CollidersTrigger.h"
#include "world/Player.h"
#include "world/ZonesHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(Zone)

namespace {
constexpr float kMarkingGrow = 1.2f;
constexpr float kMarkingSeconds = 0.3f;
// A delay of a few nanoseconds would ask for billions of actions in one frame.
constexpr double kMaxActionsPerFrame = 100000.0;
}  // namespace

void Zone::Fields(FieldSink& f) {
    f("_collidersTrigger", _collidersTrigger);
    f("_delayBetweenAction", _delayBetweenAction);
    f("_isRepeatedAction", _isRepeatedAction);
    f("_onlyIfStopped", _onlyIfStopped);
    f("_visualBounds", _visualBounds);
    f("AreaNumber", _areaNumber);
}

void Zone::Awake() {
    if (_areaNumber < 0) {
        WarnOnce("AreaNumber", "area " + std::to_string(_areaNumber) + " is negative; using 0");
        _areaNumber = 0;
    }
    _zonesHandler = scene().FindObjectOfType<ZonesHandler>();
    if (ZonesHandler* handler = _zonesHandler.Get())
        handler->RegisterZone(*this);
    else
        WarnOnce("NoHandler", "no ZonesHandler in the scene; zone not registered");
    if (Transform* bounds = _visualBounds.Get()) _restScale = bounds->localScale();
}

void Zone::OnEnable() {
    if (CollidersTrigger* trigger = _collidersTrigger.Get()) {
        _enteredHandle = trigger->Entered.Add([this](Collider& c) { HandleEnter(c); });
        _exitedHandle = trigger->Exited.Add([this](Collider& c) { HandleExit(c); });
    }
}

void Zone::OnDisable() {
    // The trigger may be gone already; its events went with it.
    if (CollidersTrigger* trigger = _collidersTrigger.Get()) {
        trigger->Entered.Remove(_enteredHandle);
        trigger->Exited.Remove(_exitedHandle);
    }
    _enteredHandle = {};
    _exitedHandle = {};
}

void Zone::OnDestroy() {
    if (ZonesHandler* handler = _zonesHandler.Get()) handler->UnregisterZone(*this);
}

void Zone::OnZoneEnter(Collider& collider) {
    _player = collider.GetComponent<Player>();
    // A second entry without an exit would otherwise leave the first loop running unowned.
    StopRoutine(_actionRoutine);
    _actionRoutine = StartRoutine(ActionRoutine(_delayBetweenAction, _isRepeatedAction));
}

void Zone::OnPlayerExit(Player*) { _player = nullptr; }

void Zone::AfterPlayerExit(Player*) {}

void Zone::OnSpawned(bool) {}

Routine Zone::ActionRoutine(float delay, bool isRepeated) {
    if (isRepeated && !(delay > 0.0f))
        WarnOnce("Delay", "_delayBetweenAction must be above 0; acting once a frame");
    while (true) {
        // 1. Wait for the character to stand still.
        while (_onlyIfStopped) {
            Player* p = _player.Get();
            if (p && p->IsStopped()) break;
            co_await NextFrame();
        }
        // 2. Act once.
        DoAction(1);
        // 3. A zone that acts once is done.
        if (!isRepeated) {
            co_await NextFrame();
            co_return;
        }
        // 4. A delay shorter than a frame is made up by acting several times in this frame.
        const float frame = time().unscaledDeltaTime;
        if (delay < frame) {
            if (delay > 0.0f) {
                const double n = std::min(static_cast<double>(frame) / static_cast<double>(delay), kMaxActionsPerFrame);
                DoAction(static_cast<int>(n));
            }
            co_await NextFrame();
        } else {
            co_await WaitForSecondsRealtime(delay);
        }
        // 5. Loop.
    }
}

void Zone::DoAction(int) {}

bool Zone::HasPlayer() const { return static_cast<bool>(_player); }

Player* Zone::CurrentPlayer() const { return _player.Get(); }

ZonesHandler* Zone::zonesHandler() const { return _zonesHandler.Get(); }

void Zone::ScaleVisualBounds(bool up, float factor, float duration) {
    Transform* bounds = _visualBounds.Get();
    if (!bounds) return;
    // A new grow or shrink replaces one still running, so the two never fight over the scale.
    _boundsTween.Kill();
    if (up) {
        const glm::vec3 s = bounds->localScale();
        _boundsTween = scene().tweens().Scale(*bounds, {s.x * factor, s.y, s.z * factor}, duration);
    } else {
        _boundsTween = scene().tweens().Scale(*bounds, _restScale, duration);
    }
}

void Zone::SetAreaNumber(int value) {
    if (value < 0)
        throw std::invalid_argument("AreaNumber must be 0 or more, got " + std::to_string(value));
    _areaNumber = value;
}

void Zone::HandleEnter(Collider& collider) {
    OnZoneEnter(collider);
    if (_visualBounds) ScaleVisualBounds(true, kMarkingGrow, kMarkingSeconds);
}

void Zone::HandleExit(Collider& collider) {
    if (!HasPlayer() || !collider.GetComponent<Player>()) return;
    OnPlayerExit(_player.Get());
    StopRoutine(_actionRoutine);
    AfterPlayerExit(_player.Get());
    _player = nullptr;
    if (_visualBounds) ScaleVisualBounds(false, kMarkingGrow, kMarkingSeconds);
}

}  // namespace ts
