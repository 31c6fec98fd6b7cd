#pragma once
// The gift-wrapping counter. A customer who wants a present waits at its pick-up point until the
// counter is served (the player on the zone, or a worker); the counter then packs the customer's
// toys one by one into a fresh gift box worth 10% more and hands the box back.
#include "platform/Object.h"
#include "platform/Routine.h"
#include "shopfloor/ICashier.h"
#include "world/Zone.h"

namespace ts {

class Container;
class Customer;
class GiftBox;
class IGiftZoneTutorial;
class ParticleSystem;
class Text;

class GiftBoxesZone : public Zone, public ICashier {
    TS_COMPONENT(GiftBoxesZone)
public:
    Ref<Transform> _standPoint;
    Ref<Transform> _pickUpPoint;
    Ref<Transform> _giftBoxPoint;
    Ref<Transform> _cameraShowPoint;
    Ref<GiftBox> _giftBoxPref;
    Ref<ParticleSystem> _confettiParticle;
    Ref<Text> _tutorialText;
    float _stepTime = kDefaultStepTime;
    int _priceTenths = kDefaultPriceTenths;
    // Fields:
    //   _standPoint       where a worker stands
    //   _pickUpPoint      where the customer waits
    //   _giftBoxPoint     parent of the box being filled
    //   _cameraShowPoint  what the camera shows the first time a customer waits here
    //   _giftBoxPref      gift box template
    //   _confettiParticle played when a box is finished
    //   _tutorialText     belongs to the scene; the counter does not drive it
    //   _stepTime         real seconds of each packing step (the box opening, each toy, the lid)
    //   _priceTenths      the box's price in tenths of its toys' (11: the wrapping adds a tenth)

    // Seconds the fresh box takes to grow in.
    static constexpr float kBoxGrowSeconds = 0.3f;
    // What the two fields above fall back to when a file gives a value out of their range.
    static constexpr float kDefaultStepTime = 0.5f;
    static constexpr int kDefaultPriceTenths = 11;

    void Fields(FieldSink& f) override;

    // Cashier station.
    bool IsStaffed() const override { return _hasCashier; }
    void AssignCashier() override;
    Transform* GetStandPoint() const override { return _standPoint.Get(); }

    // A waiting customer calls this every frame; the first call shows the tutorial's hint.
    void NotifyCustomerWaiting();
    // When the player serves the counter: two seconds later the tutorial reveals the worker's
    // purchase zone, unless a worker already serves here.
    void ScheduleWorkerHint();
    bool IsFree() const { return !_currentCustomerInventory; }
    void StartPacking(Customer* customer);

    Transform* PickUpPoint() const { return _pickUpPoint.Get(); }
    bool IsTutorialShown() const { return _isTutorialShown; }
    // Whose inventory is being packed; null while the counter is free.
    Container* CurrentCustomerInventory() const { return _currentCustomerInventory.Get(); }

private:
    Routine Packing(Ref<Customer> customer);
    // The scene's tutorial, if it has one.
    IGiftZoneTutorial* Tutorial() const;

    bool _isTutorialShown = false;
    bool _hasCashier = false;
    Ref<Container> _currentCustomerInventory;
};

}  // namespace ts
