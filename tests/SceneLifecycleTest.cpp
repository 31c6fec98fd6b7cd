// Lifecycle order, activation, deferred destroy and handles.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "TestComponents.h"
#include "TestSupport.h"
#include "platform/Log.h"

namespace ts::test {
namespace {

// gtest builds a new fixture, and so a new Scene, for each test, but the journal is one static
// list shared by the whole process. SetUp has to empty it, or hooks noted by an earlier test would
// turn up in the exact list comparisons below.
class SceneLifecycle : public ::testing::Test {
protected:
    void SetUp() override { Recorder::Journal().clear(); }
    std::vector<std::string>& journal() { return Recorder::Journal(); }
    // The label is set after AddComponent returns. On an active object Awake and OnEnable have
    // been noted by then under the default "r", so a test that wants its own label from the first
    // hook must add the recorder to an inactive object.
    Recorder* AddRecorder(GameObject& o, const std::string& label) {
        auto* r = o.AddComponent<Recorder>();
        r->label = label;
        return r;
    }
    Scene scene;
};

TEST_F(SceneLifecycle, HooksRunInOrderAndStartPrecedesFirstUpdate) {
    GameObject& o = scene.CreateObject("o");
    auto* r = o.AddComponent<Recorder>();  // active object: wakes at once
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    // Start waits for the first Step instead of running with AddComponent. Two steps show that it
    // runs once, ahead of the first Update, while Update and LateUpdate come round again in each
    // frame.
    scene.Step(1 / 60.f);
    scene.Step(1 / 60.f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update", "r.LateUpdate",
                                                   "r.Update", "r.LateUpdate"}));
    EXPECT_EQ(r->updates, 2);
    // Emptying the journal lets the teardown be compared by itself. SetActive(false) notes
    // OnDisable at once, so Destroy has nothing left to disable and adds no second entry;
    // OnDestroy comes with the next Step.
    journal().clear();
    o.SetActive(false);
    scene.Destroy(o);
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.OnDisable"}));
    scene.Step(1 / 60.f);  // frees r: only the journal may be read from here on
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
}

TEST_F(SceneLifecycle, InactiveObjectsComponentsWakeOnFirstActivationOnly) {
    GameObject& parent = scene.CreateObject("parent");
    // The parent is off before the child exists, so the recorder added below stays asleep and
    // already has its label "c" when its first hook runs.
    parent.SetActive(false);
    GameObject& child = scene.CreateObject("child", &parent.transform());
    auto* r = AddRecorder(child, "c");
    scene.Step(1 / 60.f);
    EXPECT_TRUE(journal().empty());
    EXPECT_FALSE(r->isAwake());

    parent.SetActive(true);
    EXPECT_EQ(journal(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    // Off and on with no frame between: both hooks are noted straight away, and Start, still owed
    // from the first activation, comes only with the Step after them.
    parent.SetActive(false);
    parent.SetActive(true);
    scene.Step(1 / 60.f);
    // Awake and Start once; enable/disable every time.
    EXPECT_EQ(journal(), (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable", "c.Start",
                                                   "c.Update", "c.LateUpdate"}));
}

TEST_F(SceneLifecycle, DisabledComponentStartsWhenEnabledAndSkipsUpdates) {
    GameObject& o = scene.CreateObject("o");
    auto* r = AddRecorder(o, "r");
    // The recorder woke when it was added but has seen no frame, so Start is still owed. The first
    // Step must leave it owed, and the Step after enabling runs both Start and Update, which is
    // why updates ends at 1 and not 2.
    r->SetEnabled(false);
    scene.Step(1 / 60.f);
    EXPECT_EQ(r->updates, 0);
    EXPECT_FALSE(r->isStarted());
    r->SetEnabled(true);
    scene.Step(1 / 60.f);
    EXPECT_TRUE(r->isStarted());
    EXPECT_EQ(r->updates, 1);
}

TEST_F(SceneLifecycle, DestroyTakesEffectAtFrameEndAndRefsReadNull) {
    GameObject& o = scene.CreateObject("o");
    GameObject& child = scene.CreateObject("child", &o.transform());
    auto* r = AddRecorder(child, "c");
    // Three kinds of handle into one tree: the root object, a component on its child and the
    // child's transform. Only the root is destroyed below, so the last two read null only if
    // destruction reaches the whole subtree and every kind of handle.
    Ref<GameObject> ref(&o);
    Ref<Recorder> childRef(r);
    Ref<Transform> transformRef(&child.transform());
    scene.Step(1 / 60.f);

    scene.Destroy(o);
    EXPECT_TRUE(ref);  // still there during this frame
    EXPECT_EQ(scene.FindObjectOfType<Recorder>(), nullptr);  // but no longer found
    // This Step frees the tree. The references o and child and the pointer r dangle from here on,
    // so only the Refs and the scene itself may be asked. A count of zero shows that the child
    // went with its parent.
    scene.Step(1 / 60.f);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(transformRef);
    EXPECT_EQ(scene.ObjectCount(), 0u);
}

TEST_F(SceneLifecycle, DestroyedSlotReusedDoesNotReviveOldRef) {
    GameObject& a = scene.CreateObject("a");
    Ref<GameObject> old(&a);
    scene.Destroy(a);
    // Frees at once without running a frame, so that the slot of a is already vacant when b is
    // created.
    scene.FlushDestroyed();
    GameObject& b = scene.CreateObject("b");  // likely reuses the slot
    // This must hold whether or not b took the slot: a handle to a stays null even when a live
    // object now sits where a was, while a new handle to b resolves normally.
    EXPECT_FALSE(old);
    EXPECT_EQ(Ref<GameObject>(&b).Get(), &b);
}

TEST_F(SceneLifecycle, ReparentingKeepsWorldPose) {
    GameObject& a = scene.CreateObject("a");
    a.transform().SetPosition({10, 0, 0});
    // The parent is moved, turned and scaled before b joins it, so keeping b's world pose takes
    // new local values for position, rotation and scale alike.
    a.transform().SetLocalEulerAngles({0, 90, 0});
    a.transform().SetLocalScale({2, 2, 2});
    GameObject& b = scene.CreateObject("b");
    b.transform().SetPosition({12, 1, 3});
    b.transform().SetParent(&a.transform());
    const glm::vec3 p = b.transform().position();
    EXPECT_NEAR(p.x, 12, 1e-4);
    EXPECT_NEAR(p.y, 1, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    // The parent scales by 2, so a world scale of 1 means that b now has a local scale of 0.5.
    EXPECT_NEAR(b.transform().lossyScale().x, 1, 1e-4);
    // Moving the parent carries the child.
    a.transform().SetPosition({0, 0, 0});
    // The parent went from x = 10 to x = 0 with its turn and scale unchanged, so b shifts by the
    // same 10, from (12, 1, 3) to (2, 1, 3).
    EXPECT_NEAR(glm::length(b.transform().position() - glm::vec3(2, 1, 3)), 0, 1e-4);
}

// A child placed in world space lands where it is put, however its parent (or the parent's
// parent) moved, turned or grew since the last placement.
TEST_F(SceneLifecycle, WorldPlacementUnderAParentFollowsEveryMoveOfTheParents) {
    GameObject& root = scene.CreateObject("root");
    GameObject& a = scene.CreateObject("a");
    a.transform().SetParent(&root.transform());
    GameObject& b = scene.CreateObject("b");
    b.transform().SetParent(&a.transform());
    const glm::vec3 target{3, 1, -2};
    // Writes a world position and returns how far from it the transform then reads. Writing has to
    // convert through the parents' present pose, so a conversion kept from before a move would
    // show up as a distance above zero. That is why it is called again after each single change.
    auto placed = [&] {
        b.transform().SetPosition(target);
        return glm::length(b.transform().position() - target);
    };
    EXPECT_NEAR(placed(), 0, 1e-4);
    a.transform().SetPosition({10, 0, 0});
    EXPECT_NEAR(placed(), 0, 1e-4);
    a.transform().SetLocalEulerAngles({0, 90, 0});
    EXPECT_NEAR(placed(), 0, 1e-4);
    a.transform().SetLocalScale({2, 2, 2});
    EXPECT_NEAR(placed(), 0, 1e-4);
    // Now the grandparent changes while a's own local values stay as they are, so the change has
    // to reach b through a parent that was not itself touched.
    root.transform().SetPosition({-5, 0, 4});
    EXPECT_NEAR(placed(), 0, 1e-4);
    root.transform().SetLocalEulerAngles({0, 0, 30});
    EXPECT_NEAR(placed(), 0, 1e-4);
    // With a turned and scaled under a turned and moved root, going to world space and back must
    // return the starting point.
    EXPECT_NEAR(glm::length(a.transform().InverseTransformPoint(a.transform().TransformPoint({1, 2, 3})) -
                            glm::vec3(1, 2, 3)),
                0, 1e-4);
}

// The children's names in order, read forward, backward (through sibling indices) and by index.
std::string ChildNames(const Transform& t) {
    std::string names;
    size_t i = 0;
    for (Transform* c : t.children()) {
        // Three views of the same link must agree for each child: its parent pointer, its own
        // sibling index and the parent's lookup by index. EXPECT is used throughout because
        // gtest's fatal ASSERT needs a function returning void.
        EXPECT_EQ(c->parent(), &t);
        EXPECT_EQ(c->GetSiblingIndex(), i);
        EXPECT_EQ(t.GetChild(i), c);
        names += c->gameObject().name;
        ++i;
    }
    EXPECT_EQ(i, t.childCount());
    // After the loop i is the number of children, one past the last index, where the lookup must
    // give null. With no children this checks index 0, and the result is an empty string.
    EXPECT_EQ(t.GetChild(i), nullptr);
    return names;
}

TEST_F(SceneLifecycle, ChildrenKeepTheirOrderThroughReparentingSiblingMovesAndDestroys) {
    GameObject& p = scene.CreateObject("p");
    GameObject& q = scene.CreateObject("q");
    GameObject* kids[4];
    const char* names[] = {"a", "b", "c", "d"};
    // Each new child goes to the end, so kids[0] to kids[3] are a, b, c and d in that order.
    for (int i = 0; i < 4; ++i) kids[i] = &scene.CreateObject(names[i], &p.transform());
    EXPECT_EQ(ChildNames(p.transform()), "abcd");

    // b leaves before a and each joins at the end of q's list, so q reads "ba": the order of
    // arrival, not the order they had under p.
    kids[1]->transform().SetParent(&q.transform());  // from the middle
    kids[0]->transform().SetParent(&q.transform());  // from the front
    EXPECT_EQ(ChildNames(p.transform()), "cd");
    EXPECT_EQ(ChildNames(q.transform()), "ba");

    // d goes from last to first, turning "cd" into "dc".
    kids[3]->transform().SetSiblingIndex(0);
    EXPECT_EQ(ChildNames(p.transform()), "dc");
    kids[1]->transform().SetSiblingIndex(7);  // past the end: last
    EXPECT_EQ(ChildNames(q.transform()), "ab");
    // With two children index 1 is the last place, so a moves behind b and "ab" becomes "ba".
    kids[0]->transform().SetSiblingIndex(1);
    EXPECT_EQ(ChildNames(q.transform()), "ba");

    // p reads "dc" and q reads "ba" here, so one flush unlinks a child from the head of one list
    // and another from the tail of the other. kids[3] and kids[0] must not be used after it.
    scene.Destroy(*kids[3]);  // the first of p's
    scene.Destroy(*kids[0]);  // the last of q's
    scene.FlushDestroyed();
    EXPECT_EQ(ChildNames(p.transform()), "c");
    EXPECT_EQ(ChildNames(q.transform()), "b");
    // A null parent moves c to the root, which also leaves p with an empty list to check.
    kids[2]->transform().SetParent(nullptr);
    EXPECT_EQ(ChildNames(p.transform()), "");
    EXPECT_EQ(kids[2]->transform().parent(), nullptr);
}

// Moves an object somewhere else while its own object is destroyed.
class MoverOnDestroy : public Component {
    TS_COMPONENT(MoverOnDestroy)
public:
    Transform* moved = nullptr;
    Transform* to = nullptr;
    // Neither pointer is kept as a Ref and moved is not checked, so a test must set moved, and
    // both objects must still exist when the hook runs.
    void OnDestroy() override { moved->SetParent(to, false); }
};
TS_REGISTER_COMPONENT(MoverOnDestroy)

TEST_F(SceneLifecycle, ObjectsMovedInOrOutOfADyingObjectByItsOnDestroyLeaveNoBrokenHierarchy) {
    // Out: a dying child saved under a live parent; in: a live object put under the dying one.
    GameObject& dying = scene.CreateObject("dying");
    GameObject& saved = scene.CreateObject("saved", &dying.transform());
    GameObject& live = scene.CreateObject("live");
    scene.CreateObject("x", &live.transform());
    GameObject& stray = scene.CreateObject("stray");
    // This mover sits on the dying object itself and takes its child "saved" over to "live" in the
    // middle of the teardown.
    auto* out = dying.AddComponent<MoverOnDestroy>();
    out->moved = &saved.transform();
    out->to = &live.transform();
    // The second mover sits on a child of the dying object and pulls "stray", until then a root
    // object, under the parent that is about to be freed.
    GameObject& inner = scene.CreateObject("inner", &dying.transform());
    auto* in = inner.AddComponent<MoverOnDestroy>();
    in->moved = &stray.transform();
    in->to = &dying.transform();
    scene.Step(1 / 60.f);

    scene.Destroy(dying);
    scene.Step(1 / 60.f);
    // The one moved out was collected with the dying tree and went with it; the list it joined
    // is whole. The one moved in is left at the root rather than under a freed parent.
    EXPECT_EQ(ChildNames(live.transform()), "x");
    EXPECT_EQ(stray.transform().parent(), nullptr);
    // Adding one more child has to link it behind x, where "saved" had been attached for a while.
    // "xy" shows that the end of the list is still usable.
    scene.CreateObject("y", &live.transform());
    EXPECT_EQ(ChildNames(live.transform()), "xy");
}

TEST_F(SceneLifecycle, ReparentingUnderInactiveParentDeactivates) {
    GameObject& hidden = scene.CreateObject("hidden");
    hidden.SetActive(false);
    GameObject& o = scene.CreateObject("o");
    o.AddComponent<Recorder>();
    // The recorder woke under an active root. Joining the hidden parent notes OnDisable within
    // SetParent itself; no Step is run in this test.
    o.transform().SetParent(&hidden.transform());
    EXPECT_EQ(journal(), (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable"}));
}

// A walker keeps its list of components while the structure version stands still, so every
// change to what a walk of the live scene meets must move it, and a steady frame must not.
TEST_F(SceneLifecycle, StructureVersionMovesWithEveryChangeAWalkWouldSeeAndOnlyThen) {
    GameObject& parent = scene.CreateObject("parent");
    GameObject& other = scene.CreateObject("other");
    GameObject& child = scene.CreateObject("child", &parent.transform());
    auto* r = child.AddComponent<Recorder>();
    // One frame goes by first, so that the recorder has already started when the opening case
    // measures a steady frame.
    scene.Step(1 / 60.f);
    struct Case {
        const char* what;
        std::function<void()> change;
        bool moves;
    };
    // The cases run in this order on one scene and build on each other: the parent is switched off
    // before it is switched on, and child moves under other before other is destroyed. r is freed
    // by "the frame that frees it" and child goes with other, so no later case may use them.
    // Destroying and freeing are separate cases because each must move the version.
    const std::vector<Case> cases{
        {"a steady frame", [&] { scene.Step(1 / 60.f); }, false},
        {"moving an object", [&] { child.transform().SetLocalPosition({1, 2, 3}); }, false},
        {"disabling a component", [&] { r->SetEnabled(false); }, false},
        {"making an object", [&] { scene.CreateObject("made"); }, true},
        {"adding a component", [&] { other.AddComponent<Recorder>(); }, true},
        {"deactivating a parent", [&] { parent.SetActive(false); }, true},
        {"activating it again", [&] { parent.SetActive(true); }, true},
        {"giving an object another parent", [&] { child.transform().SetParent(&other.transform()); }, true},
        {"copying an object", [&] { scene.Instantiate(child); }, true},
        {"destroying a component", [&] { scene.Destroy(*r); }, true},
        {"the frame that frees it", [&] { scene.Step(1 / 60.f); }, true},
        {"destroying an object", [&] { scene.Destroy(other); }, true},
        {"the frame that frees that", [&] { scene.Step(1 / 60.f); }, true},
        {"a steady frame after", [&] { scene.Step(1 / 60.f); }, false},
    };
    for (const Case& c : cases) {
        const uint64_t before = scene.StructureVersion();
        c.change();
        // Only a difference is asked for, so the version may move by any amount in one change.
        EXPECT_EQ(scene.StructureVersion() != before, c.moves) << c.what;
    }
    // Another scene counts in a range of its own, so a list kept for one never passes for the other.
    const Scene fresh;
    // Neither of these two scenes has had an object created by the test, and still their versions
    // must differ, so equal histories are not enough to make two scenes look alike.
    EXPECT_NE(fresh.StructureVersion(), Scene().StructureVersion());
    EXPECT_NE(fresh.StructureVersion(), scene.StructureVersion());
}

TEST_F(SceneLifecycle, ExceptionInUpdateIsLoggedAndFrameGoesOn) {
    const LogCapture logged;
    // A reference into the capture, so it shows lines logged later and is valid only while logged
    // lives.
    const std::vector<std::string>& lines = logged.lines;
    GameObject& o = scene.CreateObject("bad");
    auto* t = o.AddComponent<Thrower>();
    auto* r = AddRecorder(scene.CreateObject("good"), "good");
    // Two frames show both halves of the rule: the thrower is called again after failing, so calls
    // reaches 2, and the other object's Update still runs in both frames.
    scene.Step(1 / 60.f);
    scene.Step(1 / 60.f);
    EXPECT_EQ(t->calls, 2);
    EXPECT_EQ(r->updates, 2);
    // A fatal check, because reading lines[0] from an empty list would be undefined behaviour.
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("Thrower.Update on bad: boom"), std::string::npos) << lines[0];
}

TEST_F(SceneLifecycle, WarnOnceNamesTypeAndPathOncePerObjectAndProblem) {
    LogCapture log;
    GameObject& shop = scene.CreateObject("Shop");
    auto* a = scene.CreateObject("Shelf", &shop.transform()).AddComponent<Holder>();
    auto* b = scene.CreateObject("Desk", &shop.transform()).AddComponent<Holder>();
    // Nine calls but only three different pairs of object and key, so three lines, all written in
    // the first round. Both holders use the key "noPlaces" and each still gets its line, so the
    // key counts per object and not per type.
    for (int frame = 0; frame < 3; ++frame) {
        a->WarnOnce("noPlaces", "_places is empty");
        b->WarnOnce("noPlaces", "_places is empty");
        a->WarnOnce("badSpeed", "speed ignored");
    }
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0], "Holder on Shop/Shelf: _places is empty");
    EXPECT_EQ(log.lines[1], "Holder on Shop/Desk: _places is empty");
    EXPECT_EQ(log.lines[2], "Holder on Shop/Shelf: speed ignored");
}

TEST_F(SceneLifecycle, PathsWrittenIntoOneKeptStringMatchTheirObjects) {
    GameObject& shop = scene.CreateObject("Shop");
    GameObject& shelf = scene.CreateObject("Shelf", &shop.transform());
    GameObject& slot = scene.CreateObject("Slot 12", &shelf.transform());
    // Placed under the prefab root, which is why the expected paths of box and lid begin with
    // "[prefab]".
    GameObject& box = scene.CreateObject("Box", &scene.PrefabRoot());
    GameObject& lid = scene.CreateObject("Lid", &box.transform());
    // Longest first: a shorter path after it must not keep the longer one's tail.
    const std::pair<GameObject*, std::string> cases[] = {
        {&slot, "Shop/Shelf/Slot 12"}, {&shop, "Shop"}, {&lid, "[prefab]/Box/Lid"}, {&box, "[prefab]/Box"}, {&shelf, "Shop/Shelf"}};
    std::string kept;
    for (const auto& [object, path] : cases) {
        // The string still holds the previous path. Writing "Shop" over the front of
        // "Shop/Shelf/Slot 12" without cutting the rest would leave the old path unchanged.
        object->WritePath(kept);
        EXPECT_EQ(kept, path);
        EXPECT_EQ(object->Path(), path);
    }
}

TEST_F(SceneLifecycle, LookupsByTypeOnObjectChildrenAndScene) {
    GameObject& root = scene.CreateObject("root");
    GameObject& mid = scene.CreateObject("mid", &root.transform());
    GameObject& leaf = scene.CreateObject("leaf", &mid.transform());
    auto* h = leaf.AddComponent<Holder>();
    // GetComponent looks at the object alone, while the search in children goes down both levels
    // to leaf.
    EXPECT_EQ(root.GetComponent<Holder>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Holder>(), h);
    // The search in parents begins at the object itself: the holder is on leaf, not on anything
    // above it.
    EXPECT_EQ(leaf.GetComponentInParent<Holder>(), h);
    EXPECT_EQ(scene.FindObjectOfType<Holder>(), h);
    // Only mid is switched off, yet leaf below it drops out of the default lookups, since activity
    // counts through the hierarchy. Passing true takes inactive objects in again.
    mid.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Holder>(), nullptr);
    EXPECT_EQ(root.GetComponentInChildren<Holder>(true), h);
    EXPECT_EQ(scene.FindObjectOfType<Holder>(), nullptr);
    EXPECT_EQ(scene.FindObjectsOfType<Holder>(true).size(), 1u);
}

TEST_F(SceneLifecycle, StepClampsLongFramesAndAppliesTimeScale) {
    scene.clock().timeScale = 0.5f;
    // The clamp comes before the scale: 1 s becomes 1/3 s, and half of that is 1/6 s. Scaling
    // first would give 0.5 s, clamped to 1/3 s, and fail the second check.
    scene.Step(1.0f);  // clamped to a third of a second
    EXPECT_NEAR(scene.clock().unscaledDeltaTime, 1.0f / 3.0f, 1e-6);
    EXPECT_NEAR(scene.clock().deltaTime, 1.0f / 6.0f, 1e-6);
    // Negative time gives a delta of zero, but the call still counts as a frame, hence a
    // frameCount of 2.
    scene.Step(-1.0f);
    EXPECT_EQ(scene.clock().deltaTime, 0.0f);
    EXPECT_EQ(scene.clock().frameCount, 2);
}

}  // namespace
}  // namespace ts::test
