// The overhead bubble's label, icons and emoji, the bubble of a live customer, and the outfit.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CustomersRig.h"

namespace ts::test {
namespace {

// Puts one customer with its bubble and inventory into a fresh shop, so that the indicator tests
// can call the bubble directly and read back its label, icons and emojis. The pointers are not
// owned: they refer to objects in the shop's scene and are valid only as long as this struct. The
// live-customer test instead lets the shop spawn and run a customer, so that its shopping drives
// the bubble. The outfit tests need no bubble and work on the clothes component alone.
struct Bubble {
    CustomerShop shop;
    Customer* customer = nullptr;
    CustomerIndicators* bubble = nullptr;
    Container* inventory = nullptr;
    Bubble() {
        customer = shop.scene.Instantiate(*shop.customerTemplate);
        customer->gameObject().SetActive(true);
        bubble = customer->GetComponentInChildren<CustomerIndicators>();
        inventory = customer->CustomerInventory();
        // Room for more toys than any label case hands over, so that TryAdd is not limited by
        // space.
        inventory->SetMaxItems(5);
    }
    std::string Label() const { return bubble->_currentItemsText->text; }
    bool Shown(const Component* part) const { return part->gameObject().activeSelf(); }
    int Emojis() const {
        int n = 0;
        // Emojis are recognised by their particle system among the bubble's direct children;
        // anything nested deeper would not be counted.
        for (Transform* child : bubble->transform().children()) n += child->gameObject().GetComponent<ParticleSystem>() ? 1 : 0;
        return n;
    }
};

TEST(CustomerIndicators, LabelCountsTheWishedKindHeldOverWanted) {
    struct Case {
        const char* what;
        std::vector<PortableType> held;
        // In each case the first entry here is the kind expected on the icon. The number after the
        // slash comes from the full list, so it does not shrink as toys are taken.
        std::vector<PortableType> left;
        std::vector<PortableType> full;
        const char* label;
        const char* sprite;
    };
    const std::vector<PortableType> twoRedOneBlue = {Red, Red, Blue};
    // In the second case red comes first in what is left, one red is held and the full list has
    // two, giving "1/2". In the third, blue is next and the two reds held do not count, giving
    // "0/1".
    const Case cases[] = {
        {"two red and one blue, nothing taken", {}, twoRedOneBlue, twoRedOneBlue, "0/2", "RedToy"},
        {"after the first red", {Red}, {Red, Blue}, twoRedOneBlue, "1/2", "RedToy"},
        {"both reds taken, now the blue", {Red, Red}, {Blue}, twoRedOneBlue, "0/1", "BlueToy"},
        {"three greens, one taken", {Green}, {Green, Green}, {Green, Green, Green}, "1/3", "GreenToy"},
        {"toys of another kind do not count", {Red, Red}, {Green}, {Red, Red, Green}, "0/1", "GreenToy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new shop for each case, so toys held in one cannot raise the count in the next.
        Bubble b;
        for (PortableType kind : c.held) b.inventory->TryAdd(b.shop.MakeToy(kind, 1), TransferType::MoveTo);
        b.bubble->ShowShopping(*b.inventory, c.left, c.full);
        EXPECT_EQ(b.Label(), c.label);
        EXPECT_EQ(b.bubble->_currentItemInShopList->sprite, c.sprite);
    }
}

TEST(CustomerIndicators, EachStageShowsItsOwnIcons) {
    struct Case {
        const char* what;
        std::function<void(CustomerIndicators&)> show;
        bool item, label, cash, gift;
    };
    // The last case shows two stages in a row, since showing cash must also switch off the gift
    // icon left by the stage before.
    const Case cases[] = {
        {"cash", [](CustomerIndicators& b) { b.ShowCashOut(); }, false, false, true, false},
        {"gift", [](CustomerIndicators& b) { b.ShowGift(); }, false, false, false, true},
        {"gift, then cash", [](CustomerIndicators& b) { b.ShowGift(), b.ShowCashOut(); }, false, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bubble b;
        c.show(*b.bubble);
        EXPECT_EQ(b.Shown(b.bubble->_currentItemInShopList.Get()), c.item);
        EXPECT_EQ(b.Shown(b.bubble->_currentItemsText.Get()), c.label);
        EXPECT_EQ(b.Shown(b.bubble->_cashOut.Get()), c.cash);
        EXPECT_EQ(b.Shown(b.bubble->_giftZone.Get()), c.gift);
        EXPECT_TRUE(b.Shown(b.bubble->_indicatorsHolder.Get()));
    }
}

TEST(CustomerIndicators, HidingUnhappyLeavesOneEmojiAtTheCashIcon) {
    for (bool success : {true, false}) {
        SCOPED_TRACE(success ? "happy" : "unhappy");
        Bubble b;
        b.bubble->Hide(success);
        EXPECT_FALSE(b.Shown(b.bubble->_indicatorsHolder.Get()));
        ASSERT_EQ(b.Emojis(), success ? 0 : 1);
        if (success) continue;
        for (Transform* child : b.bubble->transform().children())
            if (auto* emoji = child->gameObject().GetComponent<ParticleSystem>()) {
                // The icons' holder is off by now, so the emoji can be active only if it hangs
                // outside that holder.
                EXPECT_TRUE(emoji->gameObject().activeInHierarchy());
                EXPECT_TRUE(emoji->isPlaying());
                EXPECT_LT(glm::distance(emoji->transform().position(), b.bubble->_cashOut->transform().position()), 1e-4f);
            }
    }
}

TEST(CustomerIndicators, EmojisAreDrawnFromTheWholeList) {
    Bubble b;
    std::set<std::string> names;
    // With two equally likely emojis, thirty draws would miss one of them about twice in a
    // thousand million runs. The set removes repeats, leaving just the distinct names.
    for (int i = 0; i < 30; ++i) {
        b.bubble->Hide(false);
        for (Transform* child : b.bubble->transform().children())
            if (child->gameObject().GetComponent<ParticleSystem>()) names.insert(child->gameObject().name);
    }
    EXPECT_EQ(names, (std::set<std::string>{"Angry(Clone)", "Sad(Clone)"}));
    // An empty list hides the bubble and adds nothing.
    Bubble empty;
    empty.bubble->_emoji.clear();
    empty.bubble->Hide(false);
    EXPECT_EQ(empty.Emojis(), 0);
}

TEST(CustomerIndicators, ALiveCustomersBubbleFollowsItsShopping) {
    CustomerShop shop;
    shop.AddConveyor(Red);
    shop.AddShelf(Red, {0, 0, 4}, 4, 1);
    shop.AddDesk({0, 0, 10}, false);
    Ref<Customer> c = shop.handler->SpawnCustomer(true, 1);
    auto* bubble = c->GetComponentInChildren<CustomerIndicators>();
    EXPECT_EQ(bubble->_currentItemsText->text, "0/1");
    EXPECT_EQ(bubble->_currentItemInShopList->sprite, "RedToy");
    // The customer shops on its own within a limit of ten simulated seconds; the assertion stops
    // the test if it never reaches the desk, as the icon checks would then mean nothing.
    ASSERT_TRUE(shop.RunUntil([&] { return c->CurrentState() == Customer::State::CashDesk; }, 10.0f));
    EXPECT_TRUE(bubble->_cashOut->gameObject().activeSelf());
    EXPECT_FALSE(bubble->_currentItemInShopList->gameObject().activeSelf());
    EXPECT_FALSE(bubble->_currentItemsText->gameObject().activeSelf());
}

TEST(ClothesChooser, WearsExactlyOneOfEachAndEveryModelInTurn) {
    CustomerShop shop;
    Customer* c = shop.scene.Instantiate(*shop.customerTemplate);
    c->gameObject().SetActive(true);
    auto* clothes = c->GetComponent<ClothesChooser>();
    // Starting with several pants on shows that dressing switches off the others as well as
    // switching one on.
    for (auto& model : clothes->_pants) model->SetActive(true);  // as a template might leave them
    std::set<GameObject*> worn;
    // Forty outfits give each of the nine models ample chances; with an even random pick, the odds
    // of missing one are below one in a million.
    for (int i = 0; i < 40; ++i) {
        clothes->Dress();
        for (auto* list : {&clothes->_shirts, &clothes->_pants, &clothes->_shoes}) {
            int active = 0;
            for (auto& model : *list)
                if (model->activeSelf()) ++active, worn.insert(model.Get());
            EXPECT_EQ(active, 1);
        }
    }
    EXPECT_EQ(worn.size(), 9u) << "each of the three models of each kind gets worn";
}

TEST(ClothesChooser, AnEmptyListOrAMissingModelLeavesThatPartOff) {
    CustomerShop shop;
    GameObject& o = shop.scene.CreateObject("Dummy");
    auto* clothes = o.AddComponent<ClothesChooser>();
    GameObject& shirt = shop.scene.CreateObject("Shirt", &o.transform());
    clothes->_shirts = {&shirt, nullptr};
    // Repeated so that the empty entry has several chances to be picked. Whether the shirt is on
    // afterwards depends on the pick, so it is checked only below, where it is the sole choice.
    for (int i = 0; i < 10; ++i) clothes->Dress();  // no pants, no shoes, one missing shirt: no crash
    clothes->_shirts = {&shirt};
    clothes->Dress();
    EXPECT_TRUE(shirt.activeSelf());
}

}  // namespace
}  // namespace ts::test
