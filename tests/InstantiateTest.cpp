// Deep copies: references inside the copied tree point to the copies, those out of it stay.
#include <gtest/gtest.h>

#include "TestComponents.h"

namespace ts::test {
namespace {

TEST(Instantiate, RemapsInsideReferencesAndKeepsOutsideOnes) {
    Scene scene;
    GameObject& outside = scene.CreateObject("outside");
    GameObject& prefab = scene.CreateObject("Box", &scene.PrefabRoot());
    GameObject& slot = scene.CreateObject("slot", &prefab.transform());
    slot.transform().SetLocalPosition({0, 1, 0});
    auto* h = prefab.AddComponent<Holder>();
    auto* inner = slot.AddComponent<Holder>();
    h->_maxItems = 7;
    h->_other = inner;                       // inside
    h->_place = &slot.transform();           // inside
    h->_target = &outside;                   // outside
    h->_places = {&slot.transform(), &outside.transform()};
    h->_levels = {{10, 1.5f}};
    EXPECT_FALSE(h->isAwake());  // prefabs never wake

    Holder* copy = scene.Instantiate(*h);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, h);
    EXPECT_EQ(copy->gameObject().name, "Box(Clone)");
    EXPECT_TRUE(copy->isAwake());
    EXPECT_EQ(copy->_maxItems, 7);
    ASSERT_EQ(copy->transform().childCount(), 1u);
    GameObject& copiedSlot = copy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(copiedSlot.name, "slot");
    EXPECT_EQ(copy->_other.Get(), copiedSlot.GetComponent<Holder>());
    EXPECT_EQ(copy->_place.Get(), &copiedSlot.transform());
    EXPECT_EQ(copy->_target.Get(), &outside);
    ASSERT_EQ(copy->_places.size(), 2u);
    EXPECT_EQ(copy->_places[0].Get(), &copiedSlot.transform());
    EXPECT_EQ(copy->_places[1].Get(), &outside.transform());
    ASSERT_EQ(copy->_levels.size(), 1u);
    EXPECT_EQ(copy->_levels[0].cost, 10);
    // The original is untouched.
    EXPECT_EQ(h->_other.Get(), inner);
}

TEST(Instantiate, CopyOfLiveObjectGetsPoseAndParent) {
    Scene scene;
    GameObject& live = scene.CreateObject("Live");
    live.transform().SetLocalPosition({1, 2, 3});
    GameObject& parent = scene.CreateObject("Parent");
    parent.transform().SetPosition({10, 0, 0});
    GameObject& a = scene.Instantiate(live, &parent.transform());
    EXPECT_EQ(a.transform().parent(), &parent.transform());
    EXPECT_NEAR(a.transform().position().x, 11, 1e-5);  // keeps the local pose under the parent
    GameObject& b = scene.Instantiate(live, {5, 0, 5}, glm::quat(1, 0, 0, 0));
    EXPECT_NEAR(glm::length(b.transform().position() - glm::vec3(5, 0, 5)), 0, 1e-5);
}

TEST(Instantiate, InactiveOriginalGivesInactiveCopy) {
    Scene scene;
    GameObject& o = scene.CreateObject("o");
    auto* h = o.AddComponent<Holder>();
    o.SetActive(false);
    Holder* copy = scene.Instantiate(*h);
    EXPECT_FALSE(copy->gameObject().activeSelf());
    EXPECT_FALSE(copy->isAwake());
}

}  // namespace
}  // namespace ts::test
