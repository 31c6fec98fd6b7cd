/*
 * Ties the wallet, the carried stack, money flights and two timed boosters to the components its
 * fields point at. Awake checks the tuning values before using them, sets up the wallet and then
 * announces the amount. AddMoney, SetMoney and TrySpend change the wallet first and raise events
 * after. CollectMoney queues a stack that Update moves and hands back. Each booster routine raises
 * one value, counts down and restores a base that SetSpeed or SetStackCapacity may have changed
 * meanwhile.
 */
#include "world/Player.h"

#include <cmath>
#include <string>

#include <glm/glm.hpp>

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/physics/StarterAssetsInputs.h"
#include "platform/physics/ThirdPersonController.h"
#include "world/AnimatorStates.h"
#include "world/Container.h"
#include "world/Money.h"

namespace ts {

TS_REGISTER_COMPONENT(Player)

namespace {
constexpr float kStoppedInput = 0.1f;
// Flights in progress at once before the list has to grow.
constexpr size_t kFlightReserve = 64;
}  // namespace

void Player::Fields(FieldSink& f) {
    f("PlayerInventory", PlayerInventory);
    f("_animationState", _animationState);
    f("_thirdPersonController", _thirdPersonController);
    f("_starterAssetsInputs", _starterAssetsInputs);
    f("_startMoney", _startMoney);
    f("_pointerToGetMoney", _pointerToGetMoney);
    f("_boostedStackCapacity", _boostedStackCapacity);
    f("_moneyFlightSpeed", _moneyFlightSpeed);
    f("_moneyArriveDistance", _moneyArriveDistance);
}

void Player::RefuseBadTuning() {
    KeepTuning(_boostedStackCapacity >= 1, "_boostedStackCapacity", _boostedStackCapacity,
               kDefaultBoostedStackCapacity, "a number of items from 1 up");
    // The comparison turns away NaN but lets infinity through, hence isfinite: infinite speed
    // times a zero deltaTime would make the step in Update NaN.
    KeepTuning(_moneyFlightSpeed > 0.0f && std::isfinite(_moneyFlightSpeed), "_moneyFlightSpeed", _moneyFlightSpeed,
               kDefaultMoneyFlightSpeed, "a speed above 0");
    KeepTuning(_moneyArriveDistance >= 0.0f && std::isfinite(_moneyArriveDistance), "_moneyArriveDistance",
               _moneyArriveDistance, kDefaultMoneyArriveDistance, "a distance from 0 up");
}

void Player::Awake() {
    // Before the reserve below, which has to cover the boosted capacity actually used.
    RefuseBadTuning();
    _money.reserve(kFlightReserve);
    // The stack booster's capacity is the most the player ever carries: upgrades below it then
    // raise the capacity without the stack's list growing mid-game.
    if (Container* inventory = PlayerInventory.Get()) inventory->ReserveRoom(_boostedStackCapacity);
    InitWallet(_startMoney);
    MoneyChanged.Raise(_wallet.Amount());
}

// Raises no event itself; Awake announces the amount. Old handlers are dropped before new ones are
// added, so repeated calls do not pile them up.
void Player::InitWallet(int n) {
    _wallet = Wallet(n);
    UnsubscribeInventory();
    Container* inventory = PlayerInventory.Get();
    if (!inventory) {
        WarnOnce("NoInventory", "no PlayerInventory; the hold flag never changes");
        return;
    }
    // Kept apart from PlayerInventory, so the handles are removed from the container they came
    // from even if that field changes.
    _subscribedInventory = inventory;
    _arrivedHandle = inventory->ItemArrived.Add([this](IPortable*, Container*) { RefreshHold(); });
    _removedHandle = inventory->ItemRemoved.Add([this](IPortable*, Container*) { RefreshHold(); });
}

void Player::OnDestroy() { UnsubscribeInventory(); }

void Player::UnsubscribeInventory() {
    if (Container* inventory = _subscribedInventory.Get()) {
        inventory->ItemArrived.Remove(_arrivedHandle);
        inventory->ItemRemoved.Remove(_removedHandle);
    }
    _subscribedInventory = nullptr;
    _arrivedHandle = {};
    _removedHandle = {};
}

void Player::RefreshHold() {
    AnimatorStates* states = _animationState.Get();
    Container* inventory = PlayerInventory.Get();
    if (states && inventory) states->SetHold(inventory->Count() > 0);
}

void Player::Update() {
    if (_money.empty()) return;
    const Transform* pointer = _pointerToGetMoney.Get();
    const glm::vec3 target = pointer ? pointer->position() : transform().position();
    const float step = time().deltaTime * _moneyFlightSpeed;
    for (size_t i = 0; i < _money.size();) {
        Money* money = _money[i].Get();
        if (!money) {  // destroyed by someone else on the way
            // Erasing moves the next stack into slot i, so i stays put here and after an arrival.
            _money.erase(_money.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        Transform& t = money->transform();
        const glm::vec3 from = t.position();
        const glm::vec3 delta = target - from;
        const float distance = glm::length(delta);
        // A step that would reach or pass the target lands on it, which also keeps a zero distance
        // out of the division. At speed 20 and deltaTime 0.05 the step is 1: from 4 units away the
        // stack covers a quarter of delta.
        const glm::vec3 to = distance <= step ? target : from + delta * (step / distance);
        t.SetPosition(to);
        if (glm::length(target - to) < _moneyArriveDistance) {
            money->ReturnToPool();
            _money.erase(_money.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }
}

void Player::AddMoney(int n) {
    const int before = _wallet.Amount();
    _wallet.Add(n);
    // The wallet may take less than n: 5 short of the int maximum, adding 10 credits 5. Measured
    // before any event, so a listener that spends cannot distort it.
    const int credited = _wallet.Amount() - before;
    MoneyChanged.Raise(_wallet.Amount());
    if (credited > 0) MoneyCredited.Raise(credited);
}

void Player::SetMoney(int n) {
    _wallet.Reset();
    // Going through Add keeps the wallet's rule for negative amounts: such an n leaves 0 after the
    // reset.
    _wallet.Add(n);
    MoneyChanged.Raise(_wallet.Amount());
}

bool Player::TrySpend(int n) {
    if (!_wallet.TrySubtract(n)) return false;
    MoneyChanged.Raise(_wallet.Amount());
    // Spending 0 succeeds and raises MoneyChanged but not MoneySpent.
    if (n > 0) MoneySpent.Raise(n);
    return true;
}

void Player::CollectMoney(IPortable* item) {
    if (!item || item->GetPortableType() != PortableType::Money) return;
    auto* money = dynamic_cast<Money*>(item);
    if (!money) return;
    // The stack may still be landing on the pile; its own flight would fight this one.
    scene().tweens().Kill(money->gameObject());
    _money.emplace_back(money);
    AddMoney(money->_cost);
    MoneyCollected.Raise();
}

bool Player::IsStopped() const {
    const StarterAssetsInputs* inputs = _starterAssetsInputs.Get();
    if (!inputs) return true;
    return glm::length(inputs->move) < kStoppedInput;
}

void Player::SetSpeed(float speed) {
    _baseMoveSpeed = speed;
    // During a boost the new speed only waits in _baseMoveSpeed; SpeedBooster applies it when the
    // time runs out.
    if (_speedBoosterActive) return;
    if (ThirdPersonController* controller = _thirdPersonController.Get()) controller->SetMoveSpeed(speed);
}

void Player::SetStackCapacity(int n) {
    _baseStackCapacity = n;
    if (_stackBoosterActive) return;
    if (Container* inventory = PlayerInventory.Get()) inventory->SetMaxItems(n);
}

void Player::StartSpeedBooster(float multiplier, float duration) {
    ThirdPersonController* controller = _thirdPersonController.Get();
    if (!controller) {
        WarnOnce("NoController", "no _thirdPersonController; speed booster ignored");
        return;
    }
    // 1. A booster started before is stopped and its speed taken back first.
    if (_speedBoosterRoutine) {
        StopRoutine(_speedBoosterRoutine);
        // SpeedBooster reads the current speed as its base, so the old boost must be undone first.
        // With base 4 and multiplier 2, a restart from 8 would run at 16 and end at 8.
        controller->SetMoveSpeed(_baseMoveSpeed);
    }
    // 2.-3. Run the new boost for its duration.
    _speedBoosterRoutine = StartRoutine(SpeedBooster(multiplier, duration));
}

Routine Player::SpeedBooster(float multiplier, float duration) {
    _speedBoosterActive = true;
    if (ThirdPersonController* controller = _thirdPersonController.Get()) {
        _baseMoveSpeed = controller->MoveSpeed();
        controller->SetMoveSpeed(_baseMoveSpeed * multiplier);
    }
    _speedBoosterTimeLeft = duration;
    while (_speedBoosterTimeLeft > 0.0f) {
        // Time comes off before the wait: a duration of 1 with frames of 0.4 goes 0.6, 0.2, -0.2
        // and ends after the third wait. A duration of 0 or less skips the loop.
        _speedBoosterTimeLeft -= time().deltaTime;
        co_await NextFrame();
    }
    _speedBoosterActive = false;
    _speedBoosterTimeLeft = 0.0f;
    // Looked up again because the controller may have been destroyed while the routine waited.
    if (ThirdPersonController* controller = _thirdPersonController.Get()) controller->SetMoveSpeed(_baseMoveSpeed);
}

void Player::StartStackBooster(float duration) {
    Container* inventory = PlayerInventory.Get();
    if (!inventory) {
        WarnOnce("NoInventoryBooster", "no PlayerInventory; stack booster ignored");
        return;
    }
    // 1. A running stack boost is stopped and the capacity taken back first.
    if (_stackBoosterRoutine) {
        StopRoutine(_stackBoosterRoutine);
        inventory->SetMaxItems(_baseStackCapacity);
    }
    // 2.-3. Run the new boost for its duration.
    _stackBoosterRoutine = StartRoutine(StackBooster(duration));
}

Routine Player::StackBooster(float duration) {
    if (Container* inventory = PlayerInventory.Get()) {
        // StartStackBooster takes an old boost back before this runs; otherwise
        // _boostedStackCapacity would be read as the base and outlast the boost.
        _baseStackCapacity = inventory->_maxItems;
        inventory->SetMaxItems(_boostedStackCapacity);
    }
    _stackBoosterActive = true;
    _stackBoosterTimeLeft = duration;
    while (_stackBoosterTimeLeft > 0.0f) {
        _stackBoosterTimeLeft -= time().deltaTime;
        co_await NextFrame();
    }
    _stackBoosterActive = false;
    _stackBoosterTimeLeft = 0.0f;
    // Upgrades made during the boost land here: a base of 10 raised to 15 meanwhile gives 15.
    if (Container* inventory = PlayerInventory.Get()) inventory->SetMaxItems(_baseStackCapacity);
}

}  // namespace ts
