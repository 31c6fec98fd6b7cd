#pragma once
// A stack of cash. Pooled, because cash desks and passive income hand out many of them.
#include "world/IPortable.h"
#include "world/PooledObject.h"

namespace ts {

class Money : public PooledObject, public IPortable {
    TS_COMPONENT(Money)
public:
    // _portableType: the kind it reports, set on the template (Money in practice).
    // _cost: wallet units this stack is worth. Only AddCost changes it, so a copy handed out again
    //   keeps what it absorbed on a pile.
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
    // that plus one payment.
    void AddCost(int n);
    int GetCost() const { return _cost; }
};

}  // namespace ts
