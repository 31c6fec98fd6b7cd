#include "progression/BuyZone.h"

#include "world/ZonesHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(BuyZone)

void BuyZone::Buy(bool) {
    if (_isBought) return;
    _isBought = true;
    if (ZonesHandler* handler = zonesHandler()) handler->OnBuyZoneBought(*this);
}

}  // namespace ts
