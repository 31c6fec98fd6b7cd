// Zone registry: the nearest-zone queries customers and carriers ask, over a shop of 100 zones
// (mostly holding zones of mixed kinds and areas, with conveyors and plain zones in between).
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "platform/Fields.h"
#include "platform/Scene.h"
#include "shopfloor/ContainerZone.h"
#include "shopfloor/ConveyorZone.h"
#include "world/Container.h"
#include "world/Toy.h"
#include "world/ZonesHandler.h"

namespace ts::bench {
namespace {

// Times three nearest-zone lookups from one agent position in a synthetic shop. Shop derives
// kinds, positions, flags and stock from the zone index alone, so every run sees the same layout.
// Each benchmark passes one lookup to RunQuery, which builds its own Shop and then repeats the
// lookup without stepping the scene or moving the agent, so the figures describe a single
// unchanging query.
constexpr PortableType kKinds[] = {PortableType::YellowToy, PortableType::RedToy, PortableType::BlueToy,
                                   PortableType::GreenToy, PortableType::PurpleToy, PortableType::Money};

struct Shop {
    Scene scene;
    // Both pointers refer to objects made in the scene above, so they are valid only while this
    // Shop lives.
    ZonesHandler* handler = nullptr;
    Transform* agent = nullptr;

    explicit Shop(int zones) {
        handler = scene.CreateObject("Zones").AddComponent<ZonesHandler>();
        for (int i = 0; i < zones; ++i) {
            GameObject& o = scene.CreateObject("Zone" + std::to_string(i));
            // Kept inactive until its components and fields are set, so activation finds a
            // configured zone.
            o.SetActive(false);
            // The moduli 41 and 47 are coprime, so no two of the 100 zones share a spot; i = 8
            // lands at (-11, 0, -22).
            o.transform().SetPosition({static_cast<float>((i * 37) % 41) - 20.0f, 0, static_cast<float>((i * 53) % 47) - 23.0f});
            const PortableType kind = kKinds[i % 6];
            if (i % 10 == 9) {
                o.AddComponent<ConveyorZone>()->_toysType = kind;
            } else {
                auto* c = o.AddComponent<Container>();
                c->_maxItems = 4;
                c->_transferSpeed = 0.0f;
                auto* z = o.AddComponent<ContainerZone>();
                z->_zoneContainer = c;
                z->_portableType = kind;
                // Taking and putting are exclusive: every fourth zone allows taking, the others
                // putting.
                z->_canTakeItems = i % 4 == 0;
                z->_canPutItems = i % 4 != 0;
                Json flag = {{"IsAbleToCustomers", (i / 2) % 2 == 0}};
                ReadComponentFields(*z, flag, {});
                z->SetAreaNumber(i % 3);
                o.SetActive(true);
                // A third of the zones empty, the rest partly or wholly stocked.
                for (int k = 0; k < i % 5; ++k) {
                    // Zone i gets i % 5 toys, so at most 4, which just fits _maxItems; i = 8 gets
                    // three.
                    auto* toy = scene.CreateObject("Toy").AddComponent<Toy>();
                    toy->_toyType = kind;
                    c->TryAdd(toy, TransferType::MoveTo);
                }
                // This branch has already activated its zone, before stocking it; only conveyors
                // reach the call below.
                continue;
            }
            o.SetActive(true);
        }
        agent = &scene.CreateObject("Agent").transform();
        agent->SetPosition({3.5f, 0, -2.5f});
    }
};

template <class Query>
void RunQuery(benchmark::State& state, Query query) {
    Shop shop(static_cast<int>(state.range(0)));
    int found = 0;
    // No query has run yet, so whatever a first call allocates is counted too, spread over the
    // iterations.
    const long before = AllocationCount();
    for (auto _ : state) {
        ContainerZone* z = query(shop);
        found += z != nullptr;
        benchmark::DoNotOptimize(z);
    }
    state.counters["allocs_per_query"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
    // 1 means every query returned a zone, 0 that the time measured is that of a miss.
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

void BM_GetNearestZone(benchmark::State& state) {
    RunQuery(state, [](Shop& s) { return s.handler->GetNearestZone(*s.agent, PortableType::RedToy, true); });
}
BENCHMARK(BM_GetNearestZone)->Arg(100);

// Blue zones have even indices, so they vary: i = 8 allows taking and holds three toys, i = 20
// allows taking but is empty.
void BM_GetNearestZoneWithItems(benchmark::State& state) {
    RunQuery(state, [](Shop& s) { return s.handler->GetNearestZoneWithItems(*s.agent, PortableType::BlueToy, true); });
}
BENCHMARK(BM_GetNearestZoneWithItems)->Arg(100);

// Green zones have odd indices, so every holding zone among them allows putting. None starts full,
// since an odd i with four toys would end in 9, and those are conveyors.
void BM_GetNearestPutZone(benchmark::State& state) {
    RunQuery(state, [](Shop& s) { return s.handler->GetNearestPutZone(*s.agent, PortableType::GreenToy, -1); });
}
BENCHMARK(BM_GetNearestPutZone)->Arg(100);

}  // namespace
}  // namespace ts::bench
