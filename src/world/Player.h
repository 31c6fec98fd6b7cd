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
    // Fields:
    //   PlayerInventory        the character's stack (a player container)
    //   _animationState        animation flags; the hold flag follows the stack
    //   _thirdPersonController its move speed is what speed upgrades and boosters change
    //   _starterAssetsInputs   the move input, read by IsStopped
    //   _startMoney            money of a new game
    //   _pointerToGetMoney     where collected money flies to

    // Units per second of a collected stack's flight, and how close counts as arrived.
    static constexpr float kMoneyFlightSpeed = 20.0f;
    static constexpr float kMoneyArriveDistance = 0.1f;
    // Stack capacity while the stack booster runs.
    static constexpr int kBoostedStackCapacity = 100;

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
    int GetMoney() const { return wallet_.Amount(); }
    // Credits a money stack at once; its flight to the character is only for show.
    void CollectMoney(IPortable* item);
    bool IsStopped() const;
    void SetSpeed(float speed);
    void SetStackCapacity(int n);
    void StartSpeedBooster(float multiplier, float duration);
    void StartStackBooster(float duration);

    bool IsSpeedBoosterActive() const { return speedBoosterActive_; }
    float SpeedBoosterTimeLeft() const { return speedBoosterTimeLeft_; }
    bool IsStackBoosterActive() const { return stackBoosterActive_; }
    float StackBoosterTimeLeft() const { return stackBoosterTimeLeft_; }
    float BaseMoveSpeed() const { return baseMoveSpeed_; }
    int BaseStackCapacity() const { return baseStackCapacity_; }
    // Stacks still flying to the character.
    size_t FlyingMoneyCount() const { return _money.size(); }

private:
    Routine SpeedBooster(float multiplier, float duration);
    Routine StackBooster(float duration);
    void UnsubscribeInventory();
    void RefreshHold();

    Wallet wallet_;
    std::vector<Ref<Money>> _money;

    int baseStackCapacity_ = 0;
    RoutineHandle stackBoosterRoutine_;
    float stackBoosterTimeLeft_ = 0.0f;
    bool stackBoosterActive_ = false;

    float baseMoveSpeed_ = 0.0f;
    RoutineHandle speedBoosterRoutine_;
    float speedBoosterTimeLeft_ = 0.0f;
    bool speedBoosterActive_ = false;

    Ref<Container> subscribedInventory_;
    EventHandle arrivedHandle_;
    EventHandle removedHandle_;
};

}  // namespace ts
