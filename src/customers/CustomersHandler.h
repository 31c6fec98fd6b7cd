#pragma once
// Brings customers into the shop: once started it spawns them at random active entrances, the
// faster the more shelves are well stocked, never more than an allowance per shelf. It keeps
// the living customers, which customer last stood at which shelf, and sends leaving customers
// to their nearest exit.
#include <functional>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace ts {

class ContainerZone;
class Customer;
class ZonesHandler;

class CustomersHandler : public Component {
    TS_COMPONENT(CustomersHandler)
public:
    Ref<Customer> _customerPref;
    float _spawnDelayMin = 3.0f;
    float _spawnDelayMax = 6.0f;
    float _fullShelfRatio = 0.6f;
    float _bonusPerFullShelf = 0.5f;
    float _minSpawnDelay = kDefaultMinSpawnDelay;
    int _currentMaxCustomers = 1;
    std::vector<Ref<Transform>> _spawnPoints;
    Ref<ZonesHandler> _zonesHandler;
    // Fields:
    //   _customerPref                   customer template
    //   _spawnDelayMin, _spawnDelayMax  bounds of the real-time pause between two spawn attempts
    //   _fullShelfRatio                 fill fraction from which a shelf counts as well stocked
    //   _bonusPerFullShelf              seconds each well-stocked shelf takes off both bounds
    //   _minSpawnDelay                  the shortest pause, in seconds, however full the shelves
    //   _currentMaxCustomers            customers allowed per customer shelf
    //   _spawnPoints                    entrances, also the exits; only active ones count
    //   _zonesHandler                   the zone registry (found in the scene when not set)

    // What a _minSpawnDelay below 0 or not a number falls back to.
    static constexpr float kDefaultMinSpawnDelay = 1.0f;

    // Raised when a guided customer is spawned.
    Event<> CustomerSpawned;
    // Every customer: when it enters the shop (before it starts shopping), when it has paid
    // (with what it paid for, before multipliers) and when it leaves through an exit.
    Event<Customer&> CustomerAdded;
    Event<Customer&, int> CustomerPaid;
    Event<Customer&> CustomerRemoved;
    // Money a paying customer hands over, as it goes: the stacks the desk took, each worth what
    // the customer's money template says.
    Event<Customer&, int> MoneyPaid;

    void Fields(FieldSink& f) override;
    void Awake() override;

    // Starts the spawn loop; a loop already running is kept.
    void StartSpawning();
    bool IsSpawning() const { return IsRunning(_spawnRoutine); }
    // Null when there is no template or no active entrance.
    Customer* SpawnCustomer(bool isGuided, int maxItems);
    void RemoveCustomer(Customer* customer);
    // The active spawn point nearest to `from`; the earlier point wins a tie. Null when none.
    Transform* GetExitPoint(const Transform& from) const;
    void ClaimShelf(ContainerZone* shelf, Customer* customer);
    // False for a shelf nobody has claimed yet.
    bool IsShelfClaimedBy(const ContainerZone* shelf, const Customer* customer) const;

    EventHandle AddCustomerSpawnedListener(std::function<void()> action) { return CustomerSpawned.Add(std::move(action)); }
    void RemoveCustomerSpawnedListener(EventHandle& handle) { CustomerSpawned.Remove(handle); }

    // Customers in the shop (the destroyed ones dropped first).
    int CustomerCount();
    const std::vector<Ref<Customer>>& Customers() const { return _customers; }

private:
    // The pause bounds for `filled` well-stocked shelves: (min, max) real seconds.
    std::pair<float, float> SpawnDelayBounds(int filled) const;
    Routine SpawnLoop();
    // Whether the allowance for `shelves` customer shelves has room for one more.
    bool MaySpawn(int shelves);
    void PruneCustomers();
    // Fills _activePoints with the active spawn points, in list order.
    void CollectActivePoints() const;

    std::vector<Ref<Customer>> _customers;
    // For each shelf, the customer that most recently stood at it. A handful of shelves:
    // a flat list is quicker than a map and never allocates once every shelf has an entry.
    std::vector<std::pair<Ref<ContainerZone>, Ref<Customer>>> _shelfCustomers;
    RoutineHandle _spawnRoutine;
    mutable std::vector<Transform*> _activePoints;
};

}  // namespace ts
