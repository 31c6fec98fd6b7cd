// ConveyorsRunningAtStart: on the first frame it owns the listed parts and starts every bought
// conveyor with the head its terminal would open on, as a restored save does; the busy scaled
// shops carry one, so every copy's lines produce and their carriers stock the shelves.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../autopilot/ShopRun.h"
#include "constructor/ToyPart.h"
#include "constructor/ToyPartButton.h"
#include "constructor/ToyTemplate.h"
#include "progression/ConveyorsRunningAtStart.h"
#include "shopfloor/ContainerZone.h"
#include "shopfloor/ConveyorZone.h"
#include "world/Toy.h"

namespace ts::test {
namespace {

std::vector<ConveyorZone*> ActiveConveyors(Scene& scene) {
    std::vector<ConveyorZone*> out;
    for (ConveyorZone* c : scene.FindObjectsOfType<ConveyorZone>())
        if (c->gameObject().activeInHierarchy()) out.push_back(c);
    return out;
}

ToyPartButton* Button(Scene& scene, const std::string& id) {
    GameObject* o = scene.FindObjectByStableId(id);
    return o ? o->GetComponent<ToyPartButton>() : nullptr;
}

struct OwnedCase {
    const char* name;
    std::vector<std::string> owned;  // button ids listed in _ownedParts
    bool blueProduces;
    const char* producedHead;  // whose price the blue line's toys carry, when it produces
    bool warns;
};

class ConveyorsAtStart : public ::testing::TestWithParam<OwnedCase> {};

// The game's own shop opens with the blue line only (the others are still to be bought).
TEST_P(ConveyorsAtStart, StartsTheBoughtLinesWithTheHeadTheirTerminalOpensOn) {
    const OwnedCase& c = GetParam();
    ShopRun run(7, false);
    auto* starter = run.scene.CreateObject("Starter").AddComponent<ConveyorsRunningAtStart>();
    for (const std::string& id : c.owned) {
        ToyPartButton* b = Button(run.scene, id);
        ASSERT_NE(b, nullptr) << id;
        starter->_ownedParts.emplace_back(b);
    }
    run.Frame();
    // Owned as a save's unlocked parts are: no purchase reported, nothing to pay.
    for (const std::string& id : c.owned) EXPECT_FALSE(Button(run.scene, id)->_isPaid) << id;
    const std::vector<ConveyorZone*> lines = ActiveConveyors(run.scene);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(starter->StartedConveyors(), c.blueProduces ? 1 : 0);
    // The preview is left with nothing shown, for the first terminal to set it up.
    const ToyTemplate* preview = run.scene.FindObjectOfType<ToyTemplate>(true);
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->_currentType, PortableType::Money);
    run.Seconds(5.0);
    ConveyorZone& blue = *lines[0];
    if (!c.blueProduces) {
        EXPECT_TRUE(blue.ToysOnLine().empty());
    } else {
        ASSERT_FALSE(blue.ToysOnLine().empty());
        for (const Ref<Toy>& toy : blue.ToysOnLine()) {
            ASSERT_TRUE(toy);
            EXPECT_EQ(toy->GetPrice(), Button(run.scene, c.producedHead)->_priceForSale);
            EXPECT_EQ(toy->GetPortableType(), PortableType::BlueToy);
        }
    }
    EXPECT_EQ(!run.warnings.empty(), c.warns) << (run.warnings.empty() ? std::string() : run.warnings.front());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConveyorsAtStart,
    ::testing::Values(
        OwnedCase{"TheFreeHeadsOwnedStartTheBlueLineWithTheFreeHead",
                  {"btn-Head-HuggyWuggy-BlueToy", "btn-Head-HuggyWuggy-RedToy"}, true, "btn-Head-HuggyWuggy-BlueToy", false},
        // The screen's last owned head wins, as when a restored colour's terminal opens.
        OwnedCase{"TwoOwnedHeadsStartItWithTheLaterOnTheScreen",
                  {"btn-Head-Sonic-BlueToy", "btn-Head-HuggyWuggy-BlueToy"}, true, "btn-Head-Sonic-BlueToy", false},
        OwnedCase{"NoOwnedHeadLeavesTheLineForThePlayerAndSaysSo", {}, false, "", true}),
    [](const ::testing::TestParamInfo<OwnedCase>& info) { return std::string(info.param.name); });

#ifdef TOYSHOP_SCALED_SHOPS_DIR
TEST(BusyScaledShop, EveryCopysLinesProduceFromTheFirstFrameAndItsCarriersStockItsShelves) {
    ShopRun run(7, false, ShopRun::kStep, std::string(TOYSHOP_SCALED_SHOPS_DIR) + "/x2-busy/scene.json");
    run.Seconds(1.0);
    const std::vector<ConveyorZone*> lines = ActiveConveyors(run.scene);
    ASSERT_FALSE(lines.empty());
    const ConveyorsRunningAtStart* starter = run.scene.FindObjectOfType<ConveyorsRunningAtStart>(true);
    ASSERT_NE(starter, nullptr);
    EXPECT_EQ(starter->StartedConveyors(), static_cast<int>(lines.size()));
    run.Seconds(90.0);
    // Without the player: only the copies' own carriers take toys to their shelves.
    const float secondCopyX = 30.0f;
    int stockedInSecondCopy = 0;
    for (ContainerZone* z : run.scene.FindObjectsOfType<ContainerZone>())
        if (z->gameObject().activeInHierarchy() && z->IsAbleToCustomers() && z->_portableType != PortableType::Money &&
            z->transform().position().x > secondCopyX && z->GetCount() > 0)
            ++stockedInSecondCopy;
    EXPECT_GE(stockedInSecondCopy, 3);
    for (ConveyorZone* c : lines) EXPECT_FALSE(c->ToysOnLine().empty()) << c->gameObject().Path();
    EXPECT_TRUE(run.warnings.empty()) << run.warnings.front();
}

TEST(BusyScaledShop, EveryLineOwnsItsDesignAndTheDesignsOfAColourCarryTheSameParts) {
    ShopRun run(7, false, ShopRun::kStep, std::string(TOYSHOP_SCALED_SHOPS_DIR) + "/x2-busy/scene.json");
    run.Frame();
    const ConveyorsRunningAtStart* starter = run.scene.FindObjectOfType<ConveyorsRunningAtStart>(true);
    ASSERT_NE(starter, nullptr);
    // The designs: switched-off toys standing alone, one for each line started.
    std::vector<Toy*> designs;
    for (Toy* toy : run.scene.FindObjectsOfType<Toy>(true))
        if (!toy->gameObject().activeSelf() && !toy->transform().parent()) designs.push_back(toy);
    ASSERT_EQ(static_cast<int>(designs.size()), starter->StartedConveyors());
    ASSERT_GE(designs.size(), 2u);
    auto partsOf = [](Toy& toy) {
        std::vector<std::string> out;
        std::vector<ToyPart*> parts;
        toy.gameObject().GetComponentsInChildren<ToyPart>(parts, true);
        for (ToyPart* p : parts) out.push_back(p->transform().parent()->gameObject().name + "/" + p->gameObject().name);
        std::sort(out.begin(), out.end());
        return out;
    };
    int sharedColour = 0;
    for (size_t i = 0; i < designs.size(); ++i) {
        Toy& design = *designs[i];
        ASSERT_TRUE(design._head && design._body && design._legs) << i;
        // Its holders are its own, not another design's.
        EXPECT_EQ(design._head->transform().parent(), &design.transform()) << i;
        EXPECT_FALSE(partsOf(design).empty()) << i;
        for (size_t j = 0; j < i; ++j) {
            Toy& other = *designs[j];
            EXPECT_NE(design._head.Get(), other._head.Get()) << i << " and " << j;
            if (other.GetPortableType() != design.GetPortableType()) continue;
            ++sharedColour;
            EXPECT_EQ(design.gameObject().name, other.gameObject().name) << i << " and " << j;
            EXPECT_EQ(design.GetPrice(), other.GetPrice()) << i << " and " << j;
            EXPECT_EQ(design.transform().localScale(), other.transform().localScale()) << i << " and " << j;
            EXPECT_EQ(partsOf(design), partsOf(other)) << i << " and " << j;
        }
    }
    // The shop has more than one line of some colour, or the comparison proved nothing.
    EXPECT_GT(sharedColour, 0);
}
#endif

}  // namespace
}  // namespace ts::test
