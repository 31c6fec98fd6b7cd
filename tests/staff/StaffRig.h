/*
 * Builds a shop in which carriers and workers can run without authored scenes or prefabs. The
 * constructor makes the two templates first and then the handler that copies the carrier one; a
 * test then places trays and shelves, calls Hire or places a spawner, and lets time run. Objects
 * with references to wire are put together while inactive and switched on last, so their
 * components wake with their fields set. The templates are shared state: a change to one reaches
 * whoever is spawned after it. Pointers handed out refer to objects in the scene, and the rig
 * never frees them.
 */
#pragma once
// The customer tests' small shop plus what staff need: conveyor trays to fetch from, shelves
// that take toys, areas, the carriers' handler with its template, and a worker template.
#include <gtest/gtest.h>

#include <functional>

#include <glm/gtc/quaternion.hpp>

#include "../customers/CustomersRig.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleSystem.h"
#include "shopfloor/ShelfMarker.h"
#include "staff/Carrier.h"
#include "staff/CarrierOnceSpawner.h"
#include "staff/CarriersHandler.h"
#include "staff/WorkerSpawner.h"

namespace ts::test {

class StaffShop : public CustomerShop {
public:
    static constexpr float kTakeAndPut = 0.2f;

    StaffShop() {
        // Must come before the handler is set up below, which stores carrierTemplate; in the other
        // order it would store null.
        BuildCarrierTemplate();
        BuildWorkerTemplate();
        GameObject& h = scene.CreateObject("Carriers");
        h.SetActive(false);
        GameObject& parent = scene.CreateObject("CarrierParent");
        carriers = h.AddComponent<CarriersHandler>();
        carriers->_carrier = carrierTemplate;
        carriers->_carrierSpawnPoint = &parent.transform();
        h.SetActive(true);
    }

    // A conveyor's output tray: a floor tile the player can stand on (trigger), toys to take.
    ContainerZone* AddTray(PortableType kind, glm::vec3 at, int area, int stock, int capacity = 10) {
        GameObject& o = scene.CreateObject("Tray");
        o.SetActive(false);
        o.transform().SetPosition(at);
        auto* trigger = o.AddComponent<CollidersTrigger>();
        // All bits of -1 are set, so as a layer mask it leaves no layer out.
        trigger->_layerToInteract = -1;
        auto* c = o.AddComponent<Container>();
        c->_maxItems = capacity;
        c->_portablesType = kind;
        c->_transferSpeed = 0.0f;
        auto* zone = o.AddComponent<ContainerZone>();
        zone->_collidersTrigger = trigger;
        zone->_zoneContainer = c;
        zone->_portableType = kind;
        // Marks the zone as one to take from; a stocked shelf sets _canPutItems instead.
        zone->_canTakeItems = true;
        zone->SetAreaNumber(area);
        o.SetActive(true);
        // Toys go straight into the container once it is awake. The result of TryAdd is not looked
        // at, so stock has to stay within capacity for the tray to start with the number asked
        // for.
        for (int i = 0; i < stock; ++i) c->TryAdd(MakeToy(kind, 10), TransferType::MoveTo);
        return zone;
    }

    // A customer shelf of an area that carriers and the player stock.
    ContainerZone* AddStockedShelf(PortableType kind, glm::vec3 at, int area, int capacity, int stock = 0) {
        ContainerZone* shelf = AddShelf(kind, at, capacity, stock);
        shelf->_canPutItems = true;
        shelf->SetAreaNumber(area);
        // The marker reads its zone when it wakes.
        GameObject& o = shelf->gameObject();
        // AddShelf hands back a shelf that is already active. A marker added to it now would wake
        // before its zone is assigned, so the object is switched off around the change.
        o.SetActive(false);
        o.AddComponent<ShelfMarker>()->_containerZone = shelf;
        o.SetActive(true);
        return shelf;
    }

    // The carrier's stack holds up to `stack` toys.
    Carrier* Hire(int area, int stack = 5) {
        // Written to the template so that the new carrier has this size from its first job on. It
        // stays there for later spawns, but each Hire sets it again, to 5 unless told otherwise.
        carrierTemplate->_inventory->_maxItems = stack;
        // False means hired in play, not restored, so CarrierSpawned is raised. The result is null
        // when the handler has no template.
        return carriers->SpawnCarrier(area, false, &carrierSpawn());
    }

    // A worker spawner placed the way a buy zone places it; `tune` sets its fields first.
    WorkerSpawner* PlaceWorkerSpawner(glm::vec3 at, bool isLoading,
                                      const std::function<void(WorkerSpawner&)>& tune = {}) {
        GameObject& o = scene.CreateObject("WorkerSpawner");
        o.SetActive(false);
        o.transform().SetPosition(at);
        GameObject& point = scene.CreateObject("SpawnPoint", &o.transform());
        GameObject& fx = scene.CreateObject("FX", &o.transform());
        auto* spawner = o.AddComponent<WorkerSpawner>();
        spawner->_worker = workerTemplate;
        spawner->_spawnPoint = &point.transform();
        spawner->_spawnFX = fx.AddComponent<ParticleSystem>();
        // Runs after the defaults are set and before the spawner wakes, so it can replace any of
        // them, the worker and the spawn point included.
        if (tune) tune(*spawner);
        o.SetActive(true);
        // The spawner has to be awake and tuned by now, since this call tells it that it was
        // bought or restored.
        spawner->OnSpawned(isLoading);
        return spawner;
    }

    CarrierOnceSpawner* PlaceCarrierSpawner(glm::vec3 at, int area, bool isLoading) {
        GameObject& o = scene.CreateObject("CarrierSpawner");
        o.SetActive(false);
        o.transform().SetPosition(at);
        GameObject& point = scene.CreateObject("SpawnPoint", &o.transform());
        // Moved off the spawner's own position so that a test can tell which of the two a carrier
        // appears at.
        point.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
        GameObject& fx = scene.CreateObject("FX", &o.transform());
        auto* spawner = o.AddComponent<CarrierOnceSpawner>();
        spawner->_spawnPoint = &point.transform();
        spawner->_spawnFX = fx.AddComponent<ParticleSystem>();
        // The area must be set before OnSpawned, which hires the carrier for it.
        spawner->SetAreaNumber(area);
        o.SetActive(true);
        spawner->OnSpawned(isLoading);
        return spawner;
    }

    // The door is made on first use and then shared, so carriers hired through Hire start from the
    // same place, ten units from the origin along negative z.
    Transform& carrierSpawn() {
        if (!spawnPoint_) {
            GameObject& o = scene.CreateObject("CarrierDoor");
            o.transform().SetPosition({0.0f, 0.0f, -10.0f});
            spawnPoint_ = &o.transform();
        }
        return *spawnPoint_;
    }

    // Counts toys wherever they are: on trays, on shelves and on carriers' backs. Compare it
    // before and after a step, and flush destroyed objects first.
    int LiveToys() const { return static_cast<int>(scene.FindObjectsOfType<Toy>().size()); }

    CarriersHandler* carriers = nullptr;
    Carrier* carrierTemplate = nullptr;
    NavMeshAgent* workerTemplate = nullptr;

private:
    void BuildCarrierTemplate() {
        // Lives under the prefab root because it is there to be copied, not to work in the shop
        // itself.
        GameObject& o = scene.CreateObject("Carrier", &scene.PrefabRoot());
        auto* agent = o.AddComponent<NavMeshAgent>();
        agent->_speed = 6.0f;
        agent->_acceleration = 100.0f;
        agent->_stoppingDistance = 0.2f;
        auto* inventory = o.AddComponent<Container>();
        inventory->_maxItems = 5;
        // The stack accepts any kind, since what a carrier fetches depends on the shelf it chose.
        inventory->_portablesType = PortableType::Any;
        inventory->_transferSpeed = 0.0f;
        // Ten places, more than the default stack of five, leave room for a larger stack. They
        // rise in steps of 0.5 from a height of 1.0 to 5.5, half a unit behind the carrier.
        for (int i = 0; i < 10; ++i) {
            GameObject& slot = scene.CreateObject("Slot", &o.transform());
            slot.transform().SetLocalPosition({0.0f, 1.0f + 0.5f * static_cast<float>(i), -0.5f});
            inventory->_places.emplace_back(&slot.transform());
        }
        auto* states = o.AddComponent<AnimatorStates>();
        states->_animator = o.AddComponent<Animator>();
        states->_navMeshAgent = agent;
        carrierTemplate = o.AddComponent<Carrier>();
        // Matches the agent's speed above; the carrier keeps its own value and passes it to the
        // agent.
        carrierTemplate->_speed = 6.0f;
        carrierTemplate->_takeAndPutSpeed = kTakeAndPut;
        carrierTemplate->_navMeshAgent = agent;
        carrierTemplate->_inventory = inventory;
        carrierTemplate->_animatorStates = states;
    }

    void BuildWorkerTemplate() {
        GameObject& o = scene.CreateObject("Worker", &scene.PrefabRoot());
        // A worker here is no more than an agent that can walk, so the template is held by its
        // NavMeshAgent. It stops within 0.05 of its goal, closer than a carrier's 0.2.
        workerTemplate = o.AddComponent<NavMeshAgent>();
        workerTemplate->_speed = 6.0f;
        workerTemplate->_acceleration = 100.0f;
        workerTemplate->_stoppingDistance = 0.05f;
    }

    // Null until carrierSpawn is first called.
    Transform* spawnPoint_ = nullptr;
};

}  // namespace ts::test
