/*
 * Passes one hire on to the scene's CarriersHandler with this zone's area and the loading flag,
 * and remembers it so that later OnSpawned calls do nothing.
 */
#include "staff/CarrierOnceSpawner.h"

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/media/ParticleSystem.h"
#include "staff/CarriersHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(CarrierOnceSpawner)

void CarrierOnceSpawner::Fields(FieldSink& f) {
    Zone::Fields(f);
    f("_spawnPoint", _spawnPoint);
    f("_spawnFX", _spawnFX);
}

void CarrierOnceSpawner::OnSpawned(bool isLoading) {
    // One spawner, one carrier, however often it is told.
    if (_spawned) return;
    _carriersHandler = scene().FindObjectOfType<CarriersHandler>();
    CarriersHandler* handler = _carriersHandler.Get();
    if (!handler) {
        Log::WarnOnce("CarrierOnceSpawner.NoHandler",
                      gameObject().Path() + ": no CarriersHandler in the scene; no carrier spawned");
        return;
    }
    // Set only after a handler was found, so a call without one can be repeated. It stays set even
    // when SpawnCarrier returns null.
    _spawned = true;
    Transform* point = _spawnPoint.Get();
    handler->SpawnCarrier(AreaNumber(), isLoading, point ? point : &transform());
    if (!isLoading)
        if (ParticleSystem* fx = _spawnFX.Get()) fx->Play();
}

}  // namespace ts
