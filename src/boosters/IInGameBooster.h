#pragma once
// What the offer side needs of a booster object lying in the shop: its kind, the area of the spot
// it lies on, and a way to take it away once its offer is used. The shop objects implement it;
// offers hold them through Ref<IInGameBooster>, which reads null once the object is gone.
#include "world/GameTypes.h"

namespace ts {

class IInGameBooster {
public:
    virtual ~IInGameBooster() = default;

    virtual BoosterType GetBoosterType() const = 0;
    // The area number of its spot, or -1 when it lies on none.
    virtual int GetAreaNumber() const = 0;
    // Frees its spot and removes it from the shop; a second call does nothing more.
    virtual void Dismiss() = 0;
};

}  // namespace ts
