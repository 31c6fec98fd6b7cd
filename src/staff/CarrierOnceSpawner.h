#pragma once
// The zone a buy zone places when the player hires a carrier: it spawns exactly one carrier for
// its own area. A restored game places it again while loading, and the carrier comes back
// without the effect.
#include "platform/Object.h"
#include "world/Zone.h"

namespace ts {

class CarriersHandler;
class ParticleSystem;

class CarrierOnceSpawner : public Zone {
    TS_COMPONENT(CarrierOnceSpawner)
public:
    Ref<Transform> _spawnPoint;
    Ref<ParticleSystem> _spawnFX;
    // Fields:
    //   _spawnPoint  where the carrier appears (the spawner itself when unset)
    //   _spawnFX     played when the carrier is hired in play

    void Fields(FieldSink& f) override;
    void OnSpawned(bool isLoading) override;

    bool HasSpawned() const { return _spawned; }

private:
    Ref<CarriersHandler> _carriersHandler;
    bool _spawned = false;
};

}  // namespace ts
