/*
 * Holds the live zones in registration order and answers queries by walking that list afresh, so
 * no index has to be kept in step when a zone's fill or area changes. Exact-class casts narrow
 * each entry to a container or conveyor, a predicate filters it, and Nearest or PickRandom makes a
 * single choice where one is wanted. Zones enter through RegisterZone, which also numbers shelves
 * and desks, and leave through UnregisterZone or, once bought, OnBuyZoneBought. A purchase also
 * records the zone's index in _allBuyZone, and RestoreBoughtZones replays such indices. Results
 * are raw pointers that own nothing.
 */
#include "world/ZonesHandler.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "progression/BuyZone.h"
#include "shopfloor/CashMachineMarker.h"
#include "shopfloor/ContainerZone.h"
#include "shopfloor/ConveyorZone.h"
#include "shopfloor/ShelfMarker.h"

namespace ts {

TS_REGISTER_COMPONENT(ZonesHandler)

namespace {
// Exact classes: a subclass of ContainerZone or ConveyorZone is not one for the queries.
ContainerZone* AsContainerZone(Zone* zone) {
    // Comparing the type objects proves the exact class, which is what makes the static_cast
    // valid. A null zone gives nullptr, so callers need only one test.
    return zone && &zone->Type() == &ContainerZone::StaticType() ? static_cast<ContainerZone*>(zone) : nullptr;
}
ConveyorZone* AsConveyor(Zone* zone) {
    return zone && &zone->Type() == &ConveyorZone::StaticType() ? static_cast<ConveyorZone*>(zone) : nullptr;
}
// Any is a wildcard only on the wanted side: a Money zone matches a wanted Any, but a zone whose
// own kind is Any does not match a wanted Money.
bool KindMatches(PortableType zoneKind, PortableType wanted) { return wanted == PortableType::Any || zoneKind == wanted; }
// -1 stands for all areas. It cannot clash with a real one because SetAreaNumber refuses negative
// numbers.
bool InArea(const Zone& zone, int areaNumber) { return areaNumber == -1 || zone.AreaNumber() == areaNumber; }
bool IsToyKind(PortableType type) { return type != PortableType::Money && type != PortableType::Any; }
}  // namespace

// Only the fixed list is a field. The live zones, toy kinds and bought indices fill up as zones
// register and are bought.
void ZonesHandler::Fields(FieldSink& f) { f("_allBuyZone", _allBuyZone); }

// Registering a zone twice changes nothing: it keeps its number and ZoneRegistered is not raised
// again.
void ZonesHandler::RegisterZone(Zone& zone) {
    for (const Ref<Zone>& r : _zones)
        if (r.Get() == &zone) return;
    // Appended before the counts below, so a customer container zone counts itself and numbering
    // starts at 1.
    _zones.emplace_back(&zone);
    // A kind is added once however many conveyors make it, and it stays in the list after its
    // conveyor is unregistered.
    if (auto* conveyor = zone.GetComponent<ConveyorZone>(); conveyor && IsToyKind(conveyor->_toysType) &&
                                                            std::find(_unlockedToyTypes.begin(), _unlockedToyTypes.end(),
                                                                      conveyor->_toysType) == _unlockedToyTypes.end())
        _unlockedToyTypes.push_back(conveyor->_toysType);
    // Numbered before it is announced: listeners (the save among them) key what they keep for a
    // shelf or a desk by its number.
    if (auto* shelf = zone.GetComponent<ShelfMarker>()) shelf->SetShelfId(CountContainerZones(PortableType::Any, true));
    // Desks count Money zones only, while the shelf number above counts customer zones of every
    // kind. With one desk and two shelves present, the next shelf gets 4 and the next desk 2.
    if (auto* desk = zone.GetComponent<CashMachineMarker>())
        desk->SetCashDeskId(CountContainerZones(PortableType::Money, true));
    ZoneRegistered.Raise(&zone);
}

// Expired references go in the same sweep. The remaining zones keep their order, which ties in
// Nearest and seeded draws in PickRandom depend on.
void ZonesHandler::UnregisterZone(Zone& zone) {
    std::erase_if(_zones, [&](const Ref<Zone>& r) { return r.Get() == &zone || !r; });
}

// The zone leaves the live list before the event is raised, so a listener that queries the
// registry no longer finds it.
void ZonesHandler::OnBuyZoneBought(BuyZone& buyZone) {
    std::erase_if(_zones, [&](const Ref<Zone>& r) { return r.Get() == &buyZone; });
    const int index = IndexOfBuyZone(buyZone);
    // Indices are appended in order of purchase, the order in which a restore replays them. A zone
    // without an index is still announced below; only its record is lost.
    if (index >= 0)
        _boughtZoneIndices.push_back(index);
    else
        WarnOnce("UnknownBuyZone:" + buyZone.gameObject().Path(), buyZone.gameObject().Path() + ": bought zone is not in _allBuyZone; the save cannot keep it");
    // Raised last, so a listener that reads BoughtZoneIndices already finds this purchase there.
    BuyZoneBought.Raise(&buyZone);
}

void ZonesHandler::RestoreBoughtZones(const std::vector<int>& indices) {
    // Buying appends to _boughtZoneIndices, which may be what we were handed.
    const std::vector<int> order = indices;
    const int count = static_cast<int>(_allBuyZone.size());
    for (int index : order) {
        // A bad entry is skipped on its own and the rest are still restored. With 12 buy zones, 0
        // to 11 are valid and 12 is passed over.
        if (index < 0 || index >= count) {
            WarnOnce("RestoreIndex:" + std::to_string(index), "saved buy zone index " + std::to_string(index) + " is outside _allBuyZone (" + std::to_string(count) + " zones); skipped");
            continue;
        }
        BuyZone* buyZone = _allBuyZone[static_cast<size_t>(index)].Get();
        if (!buyZone) {
            WarnOnce("RestoreMissing:" + std::to_string(index), "_allBuyZone[" + std::to_string(index) + "] is empty; skipped");
            continue;
        }
        // Switched on first, so that a zone whose object was hidden is active by the time Buy
        // runs.
        buyZone->gameObject().SetActive(true);
        buyZone->Buy(true);
    }
}

PortableType ZonesHandler::GetRandomUnlockedToyType() const {
    // Returning early keeps the draw below from being asked for an empty range, and leaves the
    // random sequence untouched.
    if (_unlockedToyTypes.empty()) {
        WarnOnce("NoToyTypes", "no toy conveyor registered; no toy kind to draw");
        return PortableType::Any;
    }
    // The upper bound is exclusive: three kinds draw 0, 1 or 2.
    const int i = Random::Global().Range(0, static_cast<int>(_unlockedToyTypes.size()));
    return _unlockedToyTypes[static_cast<size_t>(i)];
}

int ZonesHandler::CountClones(const Zone& zone) const {
    static constexpr std::string_view kSuffix = "(Clone)";
    const std::string& base = zone.gameObject().name;
    int n = 0;
    for (const Ref<Zone>& r : _zones) {
        const Zone* z = r.Get();
        if (!z) continue;
        const std::string& name = z->gameObject().name;
        // The length test turns prefix plus suffix into an exact match without building a string.
        // For "Shelf" it must be 5 + 7 = 12, so "Shelf(Clone)" counts, while "Shelf 2(Clone)" at
        // 14 does not, though it starts and ends right.
        if (name.size() == base.size() + kSuffix.size() && name.starts_with(base) && name.ends_with(kSuffix)) ++n;
    }
    return n;
}

// Matches by address, not by name, so equally named buy zones keep separate indices.
int ZonesHandler::IndexOfBuyZone(const BuyZone& buyZone) const {
    for (size_t i = 0; i < _allBuyZone.size(); ++i)
        if (_allBuyZone[i].Get() == &buyZone) return static_cast<int>(i);
    return -1;
}

// ---- queries ----

bool ZonesHandler::HasConveyor(PortableType type) const {
    // The kind must be equal here: Any is no wildcard, unlike in CountConveyors and GetConveyors.
    for (const Ref<Zone>& r : _zones)
        if (ConveyorZone* c = AsConveyor(r.Get()); c && c->_toysType == type) return true;
    return false;
}

int ZonesHandler::CountConveyors(PortableType type) const {
    int n = 0;
    for (const Ref<Zone>& r : _zones)
        if (ConveyorZone* c = AsConveyor(r.Get()); c && KindMatches(c->_toysType, type)) ++n;
    return n;
}

std::vector<ConveyorZone*> ZonesHandler::GetConveyors(PortableType type) const {
    std::vector<ConveyorZone*> out;
    for (const Ref<Zone>& r : _zones)
        if (ConveyorZone* c = AsConveyor(r.Get()); c && KindMatches(c->_toysType, type)) out.push_back(c);
    return out;
}

// isAbleToCustomers must match exactly: false asks for the zones closed to customers, not for both
// sorts.
void ZonesHandler::GetContainerZones(PortableType type, bool isAbleToCustomers, std::vector<ContainerZone*>& out) const {
    out.clear();
    for (const Ref<Zone>& r : _zones) {
        ContainerZone* z = AsContainerZone(r.Get());
        if (z && KindMatches(z->_portableType, type) && z->IsAbleToCustomers() == isAbleToCustomers) out.push_back(z);
    }
}

std::vector<ContainerZone*> ZonesHandler::GetContainerZones(PortableType type, bool isAbleToCustomers) const {
    std::vector<ContainerZone*> out;
    GetContainerZones(type, isAbleToCustomers, out);
    return out;
}

// Uses the same test as GetContainerZones. RegisterZone numbers shelves and desks from it, so a
// change to the condition changes those numbers.
int ZonesHandler::CountContainerZones(PortableType type, bool isAbleToCustomers) const {
    int n = 0;
    for (const Ref<Zone>& r : _zones) {
        ContainerZone* z = AsContainerZone(r.Get());
        if (z && KindMatches(z->_portableType, type) && z->IsAbleToCustomers() == isAbleToCustomers) ++n;
    }
    return n;
}

// percent is compared with GetFillRatio as it stands, with no division by 100, so it must be on
// the ratio's own scale.
ZonesHandler::CustomerZoneCount ZonesHandler::CountCustomerZones(float percent) const {
    CustomerZoneCount n;
    for (const Ref<Zone>& r : _zones) {
        const ContainerZone* z = AsContainerZone(r.Get());
        if (!z || !z->IsAbleToCustomers()) continue;
        ++n.zones;
        if (z->GetFillRatio() >= percent) ++n.filled;
    }
    return n;
}

void ZonesHandler::GetZonesFilledAtLeast(float percent, PortableType type, bool isAbleToCustomers,
                                         std::vector<ContainerZone*>& out) const {
    GetContainerZones(type, isAbleToCustomers, out);
    // Written as a negated >= so that a NaN ratio is dropped, in agreement with
    // CountCustomerZones; a plain < would keep it.
    std::erase_if(out, [percent](ContainerZone* z) { return !(z->GetFillRatio() >= percent); });
}

std::vector<ContainerZone*> ZonesHandler::GetZonesFilledAtLeast(float percent, PortableType type,
                                                                bool isAbleToCustomers) const {
    std::vector<ContainerZone*> out;
    GetZonesFilledAtLeast(percent, type, isAbleToCustomers, out);
    return out;
}

// The kind must be equal, so Any does not widen the draw to other kinds.
ContainerZone* ZonesHandler::GetRandomContainerZone(PortableType type, bool isAbleToCustomers) const {
    return PickRandom([&](const ContainerZone& z) {
        return z._portableType == type && z.IsAbleToCustomers() == isAbleToCustomers;
    });
}

bool ZonesHandler::IsUsable(const Component* zone) {
    return zone && zone->isActiveAndEnabled() && !zone->gameObject().isDestroyed();
}

ContainerZone* ZonesHandler::GetNearestUsableZone(const Transform& from, PortableType type, bool withItems) const {
    return Nearest(from.position(), [&](const ContainerZone& z) {
        return z._portableType == type && z.IsAbleToCustomers() && (!withItems || z.GetCount() > 0) && IsUsable(&z);
    });
}

// Draws among all zones of the kind first and again only if the result is unusable, so the usual
// case costs one draw. The pick stays even: with four shelves, one of them off, each usable one
// gets 1/4 + 1/4 * 1/3 = 1/3.
ContainerZone* ZonesHandler::GetRandomUsableZone(PortableType type) const {
    ContainerZone* found = GetRandomContainerZone(type, true);
    if (!found || IsUsable(found)) return found;
    // The draw fell on a switched-off zone: draw again among the usable ones.
    return PickRandom([&](const ContainerZone& z) {
        return z._portableType == type && z.IsAbleToCustomers() && IsUsable(&z);
    });
}

ContainerZone* ZonesHandler::GetRandomUsableZone(PortableType type, const glm::vec3& from, float reach) const {
    if (!(reach >= 0.0f)) return GetRandomUsableZone(type);
    // Squared lengths are compared, which saves a square root. A reach of 3 gives 9, and a zone
    // exactly 3 away still counts.
    const float reach2 = reach * reach;
    auto kind = [&](const ContainerZone& z) {
        if (z._portableType != type || !z.IsAbleToCustomers()) return false;
        const glm::vec3 d = z.transform().position() - from;
        return glm::dot(d, d) <= reach2;
    };
    ContainerZone* found = PickRandom(kind);
    // PickRandom draws nothing when it finds no match, so this fallback starts from an unchanged
    // random sequence.
    if (!found) return GetRandomUsableZone(type);  // nothing of the kind near: anywhere
    if (IsUsable(found)) return found;
    if (ContainerZone* near = PickRandom([&](const ContainerZone& z) { return kind(z) && IsUsable(&z); })) return near;
    // Only switched-off ones near: a usable one further off, drawing nothing when there is none.
    return PickRandom([&](const ContainerZone& z) {
        return z._portableType == type && z.IsAbleToCustomers() && IsUsable(&z);
    });
}

// Counts the matches, draws a position, then walks again to that match, so no list is built. The
// predicate runs twice per container and must answer the same both times. With three matches and a
// draw of 1, the first match lowers pick to 0 and the second is returned.
template <class Pred>
ContainerZone* ZonesHandler::PickRandom(Pred accept) const {
    int matches = 0;
    for (const Ref<Zone>& r : _zones)
        if (ContainerZone* z = AsContainerZone(r.Get()); z && accept(*z)) ++matches;
    if (matches == 0) return nullptr;
    int pick = Random::Global().Range(0, matches);
    for (const Ref<Zone>& r : _zones)
        if (ContainerZone* z = AsContainerZone(r.Get()); z && accept(*z) && pick-- == 0) return z;
    return nullptr;
}

// Compares squared distances, which order zones just as real ones do. bestDistance means nothing
// until best is set, hence the null test before the comparison. Squared distances 9, 4, 4 give the
// second zone.
template <class Pred>
ContainerZone* ZonesHandler::Nearest(const glm::vec3& from, Pred accept) const {
    ContainerZone* best = nullptr;
    float bestDistance = 0.0f;
    for (const Ref<Zone>& r : _zones) {
        ContainerZone* z = AsContainerZone(r.Get());
        if (!z || !accept(*z)) continue;
        const glm::vec3 d = z->transform().position() - from;
        const float distance = glm::dot(d, d);
        // Strictly nearer only: on a tie the earlier-registered zone stays.
        if (!best || distance < bestDistance) {
            best = z;
            bestDistance = distance;
        }
    }
    return best;
}

ContainerZone* ZonesHandler::GetNearestZone(const Transform& from, PortableType type, bool isAbleToCustomers) const {
    return Nearest(from.position(), [&](const ContainerZone& z) {
        return z._portableType == type && z.IsAbleToCustomers() == isAbleToCustomers;
    });
}

ContainerZone* ZonesHandler::GetNearestZoneWithItems(const Transform& from, PortableType type,
                                                     bool isAbleToCustomers) const {
    return Nearest(from.position(), [&](const ContainerZone& z) {
        return z._portableType == type && z.IsAbleToCustomers() == isAbleToCustomers && z.GetCount() > 0;
    });
}

// The area test comes first, so it holds for Any too; -1 lifts it.
ContainerZone* ZonesHandler::GetNearestTakeZone(const Transform& from, PortableType type, int areaNumber) const {
    return Nearest(from.position(), [&](const ContainerZone& z) {
        if (!InArea(z, areaNumber)) return false;
        // With Any every container zone of the area qualifies, takeable or not.
        if (type == PortableType::Any) return true;
        return z._canTakeItems && z._portableType == type;
    });
}

ContainerZone* ZonesHandler::GetNearestPutZone(const Transform& from, PortableType type, int areaNumber) const {
    return Nearest(from.position(), [&](const ContainerZone& z) {
        // Cheap field tests before asking the container.
        return z._portableType == type && z._canPutItems && InArea(z, areaNumber) && z.HasFreeSpace();
    });
}

// Any lists zones of every kind here, whereas GetNearestPutZone wants the kind to be equal.
void ZonesHandler::GetPutZones(PortableType type, int areaNumber, std::vector<ContainerZone*>& out) const {
    out.clear();
    for (const Ref<Zone>& r : _zones) {
        ContainerZone* z = AsContainerZone(r.Get());
        if (z && InArea(*z, areaNumber) && z->_canPutItems && z->HasFreeSpace() && KindMatches(z->_portableType, type))
            out.push_back(z);
    }
}

std::vector<ContainerZone*> ZonesHandler::GetPutZones(PortableType type, int areaNumber) const {
    std::vector<ContainerZone*> out;
    GetPutZones(type, areaNumber, out);
    return out;
}

}  // namespace ts
