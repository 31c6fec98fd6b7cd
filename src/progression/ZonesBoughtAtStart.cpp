/*
 * Collects the listed zones that are not yet bought, translates them into registry indices and has
 * them all restored in one call, through the save system when the scene has one and directly
 * through ZonesHandler otherwise. ZoneBought is raised after that call, zone by zone.
 */
#include "progression/ZonesBoughtAtStart.h"

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "persistence/SaveLoadSystem.h"
#include "platform/Scene.h"
#include "progression/BuyZone.h"
#include "world/ZonesHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(ZonesBoughtAtStart)

void ZonesBoughtAtStart::Fields(FieldSink& f) { f("_zones", _zones); }

void ZonesBoughtAtStart::Start() {
    ZonesHandler* zones = scene().FindObjectOfType<ZonesHandler>();
    if (!zones) {
        if (!_zones.empty())
            Log::WarnOnce("ZonesBoughtAtStart.NoHandler", gameObject().Path() + ": no ZonesHandler in the scene; nothing bought");
        return;
    }
    // Through the registry's own restore, so that what is bought is saved as a purchase is: once,
    // by the save when there is one, after the last zone.
    std::vector<int> indices;
    std::vector<Ref<BuyZone>> buying;
    indices.reserve(_zones.size());
    for (const Ref<BuyZone>& ref : _zones) {
        BuyZone* zone = ref.Get();
        // An empty entry, or a zone already bought, stays out of both lists and so raises no
        // event.
        if (!zone || zone->IsBought()) continue;
        const int index = zones->IndexOfBuyZone(*zone);
        if (index < 0) {
            Log::WarnOnce("ZonesBoughtAtStart.Unknown:" + zone->gameObject().Path(),
                          zone->gameObject().Path() + ": not in the ZonesHandler's _allBuyZone; not bought");
            continue;
        }
        indices.push_back(index);
        buying.emplace_back(zone);
    }
    if (SaveLoadSystem* save = scene().FindObjectOfType<SaveLoadSystem>())
        save->BuyAsRestored(*zones, indices);
    else
        zones->RestoreBoughtZones(indices);
    // Each zone is looked up and checked again, since the outcome of the restore is what counts:
    // one that is gone or still unbought raises nothing.
    for (const Ref<BuyZone>& ref : buying)
        if (BuyZone* zone = ref.Get(); zone && zone->IsBought()) ZoneBought.Raise(*zone);
}

}  // namespace ts
