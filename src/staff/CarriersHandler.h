#pragma once
// Creates the carriers and keeps their list. Each new carrier gets its own set of upgrade
// panels, numbered in the order the carriers came.
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

namespace ts {

class Carrier;
class UpgradesPopup;

class CarriersHandler : public Component {
    TS_COMPONENT(CarriersHandler)
public:
    Ref<Carrier> _carrier;
    Ref<Transform> _carrierSpawnPoint;
    // Fields:
    //   _carrier            carrier template
    //   _carrierSpawnPoint  parent of every carrier

    // A carrier was hired in play (not when a saved game brings it back).
    Event<> CarrierSpawned;

    void Fields(FieldSink& f) override;
    void Awake() override;

    // Copies the template at `spawnPoint` for `areaNumber` and sets it to work. Null when there
    // is no template.
    Carrier* SpawnCarrier(int areaNumber, bool isLoading, Transform* spawnPoint);

    const std::vector<Ref<Carrier>>& Carriers() const { return _carriers; }

private:
    std::vector<Ref<Carrier>> _carriers;
    Ref<UpgradesPopup> _upgradesPopup;
};

}  // namespace ts
