/*
 * Builds a whole small shop inside one Scene, so that a test has only to add the furniture it
 * cares about and let time pass. The constructor makes the registry of zones, the floor, the money
 * and the templates first, and the customers handler last, because the handler's fields point at
 * the earlier pieces. The Add methods then put furniture into the same scene, the handler or
 * SpawnWithList brings in customers, and Run or RunUntil moves everything on in equal frames. The
 * pointers handed out do not own anything and must not be used after the shop is gone.
 */
#pragma once
// A small shop for the customer tests: a baked floor with shelf bodies on it, toy conveyors,
// customer shelves, cash desks, gift counters, the money pool, entrances and the customer
// template, all built in code. Frames step at kDt.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "boosters/Booster.h"
#include "boosters/Boosters.h"
#include "boosters/OfferWindow.h"
#include "customers/ClothesChooser.h"
#include "customers/Customer.h"
#include "customers/CustomerIndicators.h"
#include "customers/CustomersHandler.h"
#include "customers/GiftBoxesZone.h"
#include "platform/Fields.h"
#include "TestSupport.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/media/Animator.h"
#include "platform/media/ParticleSystem.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/physics/Collider.h"
#include "platform/physics/StarterAssetsInputs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shopfloor/CashMachineMarker.h"
#include "shopfloor/ContainerZone.h"
#include "shopfloor/ConveyorZone.h"
#include "world/AnimatorStates.h"
#include "world/CollidersTrigger.h"
#include "world/Container.h"
#include "world/GiftBox.h"
#include "world/Money.h"
#include "world/ObjectPool.h"
#include "world/Player.h"
#include "world/PoolStorage.h"
#include "world/Toy.h"
#include "world/ZonesHandler.h"

namespace ts::test {

constexpr auto Red = PortableType::RedToy;
constexpr auto Blue = PortableType::BlueToy;
constexpr auto Green = PortableType::GreenToy;
constexpr auto MoneyKind = PortableType::Money;

// Captures log lines for the duration of a test.
using CustomersLog = LogCapture;

class CustomerShop {
public:
    // Twenty frames make a second. An event can be seen up to a frame late, so timing checks need
    // at least this much slack.
    static constexpr float kDt = 0.05f;
    static constexpr int kMoneyValue = 10;

    CustomerShop() {
        // The generator is shared by the whole process. Seeding it for each shop makes the draws
        // repeat, whatever tests ran earlier.
        Random::Global().Seed(11);
        zones = scene.CreateObject("Zones").AddComponent<ZonesHandler>();
        GameObject& floor = scene.CreateObject("Floor");
        // Everything placed by this class stays within 19 units of the origin on x and z, inside
        // half of the 44 given here. Move the two together, or agents may have no floor to walk
        // on.
        floor.AddComponent<NavMeshSurface>()->_size = {44.0f, 2.0f, 44.0f};

        GameObject& money = scene.CreateObject("MoneyStack", &scene.PrefabRoot());
        moneyTemplate = money.AddComponent<Money>();
        moneyTemplate->_cost = kMoneyValue;
        GameObject& pool = scene.CreateObject("Pool");
        // The object is switched off while its component is added and filled in, so code that runs
        // on activation finds the field set. The handler, conveyor, player and boosters below
        // follow the same order.
        pool.SetActive(false);
        pool.AddComponent<PoolStorage>()->_moneyPrefab = moneyTemplate;
        pool.SetActive(true);

        BuildGiftBoxTemplate();
        // Has to come after the money template is made, because it copies that pointer into the
        // customer template.
        BuildCustomerTemplate();

        GameObject& h = scene.CreateObject("Customers");
        h.SetActive(false);
        handler = h.AddComponent<CustomersHandler>();
        handler->_customerPref = customerTemplate;
        // Equal bounds take the chance out of the delay: it comes to 1 whatever is drawn between
        // them.
        handler->_spawnDelayMin = 1.0f;
        handler->_spawnDelayMax = 1.0f;
        handler->_currentMaxCustomers = 10;
        for (float x : {-12.0f, 0.0f, 12.0f}) {
            GameObject& e = scene.CreateObject("Entrance");
            e.transform().SetPosition({x, 0.0f, -18.0f});
            // The same transforms go to the test and to the handler, in the same order, so a test
            // can tell which entrance a customer used.
            entrances.push_back(&e.transform());
            handler->_spawnPoints.emplace_back(&e.transform());
        }
        handler->_zonesHandler = zones;
        h.SetActive(true);
    }

    // ---- shop building ----

    ConveyorZone* AddConveyor(PortableType kind) {
        GameObject& o = scene.CreateObject("Conveyor");
        o.SetActive(false);
        o.transform().SetPosition({-18.0f, 0.0f, 18.0f});
        auto* conveyor = o.AddComponent<ConveyorZone>();
        conveyor->_toysType = kind;
        o.SetActive(true);
        return conveyor;
    }

    // The toy is created loose in the scene; the caller puts it into a container. Type and price
    // are set after the component is added, so they hold from the moment this returns.
    Toy* MakeToy(PortableType kind, int price) {
        auto* toy = scene.CreateObject("Toy").AddComponent<Toy>();
        toy->_toyType = kind;
        toy->_price = price;
        return toy;
    }

    // A customer shelf (TestSupport.h's) with `stock` toys of `price` on it.
    ContainerZone* AddShelf(PortableType kind, glm::vec3 at, int capacity = 4, int stock = 0, int price = 10,
                            bool forCustomers = true) {
        // The test:: prefix is needed: inside the class the plain name finds this member first and
        // hides the free function. AddDesk and AddGiftCounter do the same.
        ContainerZone* zone = test::AddShelf(scene, {.kind = kind, .at = at, .capacity = capacity, .forCustomers = forCustomers});
        // Nothing here checks that a toy found room, so a test should keep stock at or below
        // capacity.
        for (int i = 0; i < stock; ++i) zone->ZoneContainer()->TryAdd(MakeToy(kind, price), TransferType::MoveTo);
        return zone;
    }

    Desk AddDesk(glm::vec3 at, bool staffed = true) { return test::AddDesk(scene, {.at = at, .staffed = staffed}); }

    // Every counter is given the one box template made in the constructor. A test that wants a
    // counter without it clears the counter's own field afterwards.
    GiftBoxesZone* AddGiftCounter(glm::vec3 at, bool staffed = true) {
        return test::AddGiftCounter(scene, {.at = at, .boxTemplate = giftBoxTemplate, .staffed = staffed});
    }

    // The character, standing far off until a test walks it onto a zone's trigger.
    Player* AddPlayer() {
        // Each call overwrites player and playerBody, so after a second call the fields refer to
        // the newest character.
        GameObject& p = scene.CreateObject("Player");
        p.SetActive(false);
        auto* inputs = p.AddComponent<StarterAssetsInputs>();
        auto* stack = p.AddComponent<Container>();
        stack->_isPlayerContainer = true;
        stack->_maxItems = 3;
        player = p.AddComponent<Player>();
        player->PlayerInventory = stack;
        player->_starterAssetsInputs = inputs;
        player->_pointerToGetMoney = &p.transform();
        playerBody = p.AddComponent<SphereCollider>();
        p.transform().SetPosition({19.0f, 0.0f, 19.0f});
        p.SetActive(true);
        return player;
    }

    // Starts the money booster the way a watched advertisement does.
    Boosters* StartMoneyBooster() {
        // The button and the offer window are children of the switched-off object, so they come
        // alive together with Boosters, after its fields have been filled.
        GameObject& o = scene.CreateObject("Boosters");
        o.SetActive(false);
        GameObject& button = scene.CreateObject("MoneyBooster", &o.transform());
        auto* booster = button.AddComponent<Booster>();
        booster->_boosterType = BoosterType::MoneyBooster;
        GameObject& window = scene.CreateObject("Offer", &o.transform());
        auto* offer = window.AddComponent<OfferWindow>();
        auto* boosters = o.AddComponent<Boosters>();
        boosters->_uiBoosters = {booster};
        boosters->_offerWindow = offer;
        o.SetActive(true);
        // Has to be registered before the offer is accepted, so that the request finds a listener.
        // It calls onRewarded at once, which means the reward is granted within the request and no
        // frames need to pass.
        boosters->AddRewardedAdRequestListener(
            [](int, const std::string&, const std::function<void()>& onRewarded) { onRewarded(); });
        boosters->ShowOffer(*booster);
        offer->OnGetPressed();
        return boosters;
    }

    // ---- running ----

    void Run(float seconds) {
        // The small slack absorbs rounding in the repeated additions. Without it, ten additions of
        // 0.05 could end just under 0.5 and Run(0.5f) would take an eleventh frame. A time that is
        // not a whole number of frames is rounded up: 0.12 gives three frames.
        for (float t = 0.0f; t < seconds - 1e-4f; t += kDt) scene.Step(kDt);
    }
    // Steps until `done` holds; false when it still does not after `seconds`.
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        // The condition is tested before each step, so one that already holds costs no frame.
        for (float t = 0.0f; t < seconds; t += kDt) {
            if (done()) return true;
            scene.Step(kDt);
        }
        // The loop ends straight after a step, so this last look is what catches a condition met
        // by the final frame. With zero seconds it is the only look.
        return done();
    }
    float Now() const { return static_cast<float>(scene.clock().unscaledTime); }

    // Spawns ordinary customers until one draws `list`; the others are sent away at once.
    Customer* SpawnWithList(const std::vector<PortableType>& list) {
        // Draws and rejects until the list fits, up to 500 times. The whole vector is compared, so
        // order and repeats count: a customer wanting red then blue does not match blue then red.
        // Null means that the handler gave no customer or that no draw matched, so callers should
        // check it.
        for (int attempt = 0; attempt < 500; ++attempt) {
            Customer* c = handler->SpawnCustomer(false, 0);
            if (!c) return nullptr;
            if (c->FullShopList() == list) {
                // Clears out the rejected customers before the test sees the scene; otherwise
                // those marked as destroyed could still be found in it.
                scene.FlushDestroyed();
                return c;
            }
            // A rejected customer must leave before the next draw, since the handler is set to a
            // maximum of 10 and there may be hundreds of attempts.
            handler->RemoveCustomer(c);
        }
        return nullptr;
    }

    // An object can be marked as destroyed while the reference to it still answers, so both states
    // count as gone. The null test has to come first, because the second half dereferences the
    // reference.
    static bool Gone(const Ref<Customer>& c) { return !c || c->gameObject().isDestroyed(); }

    // Declared first, so it is built before the other members and destroyed after them.
    Scene scene;
    ZonesHandler* zones = nullptr;
    CustomersHandler* handler = nullptr;
    Money* moneyTemplate = nullptr;
    Customer* customerTemplate = nullptr;
    GiftBox* giftBoxTemplate = nullptr;
    // Angry is at index 0 and Sad at index 1, and the bubble's _emoji list keeps that order.
    std::vector<ParticleSystem*> emojiTemplates;
    std::vector<Transform*> entrances;
    Player* player = nullptr;
    // Lets a test hand the body straight to a zone's trigger instead of walking the character
    // there.
    SphereCollider* playerBody = nullptr;

private:
    void BuildGiftBoxTemplate() {
        GameObject& box = scene.CreateObject("GiftBox", &scene.PrefabRoot());
        giftBoxTemplate = box.AddComponent<GiftBox>();
        giftBoxTemplate->_giftBoxAnimator = box.AddComponent<Animator>();
    }

    // Adds the parts first and the Customer component last, so that each reference it needs
    // already exists. Basket, bubble, models and pay ring are children of the customer object, so
    // they belong to its hierarchy when the template is instantiated.
    void BuildCustomerTemplate() {
        for (const char* name : {"Angry", "Sad"}) {
            GameObject& e = scene.CreateObject(name, &scene.PrefabRoot());
            emojiTemplates.push_back(e.AddComponent<ParticleSystem>());
        }
        GameObject& o = scene.CreateObject("Customer", &scene.PrefabRoot());
        GameObject& place = scene.CreateObject("Basket", &o.transform());
        place.transform().SetLocalPosition({0.0f, 1.0f, 0.4f});
        auto* inventory = o.AddComponent<Container>();
        // Room for a single item; a test that fills a basket by hand has to raise the limit first.
        inventory->_maxItems = 1;
        inventory->_transferSpeed = 0.0f;
        inventory->_places = {&place.transform()};
        auto* agent = o.AddComponent<NavMeshAgent>();
        agent->_speed = 8.0f;
        // Top speed is reached in 8 / 100 = 0.08 s, under two frames, so walking time is close to
        // distance over speed: 16 units take about 2 s.
        agent->_acceleration = 100.0f;
        agent->_stoppingDistance = 0.2f;
        auto* animator = o.AddComponent<Animator>();
        auto* states = o.AddComponent<AnimatorStates>();
        states->_animator = animator;
        states->_navMeshAgent = agent;

        GameObject& bubbleObject = scene.CreateObject("Bubble", &o.transform());
        bubbleObject.transform().SetLocalPosition({0.0f, 2.5f, 0.0f});
        auto* bubble = bubbleObject.AddComponent<CustomerIndicators>();
        GameObject& holder = scene.CreateObject("Holder", &bubbleObject.transform());
        bubble->_indicatorsHolder = holder.AddComponent<Image>();
        GameObject& item = scene.CreateObject("Item", &holder.transform());
        bubble->_currentItemInShopList = item.AddComponent<Image>();
        GameObject& label = scene.CreateObject("Count", &holder.transform());
        bubble->_currentItemsText = label.AddComponent<Text>();
        GameObject& cash = scene.CreateObject("Cash", &holder.transform());
        cash.transform().SetLocalPosition({0.3f, 0.2f, 0.0f});
        // The cash and gift pictures start hidden, so a test that finds one showing knows that the
        // customer's own code turned it on.
        cash.SetActive(false);
        bubble->_cashOut = cash.AddComponent<Image>();
        GameObject& gift = scene.CreateObject("Gift", &holder.transform());
        gift.SetActive(false);
        bubble->_giftZone = gift.AddComponent<Image>();
        for (ParticleSystem* e : emojiTemplates) bubble->_emoji.emplace_back(e);

        auto* clothes = o.AddComponent<ClothesChooser>();
        // Three models for each of the three lists, nine objects in all. They share a name, so
        // tell them apart by their place in the list.
        for (auto* list : {&clothes->_shirts, &clothes->_pants, &clothes->_shoes})
            for (int i = 0; i < 3; ++i) list->emplace_back(&scene.CreateObject("Model", &o.transform()));

        GameObject& pay = scene.CreateObject("PayRing", &o.transform());
        auto* payImage = pay.AddComponent<Image>();

        customerTemplate = o.AddComponent<Customer>();
        customerTemplate->_navMeshAgent = agent;
        customerTemplate->_animatorStates = states;
        customerTemplate->_maxWaitingTime = 100.0f;
        customerTemplate->_moneyPrefab = moneyTemplate;
        customerTemplate->_timeToPay = 1.0f;
        customerTemplate->_customerIndicators = bubble;
        customerTemplate->_clothesChooser = clothes;
        customerTemplate->_filledPayImage = payImage;
        SetInventory(*customerTemplate, inventory);
    }

    static void SetInventory(Customer& customer, Container* inventory) {
        // The inventory is a read-only property in code; a scene sets it as a field.
        CollectSink fields;
        // Asks the customer for its field slots and writes to the one with the matching name. The
        // slot's value is untyped and the cast is unchecked, so the field must really be a
        // Ref<Container>. If the name changes, no slot matches and the inventory stays unset
        // without a message.
        customer.Fields(fields);
        for (const FieldSlot& slot : fields.slots)
            if (std::string_view(slot.name) == "CustomerInventory") *static_cast<Ref<Container>*>(slot.value) = inventory;
    }
};

}  // namespace ts::test
