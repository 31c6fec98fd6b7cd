#pragma once
// Where zones find the two popups of the scene. Both are typed as popups; users take the
// concrete component (TerminalPopup, UpgradesPopup) from the referenced object.
#include "platform/Component.h"
#include "platform/Object.h"
#include "ui/Popup.h"

namespace ts {

class PopupsHandler : public Component {
    TS_COMPONENT(PopupsHandler)
public:
    // TerminalPopup: the toy-constructor screen that conveyors open.
    // UpgradesPopup: the upgrades screen that the upgrade desk opens.
    Ref<Popup> TerminalPopup;
    Ref<Popup> UpgradesPopup;

    void Fields(FieldSink& f) override;
};

}  // namespace ts
