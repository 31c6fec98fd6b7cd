#pragma once
// Starts every conveyor of the shop on the first frame, as a restored save restarts them: the
// listed toy parts are owned first (as a save's unlocked parts are), then each colour's lines
// produce the head its terminal would open on (the stored choice, else the last owned head). A
// shop laid out with its conveyors running stocks its shelves through its own carriers from the
// start, without the player visiting every terminal (the busy scaled shops written by
// tools/make_shop.py --scale --conveyors-running).
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"

namespace ts {

class ToyPartButton;

class ConveyorsRunningAtStart : public Component {
    TS_COMPONENT(ConveyorsRunningAtStart)
public:
    std::vector<Ref<ToyPartButton>> _ownedParts;
    // Fields:
    //   _ownedParts  part buttons owned from the start, as a restored save owns them

    void Fields(FieldSink& f) override;
    // The first Update comes after every Start of the first frame, so the zones bought then
    // (ZonesBoughtAtStart) have shown their conveyors and registered them.
    void Update() override;

    // Conveyors started by the last run (for the report and tests).
    int StartedConveyors() const { return _started; }

private:
    int _started = 0;
};

}  // namespace ts
