#pragma once
// The upgrades screen that the upgrade desk opens. Each spawned carrier asks it for a set of
// panels of its own, numbered in the order the carriers came.
#include "ui/Popup.h"

namespace ts {

class Carrier;

class UpgradesPopup : public Popup {
    TS_COMPONENT(UpgradesPopup)
public:
    void Fields(FieldSink& f) override;

    // Called by the carriers' handler for every carrier it spawns, with the new carrier count.
    void AddCarrierPanels(int number, Carrier* carrier);
};

}  // namespace ts
