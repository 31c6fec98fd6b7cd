#pragma once
// A spot on the shop floor where a booster object may appear, in the area it belongs to.
#include "platform/Component.h"

namespace ts {

class InGameBoosterPlace : public Component {
    TS_COMPONENT(InGameBoosterPlace)
public:
    int _areaNumber = 1;
    bool _isOccupied = false;
    // Fields:
    //   _areaNumber   the shop area the spot belongs to; it is used once that area is open

    void Fields(FieldSink& f) override;
};

}  // namespace ts
