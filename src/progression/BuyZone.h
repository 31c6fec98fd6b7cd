#pragma once
// A floor zone with a price; buying it opens the next part of the shop. Its position in the
// registry's _allBuyZone is its identity in the save.
#include "world/Zone.h"

namespace ts {

class BuyZone : public Zone {
    TS_COMPONENT(BuyZone)
public:
    // Completes the purchase; isLoading while a saved game is restored. Runs once.
    void Buy(bool isLoading);
    bool IsBought() const { return _isBought; }

private:
    bool _isBought = false;
};

}  // namespace ts
