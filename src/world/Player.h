#pragma once
// The character the user steers: carries a stack of items, owns the spendable money, collects
// money stacks with a short flight, and applies speed and stack upgrades and timed boosters to
// the controller and the stack.
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "world/Wallet.h"

namespace ts {

class AnimatorStates;
class Container;
class IPortable;
class Money;
class StarterAssetsInputs;
class ThirdPersonController;

class Player : public Component {
    TS_COMPONENT(Player)
public:
    Ref<Container> PlayerInventory;
    Ref<AnimatorStates> _animationState;
    Ref<ThirdPersonController> _thirdPersonController;
    Ref<StarterAssetsInputs> _starterAssetsInputs;
    int _startMoney = 0;
    Ref<Transform> _pointerToGetMoney;
    int _boostedStackCapacity = kDefaultBoostedStackCapacity;
    float _moneyFlightSpeed = kDefaultMoneyFlightSpeed;
    float _moneyArriveDistance = kDefaultMoneyArriveDistance;
    // Fields:
    //   PlayerInventory        the character's stack (a player container)
    //   _animationState        animation flags; the hold flag follows the stack
    //   _thirdPersonController its move speed is what speed upgrades and boosters change
    //   _starterAssetsInputs   the move input, read by IsStopped
    //   _startMoney            money of a new game
    //   _pointerToGetMoney     where collected money flies to
    //   _boostedStackCapacity  stack capacity while the stack booster runs
    //   _moneyFlightSpeed      units per second of a collected stack's flight
    //   _moneyArriveDistance   how close to _pointerToGetMoney a flying stack counts as arrived

    // What the three fields above fall back to when a file gives a value out of their range.
    static constexpr int kDefaultBoostedStackCapacity = 100;
    static constexpr float kDefaultMoneyFlightSpeed = 20.0f;
    static constexpr float kDefaultMoneyArriveDistance = 0.1f;

    Event<int> MoneyChanged;
    Event<> MoneyCollected;
    // What the wallet actually gained by AddMoney (collected stacks, rewards) and lost by a
    // successful TrySpend; restoring a save with SetMoney is neither.
    Event<int> MoneyCredited;
    Event<int> MoneySpent;

    void Fields(FieldSink& f) override;
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    void InitWallet(int n);
    void AddMoney(int n);
    // Restoring a saved game.
    void SetMoney(int n);
    bool TrySpend(int n);
    int GetMoney() const { return _wallet.Amount(); }
    // Credits a money stack at once; its flight to the character is only for show.
    void CollectMoney(IPortable* item);
    bool IsStopped() const;
    void SetSpeed(float speed);
    void SetStackCapacity(int n);
    void StartSpeedBooster(float multiplier, float duration);
    void StartStackBooster(float duration);

    bool IsSpeedBoosterActive() const { return _speedBoosterActive; }
    float SpeedBoosterTimeLeft() const { return _speedBoosterTimeLeft; }
    bool IsStackBoosterActive() const { return _stackBoosterActive; }
    float StackBoosterTimeLeft() const { return _stackBoosterTimeLeft; }
    float BaseMoveSpeed() const { return _baseMoveSpeed; }
    int BaseStackCapacity() const { return _baseStackCapacity; }
    // Stacks still flying to the character.
    size_t FlyingMoneyCount() const { return _money.size(); }

private:
    Routine SpeedBooster(float multiplier, float duration);
    Routine StackBooster(float duration);
    void UnsubscribeInventory();
    void RefreshHold();
    // Puts a tuning field out of its range back to its default, with a warning naming it.
    void RefuseBadTuning();

    Wallet _wallet;
    std::vector<Ref<Money>> _money;

    int _baseStackCapacity = 0;
    RoutineHandle _stackBoosterRoutine;
    float _stackBoosterTimeLeft = 0.0f;
    bool _stackBoosterActive = false;

    float _baseMoveSpeed = 0.0f;
    RoutineHandle _speedBoosterRoutine;
    float _speedBoosterTimeLeft = 0.0f;
    bool _speedBoosterActive = false;

    Ref<Container> _subscribedInventory;
    EventHandle _arrivedHandle;
    EventHandle _removedHandle;
};

}  // namespace ts
