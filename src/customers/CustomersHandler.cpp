/*
 * Runs the loop that lets customers in and keeps the lists of who is in the shop and who last
 * claimed which shelf. Each turn counts the shelves once, derives the wait from the well-stocked
 * ones and the allowance from their total, then tries one spawn. A spawned customer is listed,
 * announced and initialised in that order, and leaves through RemoveCustomer, which unlists,
 * announces and destroys it. Dead references are pruned before each count, so the allowance
 * depends on living customers only.
 */
#include "customers/CustomersHandler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "customers/Customer.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "shopfloor/ContainerZone.h"
#include "world/ZonesHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(CustomersHandler)

void CustomersHandler::Fields(FieldSink& f) {
    f("_customerPref", _customerPref);
    f("_spawnDelayMin", _spawnDelayMin);
    f("_spawnDelayMax", _spawnDelayMax);
    f("_fullShelfRatio", _fullShelfRatio);
    f("_bonusPerFullShelf", _bonusPerFullShelf);
    f("_minSpawnDelay", _minSpawnDelay);
    f("_currentMaxCustomers", _currentMaxCustomers);
    f("_spawnPoints", _spawnPoints);
    f("_zonesHandler", _zonesHandler);
}

void CustomersHandler::Awake() {
    if (!_zonesHandler) _zonesHandler = scene().FindObjectOfType<ZonesHandler>();
    if (!_zonesHandler)
        WarnOnce("NoZones", "no ZonesHandler; no customer is spawned by the loop");
    // Room for each spawn point up front, so CollectActivePoints can refill the list without
    // allocating while _spawnPoints keeps its size.
    _activePoints.reserve(_spawnPoints.size());
    KeepTuning(_minSpawnDelay >= 0.0f && std::isfinite(_minSpawnDelay), "_minSpawnDelay", _minSpawnDelay,
               kDefaultMinSpawnDelay, "a number of seconds from 0 up");
}

void CustomersHandler::StartSpawning() {
    // A second loop beside the first would make its own spawn attempts and so bring customers in
    // faster than the delays say.
    if (IsRunning(_spawnRoutine)) return;
    _spawnRoutine = StartRoutine(SpawnLoop());
}

// The spawn comes before the wait, so the first attempt is made as soon as the loop runs. A
// refused or failed spawn still waits its turn, and the loop tries again with a fresh shelf count.
Routine CustomersHandler::SpawnLoop() {
    while (true) {
        // The shelves are counted once a turn, for both questions below.
        const ZonesHandler* zones = _zonesHandler.Get();
        const ZonesHandler::CustomerZoneCount shelves =
            zones ? zones->CountCustomerZones(_fullShelfRatio) : ZonesHandler::CustomerZoneCount{};
        // 1. Draw the wait before the next customer.
        const auto [lo, hi] = SpawnDelayBounds(shelves.filled);
        // 2. Spawn one if the shop has room for it.
        if (MaySpawn(shelves.zones)) SpawnCustomer(false, 0);
        // 3. Wait.
        co_await WaitForSecondsRealtime(Random::Global().Range(lo, hi));
    }
}

std::pair<float, float> CustomersHandler::SpawnDelayBounds(int filled) const {
    const float floor = _minSpawnDelay;
    // With the default settings, two well-stocked shelves take 1 second off, turning 3 to 6 into 2
    // to 5. Five take off 2.5, giving 0.5 to 3.5, and the floor of 1 then lifts the lower bound to
    // 1.
    const float bonus = static_cast<float>(filled) * _bonusPerFullShelf;
    float lo = _spawnDelayMin - bonus;
    float hi = _spawnDelayMax - bonus;
    // max() with the floor first keeps a NaN bound at the floor.
    lo = std::max(floor, std::isfinite(lo) ? lo : floor);
    hi = std::max(floor, std::isfinite(hi) ? hi : floor);
    // Compared after the floor is applied, so two bounds that both fell below it are equal here
    // and cause no warning.
    if (lo > hi) {
        WarnOnce("Delays", "_spawnDelayMin is above _spawnDelayMax; bounds swapped");
        std::swap(lo, hi);
    }
    return {lo, hi};
}

bool CustomersHandler::MaySpawn(int shelves) {
    const ZonesHandler* zones = _zonesHandler.Get();
    // Nobody comes in before there is a conveyor for this toy, however many shelves stand ready.
    if (!zones || !zones->HasConveyor(PortableType::BlueToy)) return false;
    // A negative setting counts as 0 and lets nobody in. With 2 customers per shelf and 3 shelves
    // the allowance is 6: a count of 5 admits one more, a count of 6 does not.
    const long allowance = static_cast<long>(std::max(0, _currentMaxCustomers)) * static_cast<long>(shelves);
    return CustomerCount() < allowance;
}

Customer* CustomersHandler::SpawnCustomer(bool isGuided, int maxItems) {
    Customer* original = _customerPref.Get();
    if (!original) {
        WarnOnce("NoTemplate", "no _customerPref; no customer spawned");
        return nullptr;
    }
    CollectActivePoints();
    if (_activePoints.empty()) {
        WarnOnce("NoEntrance", "no active spawn point; no customer spawned");
        return nullptr;
    }
    // Raised before the copy is made, so listeners cannot find the new customer in Customers()
    // yet.
    if (isGuided) CustomerSpawned.Raise();
    const int pick = Random::Global().Range(0, static_cast<int>(_activePoints.size()));
    Transform* entrance = _activePoints[static_cast<size_t>(pick)];
    Customer* customer = scene().Instantiate(*original, entrance);
    if (!customer) return nullptr;
    customer->gameObject().SetActive(true);
    // Listed first: a customer with nowhere to go may leave within Init.
    PruneCustomers();
    _customers.emplace_back(customer);
    // Raised before Init, so even a customer that leaves within Init is announced as added before
    // it is announced as removed.
    CustomerAdded.Raise(*customer);
    customer->Init(this, isGuided, maxItems);
    return customer;
}

// Membership is noted before the erase, so only a listed customer raises CustomerRemoved.
// Listeners run when it is already off the list but before Destroy is called on its object.
void CustomersHandler::RemoveCustomer(Customer* customer) {
    if (!customer) return;
    const bool listed =
        std::any_of(_customers.begin(), _customers.end(), [customer](const Ref<Customer>& c) { return c.Get() == customer; });
    std::erase_if(_customers, [customer](const Ref<Customer>& c) { return c.Get() == customer || !c; });
    if (listed) CustomerRemoved.Raise(*customer);
    scene().Destroy(customer->gameObject());
}

int CustomersHandler::CustomerCount() {
    PruneCustomers();
    return static_cast<int>(_customers.size());
}

void CustomersHandler::PruneCustomers() {
    // A customer destroyed by someone else no longer takes a place in the shop.
    std::erase_if(_customers, [](const Ref<Customer>& c) { return !c || c->gameObject().isDestroyed(); });
}

// The raw pointers are meant for immediate use: SpawnCustomer refills the list before each pick,
// because entrances can be switched off or destroyed in between.
void CustomersHandler::CollectActivePoints() const {
    _activePoints.clear();
    for (const Ref<Transform>& ref : _spawnPoints)
        if (Transform* point = ref.Get(); point && point->gameObject().activeInHierarchy()) _activePoints.push_back(point);
}

Transform* CustomersHandler::GetExitPoint(const Transform& from) const {
    const glm::vec3 origin = from.position();
    Transform* best = nullptr;
    float bestDistance = 0.0f;
    for (const Ref<Transform>& ref : _spawnPoints) {
        Transform* point = ref.Get();
        if (!point || !point->gameObject().activeInHierarchy()) continue;
        const glm::vec3 d = point->position() - origin;
        // The squared length orders points just as the distance does and saves the root: an offset
        // of (3, 0, 4) gives 25.
        const float distance = glm::dot(d, d);
        if (!best || distance < bestDistance) {
            best = point;
            bestDistance = distance;
        }
    }
    return best;
}

// Keeps one entry per shelf: a known shelf gets its claimant overwritten, a new one takes over a
// dead entry or is appended. The search for the shelf itself has to finish first, or a dead entry
// ahead of it would be filled and the shelf listed twice.
void CustomersHandler::ClaimShelf(ContainerZone* shelf, Customer* customer) {
    if (!shelf) return;
    for (auto& [zone, claimant] : _shelfCustomers)
        if (zone.Get() == shelf) {
            claimant = customer;
            return;
        }
    // Entries of destroyed shelves make room before the list grows.
    for (auto& entry : _shelfCustomers)
        if (!entry.first) {
            entry = {shelf, customer};
            return;
        }
    _shelfCustomers.emplace_back(shelf, customer);
}

bool CustomersHandler::IsShelfClaimedBy(const ContainerZone* shelf, const Customer* customer) const {
    if (!shelf || !customer) return false;
    // The first match decides, which relies on ClaimShelf keeping one entry per shelf.
    for (const auto& [zone, claimant] : _shelfCustomers)
        if (zone.Get() == shelf) return claimant.Get() == customer;
    return false;
}

}  // namespace ts
