#pragma once
// A stack of cash. Pooled, because cash desks and passive income hand out many of them.
#include "world/IPortable.h"
#include "world/PooledObject.h"

namespace ts {

class Money : public PooledObject, public IPortable {
    TS_COMPONENT(Money)
public:
    // _portableType: the kind it reports, set on the template (Money in practice).
    // _cost: wallet units this stack is worth. It grows only by absorbing payments on a full
    //   pile, and every copy the pool hands out starts again at the template's value, so what a
    //   stack absorbed is credited once.
    PortableType _portableType = PortableType::Money;
    int _cost = 1;

    // Above this value a stack absorbs no further payments.
    static constexpr int kMaxAbsorbingCost = 5;

    void Fields(FieldSink& f) override;

    void MoveTo(Transform* holder, float duration, std::function<void()> onArrived, TransferType transferType,
                bool pulse) override;
    PortableType GetPortableType() const override { return _portableType; }
    void Release() override;

    // Grows the stack while it is worth at most kMaxAbsorbingCost; one stack reaches at most
    // that plus one payment. Returns whether it grew.
    bool AddCost(int n);
    // Small enough to take another payment through AddCost.
    bool CanAbsorb() const { return _cost <= kMaxAbsorbingCost; }
    // Takes the payment whatever the stack is worth already (a pile whose stacks are all large
    // must still keep the value it is paid).
    void Absorb(int n) { _cost += n; }
    int GetCost() const { return _cost; }

    void ResetFromTemplate(const PooledObject& original) override;
};

}  // namespace ts
