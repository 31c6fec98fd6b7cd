// Deep copies: references inside the copied tree point to the copies, those out of it stay.
#include <gtest/gtest.h>

#include "TestComponents.h"

namespace ts::test {
namespace {

TEST(Instantiate, RemapsInsideReferencesAndKeepsOutsideOnes) {
    Scene scene;
    GameObject& outside = scene.CreateObject("outside");
    // Being under the prefab root keeps the original asleep, while its copy, made outside that
    // root, wakes.
    GameObject& prefab = scene.CreateObject("Box", &scene.PrefabRoot());
    GameObject& slot = scene.CreateObject("slot", &prefab.transform());
    slot.transform().SetLocalPosition({0, 1, 0});
    auto* h = prefab.AddComponent<Holder>();
    auto* inner = slot.AddComponent<Holder>();
    h->_maxItems = 7;
    h->_other = inner;                       // inside
    h->_place = &slot.transform();           // inside
    h->_target = &outside;                   // outside
    // One target inside the tree and one outside in the same list, so each element has to be
    // decided by itself, not the list as a whole.
    h->_places = {&slot.transform(), &outside.transform()};
    h->_levels = {{10, 1.5f}};
    EXPECT_FALSE(h->isAwake());  // prefabs never wake

    // Given a component, Instantiate copies its whole object with the children and returns the
    // matching component of the copy.
    Holder* copy = scene.Instantiate(*h);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, h);
    EXPECT_EQ(copy->gameObject().name, "Box(Clone)");
    EXPECT_TRUE(copy->isAwake());
    EXPECT_EQ(copy->_maxItems, 7);
    ASSERT_EQ(copy->transform().childCount(), 1u);
    GameObject& copiedSlot = copy->transform().GetChild(0)->gameObject();
    EXPECT_EQ(copiedSlot.name, "slot");
    // Must be the copy's own slot. Had the pointer been copied as it is, the clone would still
    // refer to the prefab's child.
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
    // No pose is given, so the local position (1, 2, 3) is kept and read under the new parent:
    // world x is 10 + 1 = 11.
    GameObject& a = scene.Instantiate(live, &parent.transform());
    EXPECT_EQ(a.transform().parent(), &parent.transform());
    EXPECT_NEAR(a.transform().position().x, 11, 1e-5);  // keeps the local pose under the parent
    // A pose given in the call replaces the original's own. The quaternion takes w first, so this
    // one is no rotation.
    GameObject& b = scene.Instantiate(live, {5, 0, 5}, glm::quat(1, 0, 0, 0));
    EXPECT_NEAR(glm::length(b.transform().position() - glm::vec3(5, 0, 5)), 0, 1e-5);
}

TEST(Instantiate, InactiveOriginalGivesInactiveCopy) {
    Scene scene;
    GameObject& o = scene.CreateObject("o");
    auto* h = o.AddComponent<Holder>();
    o.SetActive(false);
    Holder* copy = scene.Instantiate(*h);
    // The copy takes over the original's own active flag, and its components don't wake as long as
    // it is off.
    EXPECT_FALSE(copy->gameObject().activeSelf());
    EXPECT_FALSE(copy->isAwake());
}


// A copy that leaves some children out: the skipped subtrees are not made at all, the rest keeps
// its order, and references into what was left out read as null, as a copied-then-destroyed
// child's would.
bool IsSwitchedOffHolder(const GameObject& go) { return !go.activeSelf() && go.GetComponent<Holder>() != nullptr; }

TEST(Instantiate, SkippedChildrenAreLeftOutWithTheirSubtreesAndReferencesIntoThemReadNull) {
    Scene scene;
    GameObject& outside = scene.CreateObject("outside");
    GameObject& root = scene.CreateObject("Root", &scene.PrefabRoot());
    GameObject& shown = scene.CreateObject("shown", &root.transform());
    // Matches the filter once it has a Holder and is switched off below, so it is skipped together
    // with its child.
    GameObject& hidden = scene.CreateObject("hidden", &root.transform());
    GameObject& underHidden = scene.CreateObject("underHidden", &hidden.transform());
    GameObject& plainOff = scene.CreateObject("plainOff", &root.transform());  // off, but no Holder
    GameObject& last = scene.CreateObject("last", &root.transform());
    auto* rootHolder = root.AddComponent<Holder>();
    auto* shownHolder = shown.AddComponent<Holder>();
    auto* hiddenHolder = hidden.AddComponent<Holder>();
    // Still active itself, so the filter wouldn't pick it. It is left out only because its parent
    // is.
    underHidden.AddComponent<Holder>();
    hidden.SetActive(false);
    plainOff.SetActive(false);
    rootHolder->_other = hiddenHolder;
    rootHolder->_place = &underHidden.transform();
    rootHolder->_target = &outside;
    // The skipped child stands in the middle, to show that its entry turns null in place instead
    // of being dropped and moving the last one up.
    rootHolder->_places = {&shown.transform(), &hidden.transform(), &last.transform()};
    shownHolder->_other = hiddenHolder;

    // Counts objects ever made, not those alive. Copying all six and destroying two afterwards
    // would give the same tree but a difference of 6 instead of 4.
    const size_t madeBefore = scene.ObjectsMade();
    // The null parent puts the copy outside the prefab root. The filter is asked about the
    // originals, so a skipped child is never created.
    GameObject& copy = scene.Instantiate(root, nullptr, IsSwitchedOffHolder);
    // The root, "shown", "plainOff" and "last": nothing of the skipped subtree is made.
    EXPECT_EQ(scene.ObjectsMade() - madeBefore, 4u);
    EXPECT_EQ(copy.name, "Root(Clone)");
    ASSERT_EQ(copy.transform().childCount(), 3u);
    EXPECT_EQ(copy.transform().GetChild(0)->gameObject().name, "shown");
    EXPECT_EQ(copy.transform().GetChild(1)->gameObject().name, "plainOff");
    EXPECT_EQ(copy.transform().GetChild(2)->gameObject().name, "last");
    auto* copied = copy.GetComponent<Holder>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->_other.Get(), nullptr);
    EXPECT_EQ(copied->_place.Get(), nullptr);
    EXPECT_EQ(copied->_target.Get(), &outside);
    ASSERT_EQ(copied->_places.size(), 3u);
    EXPECT_EQ(copied->_places[0].Get(), &copy.transform().GetChild(0)->gameObject().transform());
    EXPECT_EQ(copied->_places[1].Get(), nullptr);
    EXPECT_EQ(copied->_places[2].Get(), copy.transform().GetChild(2));
    // References held by a copied child are cleared like those of the root.
    EXPECT_EQ(copy.transform().GetChild(0)->gameObject().GetComponent<Holder>()->_other.Get(), nullptr);
    // The original keeps every child and reference.
    EXPECT_EQ(root.transform().childCount(), 4u);
    // Clearing must happen in the copy alone: the prefab has to stay usable for further copies,
    // with its link to the hidden child intact.
    EXPECT_EQ(rootHolder->_other.Get(), hiddenHolder);
    EXPECT_EQ(shownHolder->_other.Get(), hiddenHolder);
}

TEST(Instantiate, WithoutAnythingToSkipTheFilteredCopyIsTheWholeTree) {
    Scene scene;
    GameObject& root = scene.CreateObject("Root", &scene.PrefabRoot());
    GameObject& a = scene.CreateObject("a", &root.transform());
    scene.CreateObject("b", &a.transform());
    auto* h = root.AddComponent<Holder>();
    h->_place = &a.transform();
    // Neither child is switched off or has a Holder, so the filter matches nothing and the result
    // has to equal that of an unfiltered copy, down to the grandchild.
    GameObject& copy = scene.Instantiate(root, nullptr, IsSwitchedOffHolder);
    ASSERT_EQ(copy.transform().childCount(), 1u);
    Transform* copiedA = copy.transform().GetChild(0);
    EXPECT_EQ(copiedA->childCount(), 1u);
    // Remapping has to work on the filtered path too, and not only clear references.
    EXPECT_EQ(copy.GetComponent<Holder>()->_place.Get(), copiedA);
}

}  // namespace
}  // namespace ts::test
