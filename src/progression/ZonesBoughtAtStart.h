#pragma once
// Buys the listed zones when the scene starts, the way a restored save buys them: no price, no
// camera show, no effects. A shop laid out with these zones already bought opens as if the
// player had played through them (the scaled shops written by tools/make_shop.py --scale).
// Zones already bought (by a restored save) are left alone.
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

namespace ts {

class BuyZone;

class ZonesBoughtAtStart : public Component {
    TS_COMPONENT(ZonesBoughtAtStart)
public:
    std::vector<Ref<BuyZone>> _zones;
    // Fields:
    //   _zones  buy zones of the registry's _allBuyZone, bought in this order

    // Raised for each zone this bought, once they all are (the zones are still alive then). The
    // report counts the staff they place as hired: they stand for purchases.
    Event<BuyZone&> ZoneBought;

    void Fields(FieldSink& f) override;
    void Start() override;
};

}  // namespace ts
