#pragma once
// The one registry of floor zones. Zones register themselves when created; customers, carriers,
// the save and the progression code ask it for zones by kind, area and customer use. It also
// keeps the toy kinds the shop produces and the bought buy zones, whose indices the save stores.
#include <glm/glm.hpp>
#include <vector>

#include "platform/ComponentCast.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Scene.h"
#include "world/GameTypes.h"
#include "world/Zone.h"

namespace ts {

class BuyZone;
class ContainerZone;
class ConveyorZone;

class ZonesHandler : public Component {
    TS_COMPONENT(ZonesHandler)
public:
    // _allBuyZone: every buy zone of the game in a fixed order; a zone's position here is its
    //   identifier in the save.
    std::vector<Ref<BuyZone>> _allBuyZone;

    Event<Zone*> ZoneRegistered;
    Event<BuyZone*> BuyZoneBought;

    void Fields(FieldSink& f) override;

    void RegisterZone(Zone& zone);
    // A destroyed zone leaves the live list.
    void UnregisterZone(Zone& zone);
    void OnBuyZoneBought(BuyZone& buyZone);
    // Buys again, as a restore, the zones at these indices of _allBuyZone, in order.
    void RestoreBoughtZones(const std::vector<int>& indices);
    // A random kind among the registered conveyors' toys; Any (and one log line) when there is none.
    PortableType GetRandomUnlockedToyType() const;
    // Registered zones named like `zone` followed by "(Clone)".
    int CountClones(const Zone& zone) const;

    // A zone worth walking to: switched on, its object active, and not about to be destroyed at
    // the end of this frame. The registry also lists zones that are switched off (a shelf whose
    // area is hidden again, a desk being replaced), so customers and the autopilot ask this.
    static bool IsUsable(const Component* zone);
    // Usable customer zones (shelves, or desks for Money) of exactly `type`: the nearest (with
    // items only, when asked), or a random one. The random pick draws as GetRandomContainerZone
    // does when every candidate is usable, so seeded runs keep their course.
    ContainerZone* GetNearestUsableZone(const Transform& from, PortableType type, bool withItems) const;
    ContainerZone* GetRandomUsableZone(PortableType type) const;
    // The random pick among those standing within `reach` metres of `from`, drawn the same way;
    // when none of the kind stands that near, among all of them. A negative reach (or NaN)
    // means no limit. With every candidate in reach it draws exactly as the pick above.
    ContainerZone* GetRandomUsableZone(PortableType type, const glm::vec3& from, float reach) const;

    bool HasConveyor(PortableType type) const;
    std::vector<ConveyorZone*> GetConveyors(PortableType type) const;
    // How many GetConveyors would list, without making the list.
    int CountConveyors(PortableType type) const;
    std::vector<ContainerZone*> GetContainerZones(PortableType type, bool isAbleToCustomers) const;
    std::vector<ContainerZone*> GetZonesFilledAtLeast(float percent, PortableType type, bool isAbleToCustomers) const;
    ContainerZone* GetRandomContainerZone(PortableType type, bool isAbleToCustomers) const;
    // The customer zones of every kind, as GetContainerZones(Any, true) lists them, and how many
    // of them are filled to `percent` at least, as GetZonesFilledAtLeast(percent, Any, true)
    // lists them: one pass for a caller that asks both, without a list.
    struct CustomerZoneCount {
        int zones = 0;
        int filled = 0;
    };
    CustomerZoneCount CountCustomerZones(float percent) const;
    ContainerZone* GetNearestZone(const Transform& from, PortableType type, bool isAbleToCustomers) const;
    ContainerZone* GetNearestZoneWithItems(const Transform& from, PortableType type, bool isAbleToCustomers) const;
    ContainerZone* GetNearestTakeZone(const Transform& from, PortableType type, int areaNumber) const;
    ContainerZone* GetNearestPutZone(const Transform& from, PortableType type, int areaNumber) const;
    std::vector<ContainerZone*> GetPutZones(PortableType type, int areaNumber) const;

    // Same lists into a caller's buffer (cleared first), for callers that ask every few frames.
    void GetContainerZones(PortableType type, bool isAbleToCustomers, std::vector<ContainerZone*>& out) const;
    void GetZonesFilledAtLeast(float percent, PortableType type, bool isAbleToCustomers,
                               std::vector<ContainerZone*>& out) const;
    void GetPutZones(PortableType type, int areaNumber, std::vector<ContainerZone*>& out) const;

    // The nearest registered zone that is, or whose object carries, a T (a class or an interface
    // such as ICashier); nullptr when none. On equal distance the earlier-registered zone wins.
    // With usableOnly, zones that IsUsable refuses are passed over.
    template <class T>
    T* GetNearestZoneOfType(const Transform& from, bool usableOnly = false) const;

    const std::vector<Ref<Zone>>& Zones() const { return _zones; }
    const std::vector<PortableType>& UnlockedToyTypes() const { return _unlockedToyTypes; }
    const std::vector<int>& BoughtZoneIndices() const { return _boughtZoneIndices; }
    // Position of the buy zone in _allBuyZone, or -1.
    int IndexOfBuyZone(const BuyZone& buyZone) const;

private:
    int CountContainerZones(PortableType type, bool isAbleToCustomers) const;
    template <class Pred>
    ContainerZone* Nearest(const glm::vec3& from, Pred accept) const;
    // One zone drawn evenly among those accepted (one draw of the global random).
    template <class Pred>
    ContainerZone* PickRandom(Pred accept) const;

    std::vector<Ref<Zone>> _zones;
    // Kept in first-registration order so a seeded run draws the same kinds.
    std::vector<PortableType> _unlockedToyTypes;
    std::vector<int> _boughtZoneIndices;
};

template <class T>
T* ZonesHandler::GetNearestZoneOfType(const Transform& from, bool usableOnly) const {
    const glm::vec3 origin = from.position();
    T* best = nullptr;
    float bestDistance = 0.0f;
    for (const Ref<Zone>& ref : _zones) {
        Zone* zone = ref.Get();
        if (!zone || (usableOnly && !IsUsable(zone))) continue;
        T* found = detail::ComponentCast<T>(zone);
        if (!found) found = zone->gameObject().GetComponent<T>();
        if (!found) continue;
        const glm::vec3 d = zone->transform().position() - origin;
        const float distance = glm::dot(d, d);
        if (!best || distance < bestDistance) {
            best = found;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace ts
