// Customers: one frame of a shop with 100 customers and 20 shelves on a baked floor. Two loads:
// customers standing at empty shelves (waiting, claiming, looking for stock every 3 seconds, with
// newcomers still walking in), and the full sales loop (stocked shelves, checkout at two desks
// and a gift counter, paying, leaving, the population topped up to 100 and the shelves
// restocked as they empty).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "TestSupport.h"
#include "customers/ClothesChooser.h"
#include "customers/Customer.h"
#include "customers/CustomerIndicators.h"
#include "customers/CustomersHandler.h"
#include "customers/GiftBoxesZone.h"
#include "platform/Fields.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleSystem.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shopfloor/CashMachineMarker.h"
#include "shopfloor/ContainerZone.h"
#include "shopfloor/ConveyorZone.h"
#include "world/AnimatorStates.h"
#include "world/Container.h"
#include "world/GiftBox.h"
#include "world/Money.h"
#include "world/PoolStorage.h"
#include "world/Toy.h"
#include "world/ZonesHandler.h"

namespace ts::bench {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Shelf i gets kind i % 4, so 20 shelves make five of each kind.
constexpr PortableType kKinds[] = {PortableType::YellowToy, PortableType::RedToy, PortableType::BlueToy,
                                   PortableType::GreenToy};

// Builds the whole shop in its constructor and offers the steps the benchmarks repeat: topping up
// customers, refilling shelves and running frames. The customers' handler comes last, when the
// zones, shelves, desks, gift counter and customer template it works with exist.
struct CustomerShop {
    Scene scene;
    ZonesHandler* zones = nullptr;
    CustomersHandler* handler = nullptr;
    std::vector<ContainerZone*> shelves;

    CustomerShop(int shelfCount, int stock) {
        // A fixed seed makes draws from the global generator start from the same state in each
        // shop, so runs can be compared.
        Random::Global().Seed(5);
        zones = scene.CreateObject("Zones").AddComponent<ZonesHandler>();
        scene.CreateObject("Floor").AddComponent<NavMeshSurface>()->_size = {60.0f, 2.0f, 60.0f};

        GameObject& money = scene.CreateObject("MoneyStack", &scene.PrefabRoot());
        auto* moneyTemplate = money.AddComponent<Money>();
        moneyTemplate->_cost = 10;
        GameObject& pool = scene.CreateObject("Pool");
        // Inactive while the prefab and the start count are set, so the storage doesn't become
        // active with its default fields.
        pool.SetActive(false);
        auto* storage = pool.AddComponent<PoolStorage>();
        storage->_moneyPrefab = moneyTemplate;
        storage->_moneyStartCount = 200;
        pool.SetActive(true);

        // Each kind sold has a conveyor, all parked on one spot in a corner away from the shelves.
        // Nothing in this struct starts production on them; the toys on the shelves are made by
        // Restock.
        for (PortableType kind : kKinds) {
            GameObject& o = scene.CreateObject("Conveyor");
            o.SetActive(false);
            o.transform().SetPosition({-28.0f, 0.0f, 28.0f});
            o.AddComponent<ConveyorZone>()->_toysType = kind;
            o.SetActive(true);
        }
        for (int i = 0; i < shelfCount; ++i) {
            // Ten shelves to a row, 4.5 apart from x = -20 to x = 20.5, with the second row at z =
            // 8. Shelf 13 is in column 3 of that row, at x = -6.5. The layout holds 20 shelves:
            // number 20 would land on the place of number 10.
            const glm::vec3 at{-20.0f + 4.5f * static_cast<float>(i % 10), 0.0f, i < 10 ? 0.0f : 8.0f};
            shelves.push_back(AddShelf(kKinds[i % 4], at, stock));
        }
        AddDesk({-8.0f, 0.0f, 20.0f});
        AddDesk({8.0f, 0.0f, 20.0f});
        AddGiftCounter({20.0f, 0.0f, 20.0f});

        GameObject& h = scene.CreateObject("Customers");
        h.SetActive(false);
        handler = h.AddComponent<CustomersHandler>();
        handler->_customerPref = BuildCustomerTemplate(moneyTemplate);
        handler->_zonesHandler = zones;
        // Four entrances along one side, at z = -26, while the desks and the gift counter stand at
        // z = 20. Shoppers have to pass the shelf rows to pay.
        for (float x : {-24.0f, -8.0f, 8.0f, 24.0f}) {
            GameObject& e = scene.CreateObject("Entrance");
            e.transform().SetPosition({x, 0.0f, -26.0f});
            handler->_spawnPoints.emplace_back(&e.transform());
        }
        // Activated once the template, the zones and the entrances are all assigned.
        h.SetActive(true);
    }

    ContainerZone* AddShelf(PortableType kind, glm::vec3 at, int stock) {
        ContainerZone* zone = test::AddShelf(
            scene, {.kind = kind, .at = at, .capacity = 12, .bodySize = {2.5f, 1.0f, 1.0f}, .bodyCentre = {0.0f, 0.0f, 0.0f}});
        Restock(*zone, stock);
        return zone;
    }

    // Creates toys of the shelf's own kind until the count reaches upTo; with 0, or a shelf
    // already that full, it creates none. The loop watches Count and not the result of TryAdd, so
    // upTo must stay within the shelf's capacity of 12, and TryAdd must raise the count at once.
    void Restock(ContainerZone& shelf, int upTo) {
        Container* c = shelf.ZoneContainer();
        while (c->Count() < upTo) {
            auto* toy = scene.CreateObject("Toy").AddComponent<Toy>();
            toy->_toyType = shelf._portableType;
            toy->_price = 15;
            c->TryAdd(toy, TransferType::MoveTo);
        }
    }

    void AddDesk(glm::vec3 at) {
        test::AddDesk(scene, {.at = at, .trayCapacity = 40, .transferSpeed = 0.3f, .withTrigger = false});
    }

    void AddGiftCounter(glm::vec3 at) {
        GameObject& box = scene.CreateObject("GiftBox", &scene.PrefabRoot());
        auto* boxTemplate = box.AddComponent<GiftBox>();
        boxTemplate->_giftBoxAnimator = box.AddComponent<Animator>();
        test::AddGiftCounter(scene, {.at = at, .boxTemplate = boxTemplate, .withTrigger = false, .withShow = false});
    }

    // Puts together the customer that the handler is given as its template. The basket, bubble,
    // clothes and pay ring are children of the customer object, so they belong to the same tree as
    // the components that refer to them. The emoji is a separate template below the prefab root,
    // and the money template is shared with the pool.
    Customer* BuildCustomerTemplate(Money* moneyTemplate) {
        GameObject& emoji = scene.CreateObject("Emoji", &scene.PrefabRoot());
        auto* emojiTemplate = emoji.AddComponent<ParticleSystem>();
        GameObject& o = scene.CreateObject("Customer", &scene.PrefabRoot());
        auto* inventory = o.AddComponent<Container>();
        // One toy at a time fits in a customer's inventory.
        inventory->_maxItems = 1;
        inventory->_transferSpeed = 0.3f;
        GameObject& place = scene.CreateObject("Basket", &o.transform());
        inventory->_places = {&place.transform()};
        auto* agent = o.AddComponent<NavMeshAgent>();
        agent->_speed = 3.5f;
        agent->_stoppingDistance = 0.2f;
        auto* states = o.AddComponent<AnimatorStates>();
        states->_animator = o.AddComponent<Animator>();
        states->_navMeshAgent = agent;
        GameObject& bubbleObject = scene.CreateObject("Bubble", &o.transform());
        auto* bubble = bubbleObject.AddComponent<CustomerIndicators>();
        GameObject& holder = scene.CreateObject("Holder", &bubbleObject.transform());
        bubble->_indicatorsHolder = holder.AddComponent<Image>();
        bubble->_currentItemInShopList = scene.CreateObject("Item", &holder.transform()).AddComponent<Image>();
        bubble->_currentItemsText = scene.CreateObject("Count", &holder.transform()).AddComponent<Text>();
        bubble->_cashOut = scene.CreateObject("Cash", &holder.transform()).AddComponent<Image>();
        bubble->_giftZone = scene.CreateObject("Gift", &holder.transform()).AddComponent<Image>();
        bubble->_emoji = {emojiTemplate};
        auto* clothes = o.AddComponent<ClothesChooser>();
        // Three models for each of the three lists, so nine child objects per customer.
        for (auto* list : {&clothes->_shirts, &clothes->_pants, &clothes->_shoes})
            for (int i = 0; i < 3; ++i) list->emplace_back(&scene.CreateObject("Model", &o.transform()));
        auto* customer = o.AddComponent<Customer>();
        customer->_navMeshAgent = agent;
        customer->_animatorStates = states;
        // Far longer than any run, so waiting customers don't reach the limit and the population
        // stays put.
        customer->_maxWaitingTime = 1e9f;
        customer->_moneyPrefab = moneyTemplate;
        customer->_timeToPay = 1.5f;
        customer->_customerIndicators = bubble;
        customer->_clothesChooser = clothes;
        customer->_filledPayImage = scene.CreateObject("PayRing", &o.transform()).AddComponent<Image>();
        // The inventory is set through the field list instead of by member access. Fields fills
        // the sink with name and address pairs, and the slot with the matching name is cast back
        // to its type. The cast is unchecked, so the field must remain a Ref<Container>; if its
        // name changes, no slot matches and the inventory stays unset without an error.
        CollectSink fields;
        customer->Fields(fields);
        for (const FieldSlot& slot : fields.slots)
            if (std::string_view(slot.name) == "CustomerInventory") *static_cast<Ref<Container>*>(slot.value) = inventory;
        return customer;
    }

    void TopUp(int customers) {
        // The condition does the work: it stops at the target population, or earlier if
        // SpawnCustomer returns false, which keeps a refused spawn from looping for ever. The
        // count is tested first, so a full shop spawns nobody.
        while (handler->CustomerCount() < customers && handler->SpawnCustomer(false, 0)) {
        }
    }
    // Steps whole frames until the time is used up, so 8 seconds are about 480 frames.
    void Run(float seconds) {
        for (float t = 0.0f; t < seconds; t += kFrame) scene.Step(kFrame);
    }
};

// Empty shelves: every customer walks to a shelf of its wish and waits there for good. A few
// seconds in, most stand at their shelf; some are still on the way.
void BM_CustomersWaitingAtShelvesFrame(benchmark::State& state) {
    const int customers = static_cast<int>(state.range(0));
    // A stock of 0 means Restock creates no toys, and the shelves stay empty.
    CustomerShop shop(20, 0);
    shop.TopUp(customers);
    shop.Run(8.0f);
    const long before = AllocationCount();
    for (auto _ : state) shop.scene.Step(kFrame);
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
    // Reports the customers really present, which would show a population that fell short of the
    // argument.
    state.counters["customers"] = shop.handler->CustomerCount();
}
BENCHMARK(BM_CustomersWaitingAtShelvesFrame)->Arg(100)->Unit(benchmark::kMicrosecond);

// The sales loop: shoppers take toys, queue for wrapping, pay in stacks and walk out; each frame
// the shop is topped up to the population and emptied shelves are refilled (spawning and toys
// allocate: that is the exception the frame pays for).
void BM_CustomersSalesLoopFrame(benchmark::State& state) {
    const int customers = static_cast<int>(state.range(0));
    // Twenty shelves of 12 start the loop with 240 toys.
    CustomerShop shop(20, 12);
    shop.TopUp(customers);
    shop.Run(5.0f);
    long spawned = 0;
    for (auto _ : state) {
        const int before = shop.handler->CustomerCount();
        shop.TopUp(customers);
        // Adds the shortfall found at the start of the frame: with 97 customers left of 100, it
        // adds 3.
        spawned += customers - before;
        // A shelf is refilled only when its last toy is gone, and then with 12 at once. Refilling
        // and topping up are inside the timed loop, so their cost comes in bursts that the average
        // spreads over the frames.
        for (ContainerZone* shelf : shop.shelves)
            if (shelf->GetCount() == 0) shop.Restock(*shelf, 12);
        shop.scene.Step(kFrame);
    }
    state.counters["spawns_per_frame"] = static_cast<double>(spawned) / static_cast<double>(state.iterations());
    state.counters["customers"] = shop.handler->CustomerCount();
}
BENCHMARK(BM_CustomersSalesLoopFrame)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ts::bench
