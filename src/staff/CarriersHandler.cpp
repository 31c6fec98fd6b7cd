/*
 * Clones the carrier template, switches the copy on, lets Init start its work and adds it to the
 * list, whose new size then numbers its upgrade panels.
 */
#include "staff/CarriersHandler.h"

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "progression/UpgradesPopup.h"
#include "staff/Carrier.h"

namespace ts {

TS_REGISTER_COMPONENT(CarriersHandler)

void CarriersHandler::Fields(FieldSink& f) {
    f("_carrier", _carrier);
    f("_carrierSpawnPoint", _carrierSpawnPoint);
}

void CarriersHandler::Awake() {
    // The upgrades screen is usually switched off until the player opens it.
    _upgradesPopup = scene().FindObjectOfType<UpgradesPopup>(true);
}

Carrier* CarriersHandler::SpawnCarrier(int areaNumber, bool isLoading, Transform* spawnPoint) {
    Carrier* original = _carrier.Get();
    if (!original) {
        Log::WarnOnce("CarriersHandler.NoTemplate:" + gameObject().Path(),
                      gameObject().Path() + ": no _carrier template; no carrier spawned");
        return nullptr;
    }
    const Transform* at = spawnPoint ? spawnPoint : &transform();
    // glm::quat takes w first, so this is the identity: the copy starts unrotated, whatever way
    // the spawn point faces.
    GameObject& copy = scene().Instantiate(original->gameObject(), at->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (Transform* parent = _carrierSpawnPoint.Get()) copy.transform().SetParent(parent, true);
    copy.SetActive(true);
    Carrier* carrier = copy.GetComponent<Carrier>();
    if (!carrier) return nullptr;
    carrier->Init(areaNumber);
    _carriers.emplace_back(carrier);
    // The carrier is already in the list here, so the first one gets number 1 and the second 2.
    // Restored carriers count too; they only skip the event below.
    if (UpgradesPopup* popup = _upgradesPopup.Get()) popup->AddCarrierPanels(static_cast<int>(_carriers.size()), carrier);
    if (!isLoading) CarrierSpawned.Raise();
    return carrier;
}

}  // namespace ts
