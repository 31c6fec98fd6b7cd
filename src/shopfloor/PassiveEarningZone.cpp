#include "shopfloor/PassiveEarningZone.h"

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"
#include "shopfloor/ContainerZone.h"
#include "world/FillTimer.h"
#include "world/Money.h"
#include "world/PoolStorage.h"

namespace ts {

TS_REGISTER_COMPONENT(PassiveEarningZone)

void PassiveEarningZone::Fields(FieldSink& f) {
    Zone::Fields(f);
    f("_income", _income);
    f("_passiveEarningDelay", _passiveEarningDelay);
    f("_filledImage", _filledImage);
    f("_containerZone", _containerZone);
    f("_moneyPref", _moneyPref);
}

void PassiveEarningZone::Start() {
    if (!(_passiveEarningDelay > 0.0f)) {
        WarnOnce("Delay", "_passiveEarningDelay must be above 0; no passive income");
        return;
    }
    StartRoutine(EarningLoop());
}

int PassiveEarningZone::StacksPerPeriod() const {
    const Money* money = _moneyPref.Get();
    if (!money || money->_cost <= 0 || _income <= 0) return 0;
    return _income / money->_cost;
}

Routine PassiveEarningZone::EarningLoop() {
    while (true) {
        // 1. Fill the timer ring over the delay.
        if (_filledImage) StartRoutine(FillTimer::Fill(_filledImage, _passiveEarningDelay));
        // 2. Wait out the delay.
        co_await WaitForSecondsRealtime(_passiveEarningDelay);
        // 3. Pay the income onto the pile.
        PayOut();
    }
}

void PassiveEarningZone::PayOut() {
    ContainerZone* pile = _containerZone.Get();
    PoolStorage* pool = PoolStorage::Instance.Get();
    const int stacks = StacksPerPeriod();
    if (stacks == 0) {
        WarnOnce("NoStacks", "income below one stack (or no _moneyPref); nothing paid");
        return;
    }
    if (!pile || !pool) {
        WarnOnce("NoPile", "no _containerZone or no PoolStorage; nothing paid");
        return;
    }
    const glm::vec3 here = transform().position();
    int accepted = 0;
    for (int i = 0; i < stacks; ++i) {
        Money* money = pool->GetMoney();
        if (!money) break;
        money->transform().SetPosition(here);
        // A stack the pile refuses goes back to the pool: left lying here it would be an active
        // stack nobody holds, nor collects.
        if (pile->TryPut(money))
            ++accepted;
        else
            money->Release();
    }
    if (accepted > 0) IncomePaid.Raise(*this, accepted * _moneyPref->_cost);
}

}  // namespace ts
