#pragma once
// Marks a shop area that a buy zone opens. Analytics and the in-world boosters hear Opened;
// Restored is the same moment replayed while a saved game loads.
#include "platform/Component.h"
#include "platform/Event.h"

namespace ts {

class NewArea : public Component {
    TS_COMPONENT(NewArea)
public:
    int _areaNumber = 0;
    // Fields:
    //   _areaNumber  the area this marker opens

    Event<int> Opened;
    Event<int> Restored;

    void Fields(FieldSink& f) override;

    // Restored while loading, Opened in play; both carry _areaNumber.
    void Open(bool isLoading);
    bool IsOpen() const { return _isOpen; }

private:
    bool _isOpen = false;
};

}  // namespace ts
