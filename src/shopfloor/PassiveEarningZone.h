#pragma once
// Produces money by itself: every period it puts stacks worth its income onto a money pile.
#include "platform/Event.h"
#include "world/Zone.h"

namespace ts {

class ContainerZone;
class Image;
class Money;

class PassiveEarningZone : public Zone {
    TS_COMPONENT(PassiveEarningZone)
public:
    int _income = 0;
    float _passiveEarningDelay = 1.0f;
    Ref<Image> _filledImage;
    Ref<ContainerZone> _containerZone;
    Ref<Money> _moneyPref;
    // Fields:
    //   _income               money value per period
    //   _passiveEarningDelay  real seconds per period
    //   _filledImage          shows the period's progress
    //   _containerZone        the money pile that receives the income
    //   _moneyPref            its _cost is the value of one stack

    // Raised after each period with the income the pile took: its stacks at _moneyPref's value.
    Event<PassiveEarningZone&, int> IncomePaid;

    void Fields(FieldSink& f) override;
    void Start() override;

    // Stacks one period yields: the income in whole stacks, the rest dropped.
    int StacksPerPeriod() const;

private:
    Routine EarningLoop();
    void PayOut();
};

}  // namespace ts
