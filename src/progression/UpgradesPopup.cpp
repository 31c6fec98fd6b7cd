#include "progression/UpgradesPopup.h"

namespace ts {

TS_REGISTER_COMPONENT(UpgradesPopup)

void UpgradesPopup::Fields(FieldSink& f) { Popup::Fields(f); }

// The carrier's panels come with the upgrade panels themselves; until then a carrier simply
// has none.
void UpgradesPopup::AddCarrierPanels(int, Carrier*) {}

}  // namespace ts
