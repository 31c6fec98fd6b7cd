#pragma once
// A small shop floor for the progression tests: the zone registry, a character with a wallet,
// and helpers that make buy zones with their own trigger and step the frames.
#include <string>
#include <vector>

#include "platform/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/StarterAssetsInputs.h"
#include "progression/BuyZone.h"
#include "world/CollidersTrigger.h"
#include "world/Container.h"
#include "world/Player.h"
#include "world/Zone.h"
#include "world/ZonesHandler.h"

namespace ts::testing_progression {

constexpr int kPlayerLayer = 3;
// One pay tick per frame: the zone waits exactly one frame between its actions.
constexpr float kFrame = 0.02f;

// A zone template that remembers how it was placed.
class SpawnProbe : public Zone {
    TS_COMPONENT(SpawnProbe)
public:
    std::vector<bool> spawned;  // isLoading of every OnSpawned call
    void OnSpawned(bool isLoading) override { spawned.push_back(isLoading); }
};

struct ProgressionRig {
    ProgressionRig() {
        zones = scene.CreateObject("Zones").AddComponent<ZonesHandler>();
        GameObject& p = scene.CreateObject("Player");
        p.layer = kPlayerLayer;
        auto* inputs = p.AddComponent<StarterAssetsInputs>();
        p.SetActive(false);
        player = p.AddComponent<Player>();
        player->PlayerInventory = p.AddComponent<ts::Container>();
        p.SetActive(true);
        player->_starterAssetsInputs = inputs;
        playerCollider = p.AddComponent<SphereCollider>();
        p.transform().SetPosition({50, 0, 0});
    }

    // A buy zone with a trigger, paying one portion per frame; configured before it wakes.
    BuyZone& MakeBuyZone(const std::string& name, int cost, Transform* parent = nullptr) {
        GameObject& o = scene.CreateObject(name, parent);
        o.SetActive(false);
        auto* trigger = o.AddComponent<CollidersTrigger>();
        trigger->_layerToInteract = 1 << kPlayerLayer;
        auto* zone = o.AddComponent<BuyZone>();
        zone->_collidersTrigger = trigger;
        zone->_delayBetweenAction = kFrame;
        zone->_isRepeatedAction = true;
        zone->_cost = cost;
        o.SetActive(true);
        return *zone;
    }

    // Zone templates live with the prefabs, inactive, until a purchase copies them.
    SpawnProbe& MakeTemplate(const std::string& name) {
        GameObject& o = scene.CreateObject(name, &scene.PrefabRoot());
        return *o.AddComponent<SpawnProbe>();
    }

    void Enter(BuyZone& zone) { zone._collidersTrigger->OnTriggerEnter(*playerCollider); }
    void Exit(BuyZone& zone) { zone._collidersTrigger->OnTriggerExit(*playerCollider); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kFrame);
    }
    void Seconds(float s) { Frames(static_cast<int>(s / kFrame + 0.5f)); }

    Scene scene;
    ZonesHandler* zones = nullptr;
    Player* player = nullptr;
    SphereCollider* playerCollider = nullptr;
};

}  // namespace ts::testing_progression
