// Colliders, trigger contacts and ray casts.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/quaternion.hpp>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/ShapeMath.h"
#include "TestSupport.h"

namespace ts::test {
namespace {

// Builds small scenes of colliders, steps them by hand and compares what the physics reports with
// expected contacts, ray hits, static-solid queries and log lines. Triggers and solids are placed
// so that a chosen pair overlaps; stepping the scene runs the physics phase, which finds contacts
// and calls the enter and exit callbacks, and a logging component writes these into one journal
// shared by the whole process. Tests therefore clear the journal once the starting contacts have
// been checked, so that later expectations see fresh lines alone. Shape overlap is also tested
// without a scene, on hand-built world shapes, and two seeded random tests compare the engine with
// a brute-force check over all pairs.
constexpr float kFrame = 1 / 60.f;

// Writes "<object>+<other>" on enter and "<object>-<other>" on exit.
class ContactLog : public Component {
    TS_COMPONENT(ContactLog)
public:
    // The journal is a function-local static, so the components of all objects write into one list
    // and the order between both sides of a contact can be checked. It outlives the scene and the
    // fixture, which is why SetUp has to clear it.
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> journal;
        return journal;
    }
    // The own object's name comes first. A contact between Zone and A, both carrying this
    // component, thus leaves two lines, "Zone+A" and "A+Zone".
    void OnTriggerEnter(Collider& other) override { Journal().push_back(gameObject().name + "+" + other.gameObject().name); }
    void OnTriggerExit(Collider& other) override { Journal().push_back(gameObject().name + "-" + other.gameObject().name); }
};

// Stands in for a faulty callback, to show that an exception from one listener does not keep the
// others from being called.
class Thrower : public Component {
    TS_COMPONENT(Thrower)
public:
    void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
};

// Switches another object off the moment its own object is entered.
class DeactivateOnEnter : public Component {
    TS_COMPONENT(DeactivateOnEnter)
public:
    // Filled in after AddComponent has returned; while it is null the callback does nothing.
    GameObject* target = nullptr;
    void OnTriggerEnter(Collider&) override {
        if (target) target->SetActive(false);
    }
};

// GoogleTest makes a new fixture object for each test, so the scene starts empty. The journal and
// the log's once-keys are process-wide and have to be reset by hand.
class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ContactLog::Journal().clear();
        // The bad-size cases all log about the same object path, Shop/Bad, and each expects
        // exactly one warning. A once-key left over from the case before could swallow it.
        Log::ResetOnceKeys();
    }
    std::vector<std::string>& journal() { return ContactLog::Journal(); }

    // Makes a root object with one collider and a ContactLog, placed before the collider is added.
    // The default box is 1 m on each side and the default sphere has radius 0.5, which the
    // distances in the tests rely on. The reference is to the collider; its object is reached
    // through gameObject().
    template <class C = BoxCollider>
    C& Add(const std::string& name, glm::vec3 pos, bool trigger, bool isStatic = false) {
        GameObject& o = scene.CreateObject(name);
        o.transform().SetPosition(pos);
        auto* c = o.AddComponent<C>();
        c->SetTrigger(trigger);
        c->SetStatic(isStatic);
        o.AddComponent<ContactLog>();
        return *c;
    }
    Physics& physics() { return scene.System<Physics>(); }

    Scene scene;
};

using Journal = std::vector<std::string>;

// T1 and T2 overlap each other as well, but both are static triggers, so that pair gives no lines.
// For each contact the trigger's side is told first, then the solid's.
TEST_F(PhysicsTest, ReportsExitsBeforeEntersInRegistrationOrderOnBothSides) {
    auto& t1 = Add("T1", {0, 0, 0}, true, true);
    Add("T2", {0, 0, 0}, true, true);
    // Re-registering T1 puts it after T2: order is by registration, not by creation.
    t1.SetEnabled(false);
    // Enabling registers T1 anew, behind T2, so T2's lines come first in both journals below
    // although T1 was created first.
    t1.SetEnabled(true);
    auto& b = Add("B", {0, 0, 0}, false);
    auto& a = Add("A", {20, 0, 0}, false);
    scene.Step(kFrame);
    EXPECT_EQ(journal(), (Journal{"T2+B", "B+T2", "T1+B", "B+T1"}));

    // One frame: B leaves both, A arrives in both.
    journal().clear();
    // Both moves happen before a single step, so that one phase has two contacts to end and two to
    // begin.
    b.transform().SetPosition({20, 0, 20});
    a.transform().SetPosition({0.2f, 0, 0});
    scene.Step(kFrame);
    // The exits of both triggers come before the first enter of either. Reporting trigger by
    // trigger would put "T2+A" ahead of "T1-B" and fail here.
    EXPECT_EQ(journal(), (Journal{"T2-B", "B-T2", "T1-B", "B-T1", "T2+A", "A+T2", "T1+A", "A+T1"}));
    EXPECT_TRUE(physics().IsTouching(t1, a));
    EXPECT_FALSE(physics().IsTouching(t1, b));

    // Staying inside reports nothing more.
    journal().clear();
    scene.Step(kFrame);
    EXPECT_TRUE(journal().empty());
}

// Compares the engine's contacts with shapes::Overlap called on every ordered pair. The pair
// filter is what is under test: a pair it drops wrongly, or keeps after the shapes have parted,
// shows up as a mismatch.
TEST_F(PhysicsTest, BroadphaseFindsExactlyTheOverlapsABruteForceCheckFinds) {
    // A seeded jumble of shapes and sizes, some turned, some huge, some far off, moving or not.
    Random rng(7);
    std::vector<Collider*> all;
    // Shape goes by i % 3, trigger by i % 4 and static by i % 5. These share no factor, so the
    // combinations repeat after 60, and 180 colliders hold each combination three times.
    for (int i = 0; i < 180; ++i) {
        GameObject& o = scene.CreateObject("c" + std::to_string(i));
        o.transform().SetPosition({rng.Range(-12.f, 12.f), rng.Range(-1.f, 1.f), rng.Range(-12.f, 12.f)});
        // angleAxis needs a unit axis. The fixed 1 in Y keeps the random vector from being zero,
        // so normalize has a length to divide by.
        o.transform().SetRotation(glm::angleAxis(rng.Range(0.f, 6.28f), glm::normalize(glm::vec3(rng.Range(-1.f, 1.f), 1, 0))));
        Collider* c = nullptr;
        switch (i % 3) {
            case 0: {
                auto* b = o.AddComponent<BoxCollider>();
                b->SetSize({rng.Range(0.1f, 3.f), rng.Range(0.1f, 2.f), rng.Range(0.1f, 3.f)});
                c = b;
                break;
            }
            case 1: {
                auto* sp = o.AddComponent<SphereCollider>();
                sp->SetRadius(rng.Range(0.1f, 1.5f));
                c = sp;
                break;
            }
            default: {
                auto* cap = o.AddComponent<CapsuleCollider>();
                cap->SetRadius(rng.Range(0.1f, 0.8f));
                cap->SetHeight(rng.Range(0.2f, 3.f));
                c = cap;
            }
        }
        c->SetTrigger(i % 4 == 0);
        c->SetStatic(i % 5 == 0);
        all.push_back(c);
    }
    // Index 0 is a box because 0 % 3 is 0, which makes the cast valid. It is also a static
    // trigger, so its huge bounds have to be paired with moving solids all over the field.
    static_cast<BoxCollider*>(all[0])->SetSize({60, 0.5f, 60});  // a slab under everything
    // Index 3 is a moving solid box. Far out on negative Z, it tests that coordinates a long way
    // from the rest are handled too.
    all[3]->transform().SetPosition({900, 0, -900});
    for (int frame = 0; frame < 3; ++frame) {
        // Static colliders are shifted as well, so anything kept about their old places is out of
        // date before each step.
        for (Collider* c : all) c->transform().SetPosition(c->transform().position() + glm::vec3(0.4f, 0, -0.3f));
        scene.Step(kFrame);
        size_t expected = 0;
        for (Collider* t : all)
            for (Collider* o : all) {
                // The first collider must be the trigger and the second the solid. That also rules
                // out a collider paired with itself, and it makes each contact count once although
                // the loops visit both orders.
                const bool should = t->isTrigger() && !o->isTrigger() && !(t->isStatic() && o->isStatic()) &&
                                    shapes::Overlap(t->worldShape(), o->worldShape());
                expected += should ? 1 : 0;
                ASSERT_EQ(physics().IsTouching(*t, *o), should) << t->gameObject().name << " / " << o->gameObject().name;
            }
        EXPECT_EQ(physics().contactCount(), expected);
        // Keeps the test from passing on an almost empty scene, where agreement would prove
        // little.
        EXPECT_GT(expected, 20u);
    }
}

TEST_F(PhysicsTest, TriggersSenseMovingSolidsOnly) {
    // A static trigger meets neither a static wall nor another trigger; a moving trigger does
    // meet the wall.
    Add("Zone", {0, 0, 0}, true, true);
    Add("Wall", {0.5f, 0, 0}, false, true);
    Add("OtherZone", {-0.3f, 0, 0}, true, false);
    scene.Step(kFrame);
    EXPECT_EQ(journal(), (Journal{"OtherZone+Wall", "Wall+OtherZone"}));
}

TEST_F(PhysicsTest, EnterComesAtTheFirstPhysicsPhaseAfterATweenCarriesItIn) {
    Add("Zone", {0, 0, 0}, true, true);
    auto& mover = Add<SphereCollider>("Mover", {-5, 0, 0}, false);
    mover.SetRadius(0.25f);
    // The tween covers 5 units in 0.5 s, so a 0.05 s step moves the sphere by 0.5. It stops at x =
    // -1.0 and then at -0.5, with the touching distance of 0.75 (half the box plus the radius)
    // midway between, so rounding cannot shift the frame of entry.
    scene.tweens().Move(mover.transform(), {0, 0, 0}, 0.5f).SetEase(Ease::Linear);
    int insideAfter = -1, enteredAt = -1;
    // Ends as soon as a line is written. The limit of 60 frames keeps a missing enter from looping
    // for ever; enteredAt then stays -1 and the comparison below fails.
    for (int frame = 1; frame <= 60 && enteredAt < 0; ++frame) {
        const size_t before = journal().size();
        scene.Step(0.05f);
        if (journal().size() > before) enteredAt = frame;
        // Read after the step, so this is the position the tween left, which the physics phase of
        // the same frame had not yet seen.
        if (insideAfter < 0 && mover.transform().position().x >= -0.75f) insideAfter = frame;
    }
    ASSERT_GT(insideAfter, 0);
    // Tweens run after the Physics phase, so the contact is seen at the start of the next frame.
    EXPECT_EQ(enteredAt, insideAfter + 1);
    EXPECT_EQ(journal(), (Journal{"Zone+Mover", "Mover+Zone"}));
}

// One way of ending a contact. The function is a plain pointer, so the lambdas passed in must not
// capture; what they need comes in as arguments.
struct EndCase {
    const char* name;
    void (*end)(Scene&, GameObject& inside, GameObject& parent);
    bool reportedBeforeStep;  // destroying takes effect at the end of the frame
};

// PhysicsTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring a second Test base.
class PhysicsContactEnd : public PhysicsTest, public ::testing::WithParamInterface<EndCase> {};

// Both objects stand at the origin throughout, so the contact ends because the collider goes out
// of use, not because anything moves.
TEST_P(PhysicsContactEnd, ReportsTheExitAtOnceAndEntersAfresh) {
    Add("Zone", {0, 0, 0}, true, true);
    GameObject& parent = scene.CreateObject("Parent");
    auto& inside = Add("Inside", {0, 0, 0}, false);
    inside.transform().SetParent(&parent.transform());
    scene.Step(kFrame);
    ASSERT_EQ(journal(), (Journal{"Zone+Inside", "Inside+Zone"}));
    journal().clear();

    GetParam().end(scene, inside.gameObject(), parent);
    // Switching off must have told both sides before the call returns. For destruction this point
    // is left unchecked, since its exit is awaited from the step below.
    if (GetParam().reportedBeforeStep) {
        EXPECT_EQ(journal(), (Journal{"Zone-Inside", "Inside-Zone"}));
        EXPECT_EQ(physics().contactCount(), 0u);
    }
    scene.Step(kFrame);
    // The same two lines are expected on both paths: an exit told at once must not be told again
    // by the step, and a deferred one must have come by now.
    EXPECT_EQ(journal(), (Journal{"Zone-Inside", "Inside-Zone"}));
    EXPECT_EQ(physics().contactCount(), 0u);
}

// The last argument turns the case name into part of the test's name, so names have to be unique
// and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsContactEnd,
    ::testing::Values(
        EndCase{"ObjectDeactivated", [](Scene&, GameObject& o, GameObject&) { o.SetActive(false); }, true},
        EndCase{"ParentDeactivated", [](Scene&, GameObject&, GameObject& p) { p.SetActive(false); }, true},
        EndCase{"ColliderDisabled", [](Scene&, GameObject& o, GameObject&) { o.GetComponent<Collider>()->SetEnabled(false); },
                true},
        EndCase{"ObjectDestroyed", [](Scene& s, GameObject& o, GameObject&) { s.Destroy(o); }, false},
        EndCase{"ColliderDestroyed", [](Scene& s, GameObject& o, GameObject&) { s.Destroy(*o.GetComponent<Collider>()); },
                false}),
    [](const auto& info) { return std::string(info.param.name); });

// Switching off and on between two phases must not cancel out. The exit is told at once, while the
// enter waits for the next step, even though the object never moved.
TEST_F(PhysicsTest, ReactivatedInsideATriggerEntersAgainAtTheNextPhase) {
    Add("Zone", {0, 0, 0}, true, true);
    auto& inside = Add("Inside", {0, 0, 0}, false);
    scene.Step(kFrame);
    journal().clear();
    inside.gameObject().SetActive(false);
    inside.gameObject().SetActive(true);
    // Still two lines after SetActive(true): activation by itself reports no enter.
    EXPECT_EQ(journal(), (Journal{"Zone-Inside", "Inside-Zone"}));
    scene.Step(kFrame);
    EXPECT_EQ(journal(), (Journal{"Zone-Inside", "Inside-Zone", "Zone+Inside", "Inside+Zone"}));
}

TEST_F(PhysicsTest, TearingDownTheSceneReportsNothing) {
    {
        // A scene of its own, because it has to be destroyed inside the test body. The fixture's
        // scene lives until after the last check could run.
        Scene local;
        for (const char* name : {"Zone", "A"}) {
            GameObject& o = local.CreateObject(name);
            auto* c = o.AddComponent<BoxCollider>();
            c->SetTrigger(std::string(name) == "Zone");
            o.AddComponent<ContactLog>();
        }
        local.Step(kFrame);
        // Makes sure there is a live contact to tear down; without one the empty journal at the
        // end would prove nothing.
        ASSERT_EQ(journal().size(), 2u);
        journal().clear();
    }
    EXPECT_TRUE(journal().empty());
}

// The object switched off is the trigger this time, so one call ends two contacts. Its own log is
// still called while it is being deactivated, and each occupant is told right after the zone's
// line about it.
TEST_F(PhysicsTest, DeactivatedTriggerTellsItsOccupantsAtOnce) {
    auto& zone = Add("Zone", {0, 0, 0}, true, true);
    Add("A", {0, 0, 0}, false);
    Add("B", {0.3f, 0, 0}, false);
    scene.Step(kFrame);
    journal().clear();
    zone.gameObject().SetActive(false);
    EXPECT_EQ(journal(), (Journal{"Zone-A", "A-Zone", "Zone-B", "B-Zone"}));
}

// Both enters are found in the same phase before any callback runs. A's callback then deactivates
// B, and the contact still waiting for B must be dropped without a line on either side.
TEST_F(PhysicsTest, ACallbackThatSwitchesOffTheNextOccupantVoidsItsPendingEnter) {
    auto& zone = Add("Zone", {0, 0, 0}, true, true);
    auto& a = Add("A", {0, 0, 0}, false);
    auto& b = Add("B", {0, 0, 0}, false);
    a.gameObject().AddComponent<DeactivateOnEnter>()->target = &b.gameObject();
    scene.Step(kFrame);
    // B never entered as far as anyone was told, so no exit for it either.
    EXPECT_EQ(journal(), (Journal{"Zone+A", "A+Zone"}));
    EXPECT_TRUE(physics().IsTouching(zone, a));
    // One contact, not two: the voided one must not stay in the count, or a later exit could be
    // reported for an enter nobody heard.
    EXPECT_EQ(physics().contactCount(), 1u);
}

// The zone carries a ContactLog, then the Thrower, then a second ContactLog. The expected journal
// shows "Zone+A" twice, once from either side of the exception, and then A's own line.
TEST_F(PhysicsTest, AThrowingCallbackIsLoggedAndTheOthersStillHear) {
    const LogCapture logged(LogLevel::Error, LogCapture::Only::ThisLevel);
    // A reference, not a copy, so it shows the lines captured during the step below.
    const std::vector<std::string>& errors = logged.lines;
    auto& zone = Add("Zone", {0, 0, 0}, true, true);
    zone.gameObject().AddComponent<Thrower>();
    // Stands behind the Thrower on the same object, so its line appears only if the exception ends
    // that one callback and not the whole round.
    zone.gameObject().AddComponent<ContactLog>();
    Add("A", {0, 0, 0}, false);
    scene.Step(kFrame);
    EXPECT_EQ(journal(), (Journal{"Zone+A", "Zone+A", "A+Zone"}));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("OnTriggerEnter"), std::string::npos);
}

// ---------------------------------------------------------------- shapes

struct PointCase {
    glm::vec3 point;
    bool inside;
};

// The points are chosen to fail if the turn or the parent's scale is left out: (11.9, 0, 0) would
// be inside the unturned box, and (10.45, 0.95, 0) would lie above the box without the doubled
// height.
TEST_F(PhysicsTest, RotatedScaledBoxContainsByItsOwnAxes) {
    // A 4 x 1 x 1 box, turned 90 degrees about Y and doubled in height by its parent: it runs
    // along Z from z = -2 to 2 around (10, 0, 0), 2 high.
    GameObject& parent = scene.CreateObject("Parent");
    // Uneven scale from a parent could skew a turned child. The turn here is about Y, the very
    // axis that is stretched, so the box stays a box.
    parent.transform().SetLocalScale({1, 2, 1});
    GameObject& o = scene.CreateObject("Box", &parent.transform());
    o.transform().SetPosition({10, 0, 0});
    o.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    auto* box = o.AddComponent<BoxCollider>();
    box->SetSize({4, 1, 1});
    const PointCase cases[] = {
        {{10, 0, 1.9f}, true},  {{10, 0, -1.9f}, true}, {{10.45f, 0.95f, 0}, true},
        {{11.9f, 0, 0}, false}, {{10, 0, 2.1f}, false}, {{10, 1.1f, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(box->ContainsPoint(c.point), c.inside) << c.point.x << "," << c.point.y << "," << c.point.z;
    // After the turn the local Z extent of 1 lies along X, giving 10 + 0.5, and the height of 1 is
    // doubled, giving a top at y = 1.
    const Bounds b = box->worldBounds();
    EXPECT_NEAR(b.min.z, -2, 1e-4);
    EXPECT_NEAR(b.max.x, 10.5f, 1e-4);
    EXPECT_NEAR(b.max.y, 1, 1e-4);
}

TEST_F(PhysicsTest, CapsuleAndSphereContainment) {
    auto& cap = Add<CapsuleCollider>("Capsule", {0, 1, 0}, false);
    cap.SetRadius(0.5f);
    cap.SetHeight(3);
    cap.SetCenter({0, 0.5f, 0});
    // Core segment from y = 0.5 to 2.5 (world), radius 0.5.
    const PointCase capsule[] = {{{0, 2.95f, 0}, true}, {{0, 0.05f, 0}, true}, {{0.45f, 1.5f, 0}, true},
                                 {{0.4f, 0.1f, 0.4f}, false}, {{0, 3.05f, 0}, false}};
    for (const auto& c : capsule) EXPECT_EQ(cap.ContainsPoint(c.point), c.inside) << c.point.y;

    auto& sphere = Add<SphereCollider>("Sphere", {5, 0, 0}, false);
    sphere.transform().SetLocalScale({1, 3, 1});  // the largest axis scales the radius
    // Radius 0.5 times the Y scale of 3 gives 1.5, also along X, where the scale is 1. Hence 1.4
    // from the centre is inside and 1.6 is outside.
    EXPECT_TRUE(sphere.ContainsPoint({6.4f, 0, 0}));
    EXPECT_FALSE(sphere.ContainsPoint({6.6f, 0, 0}));
}

struct OverlapCase {
    const char* what;
    WorldShape a, b;
    bool overlap;
};

// Fills in a world shape directly, so overlap can be tested without scene or transforms. The
// extents are half the edge lengths, and the three axes are unit vectors at right angles because
// they come from one rotation.
WorldShape BoxShape(glm::vec3 c, glm::vec3 half, float yawDegrees = 0) {
    WorldShape s;
    s.kind = ColliderShape::Box;
    s.empty = false;
    s.center = c;
    s.half = half;
    const glm::quat q = glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0));
    s.axis[0] = q * glm::vec3(1, 0, 0);
    s.axis[1] = q * glm::vec3(0, 1, 0);
    s.axis[2] = q * glm::vec3(0, 0, 1);
    return s;
}
// Both core ends are set to the centre, which makes the sphere a capsule whose core has no length.
WorldShape SphereShape(glm::vec3 c, float r) {
    WorldShape s;
    s.kind = ColliderShape::Sphere;
    s.empty = false;
    s.center = s.p0 = s.p1 = c;
    s.radius = r;
    return s;
}
// The two points are the ends of the core, not the tips: the whole shape is longer by the radius
// at either end.
WorldShape CapsuleShape(glm::vec3 p0, glm::vec3 p1, float r) {
    WorldShape s;
    s.kind = ColliderShape::Capsule;
    s.empty = false;
    s.center = (p0 + p1) * 0.5f;
    s.p0 = p0;
    s.p1 = p1;
    s.radius = r;
    return s;
}

// The near cases are close. The sphere at (1.6, 1.6, 0) is 0.849 from the box's edge against a
// radius of 0.8. For the turned box, the small box's centre is 2.263 along the face normal and
// reaches back 0.707, to 1.556, while the face is at 1. The diagonal capsules 0.707 apart miss
// with radii summing to 0.6 and meet with 0.8.
TEST(PhysicsShapes, OverlapTellsApartShapesWhoseBoundsMeet) {
    // Every "apart" case has overlapping bounds, so only the exact test can say no.
    const OverlapCase cases[] = {
        {"sphere near box corner", BoxShape({0, 0, 0}, {1, 1, 1}), SphereShape({1.6f, 1.6f, 0}, 0.8f), false},
        {"sphere on box face", BoxShape({0, 0, 0}, {1, 1, 1}), SphereShape({1.7f, 0, 0}, 0.8f), true},
        {"turned box corner", BoxShape({0, 0, 0}, {1, 1, 1}, 45), BoxShape({1.6f, 0, 1.6f}, {0.5f, 0.5f, 0.5f}), false},
        {"turned box side", BoxShape({0, 0, 0}, {1, 1, 1}, 45), BoxShape({1.2f, 0, 0}, {0.5f, 0.5f, 0.5f}), true},
        {"capsule past box corner", BoxShape({0, 0, 0}, {1, 1, 1}), CapsuleShape({1.5f, -2, 1.5f}, {1.5f, 2, 1.5f}, 0.6f),
         false},
        {"capsule along box side", BoxShape({0, 0, 0}, {1, 1, 1}), CapsuleShape({1.4f, -2, 0}, {1.4f, 2, 0}, 0.5f), true},
        // Parallel diagonals 0.707 apart.
        {"side by side capsules apart", CapsuleShape({0, 0, 0}, {2, 0, 2}, 0.3f), CapsuleShape({1, 0, 0}, {3, 0, 2}, 0.3f),
         false},
        {"side by side capsules touching", CapsuleShape({0, 0, 0}, {2, 0, 2}, 0.4f), CapsuleShape({1, 0, 0}, {3, 0, 2}, 0.4f),
         true},
        {"sphere beside capsule end", CapsuleShape({0, 0, 0}, {0, 2, 0}, 0.5f), SphereShape({0.6f, 2.6f, 0}, 0.3f), false},
    };
    for (const auto& c : cases) {
        // Checks the case itself: if the bounds were apart, a plain bounds test could give the
        // right answer and the case would not test the exact one.
        ASSERT_TRUE(shapes::BoundsOf(c.a).Intersects(shapes::BoundsOf(c.b))) << c.what;
        EXPECT_EQ(shapes::Overlap(c.a, c.b), c.overlap) << c.what;
        // The answer must not depend on which shape comes first, as callers pass pairs of kinds in
        // either order.
        EXPECT_EQ(shapes::Overlap(c.b, c.a), c.overlap) << c.what << " (swapped)";
    }
}

struct BadSizeCase {
    const char* name;
    void (*make)(GameObject&);
};

class PhysicsBadSize : public PhysicsTest, public ::testing::WithParamInterface<BadSizeCase> {};

// A collider with an unusable size must be absent from point tests, ray casts and the obstacle
// list, and warn once however often it is looked at.
TEST_P(PhysicsBadSize, LogsOnceAndNeverCollides) {
    const LogCapture logged(LogLevel::Warning, LogCapture::Only::ThisLevel);
    const std::vector<std::string>& warnings = logged.lines;
    Add("Zone", {0, 0, 0}, true, true);
    GameObject& shop = scene.CreateObject("Shop");
    // Placed under a parent so that the warning can be checked for the full path, which tells
    // apart objects of the same name.
    GameObject& bad = scene.CreateObject("Bad", &shop.transform());
    bad.AddComponent<ContactLog>();
    GetParam().make(bad);
    auto* c = bad.GetComponent<Collider>();
    // Several frames look at the same bad size again; switching the collider off and on afterwards
    // registers it afresh. Neither may repeat the warning.
    for (int i = 0; i < 5; ++i) scene.Step(kFrame);
    c->SetEnabled(false);
    c->SetEnabled(true);
    scene.Step(kFrame);

    EXPECT_TRUE(journal().empty());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Shop/Bad"), std::string::npos) << warnings[0];
    // For a usable shape centred on its object this point would be inside.
    EXPECT_FALSE(c->ContainsPoint(bad.transform().position()));
    RaycastHit hit;
    // The ray also crosses Zone, but triggers are skipped unless asked for, so a hit could come
    // only from the bad collider.
    EXPECT_FALSE(physics().Raycast({{0, 0, -5}, {0, 0, 1}}, 100, Physics::kAllLayers, hit));
    std::vector<Bounds> obstacles;
    physics().CollectStaticObstacles(obstacles);
    EXPECT_TRUE(obstacles.empty());
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsBadSize,
                         ::testing::Values(BadSizeCase{"Box",
                                                       [](GameObject& o) {
                                                           auto* c = o.AddComponent<BoxCollider>();
                                                           c->SetSize({1, -1, 1});
                                                           // Static in all four cases, so that a solid with a
                                                           // usable size would be in the obstacle list and its
                                                           // absence means something.
                                                           c->SetStatic(true);
                                                       }},
                                           BadSizeCase{"Sphere",
                                                       [](GameObject& o) {
                                                           auto* c = o.AddComponent<SphereCollider>();
                                                           c->SetRadius(-0.5f);
                                                           c->SetStatic(true);
                                                       }},
                                           BadSizeCase{"CapsuleHeight",
                                                       [](GameObject& o) {
                                                           auto* c = o.AddComponent<CapsuleCollider>();
                                                           c->SetHeight(-2);
                                                           c->SetStatic(true);
                                                       }},
                                           BadSizeCase{"BoxNaN",
                                                       [](GameObject& o) {
                                                           auto* c = o.AddComponent<BoxCollider>();
                                                           // NaN fails every ordered comparison, so a test for
                                                           // "zero or less" does not catch it. That makes it a
                                                           // case apart from the negative sizes.
                                                           c->SetSize({1, NAN, 1});
                                                           c->SetStatic(true);
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- ray casts

struct RayCase {
    const char* what;
    uint32_t mask;
    bool hitTriggers;
    const char* expected;  // nullptr: no hit
};

// No step is run, so rays must find colliders that no physics phase has yet handled. The near
// faces lie at z = 1.5, 3.5 and 5.5. Layer 35 wraps to 35 - 32 = 3, which the mask 1u << 3 must
// match.
TEST_F(PhysicsTest, RaycastHonoursLayerMasksAndTriggers) {
    // Along +Z from the origin: a trigger on layer 1, a box on layer 3 (set as 35: layers wrap at
    // 32), a sphere on layer 5.
    Add("Trigger", {0, 0, 2}, true).gameObject().layer = 1;
    Add("Box", {0, 0, 4}, false).gameObject().layer = 35;
    Add<SphereCollider>("Sphere", {0, 0, 6}, false).gameObject().layer = 5;
    const RayCase cases[] = {
        {"everything, no triggers", Physics::kAllLayers, false, "Box"},
        {"everything with triggers", Physics::kAllLayers, true, "Trigger"},
        {"trigger layer without triggers", 1u << 1, false, nullptr},
        {"layer 3", 1u << 3, false, "Box"},
        {"layer 5 only", 1u << 5, false, "Sphere"},
        {"layer 0 only", 1u << 0, true, nullptr},
    };
    for (const auto& c : cases) {
        RaycastHit hit;
        const bool any = physics().Raycast({{0, 0, 0}, {0, 0, 1}}, 100, c.mask, hit, c.hitTriggers);
        // An assertion that ends the test, because a hit where none is expected, or the reverse,
        // would make the read of hit.collider below wrong.
        ASSERT_EQ(any, c.expected != nullptr) << c.what;
        if (any) {
            EXPECT_EQ(hit.collider->gameObject().name, c.expected) << c.what;
        }
    }
    RaycastHit hit;
    ASSERT_TRUE(physics().Raycast({{0, 0, 0}, {0, 0, 1}}, 100, 1u << 5, hit));
    // The sphere's centre at 6 less its radius of 0.5. The normal points back towards the ray's
    // origin.
    EXPECT_NEAR(hit.distance, 5.5f, 1e-4);
    EXPECT_NEAR(hit.normal.z, -1, 1e-4);
    // The surface at 5.5 lies 0.1 beyond the limit.
    EXPECT_FALSE(physics().Raycast({{0, 0, 0}, {0, 0, 1}}, 5.4f, 1u << 5, hit));  // beyond maxDistance

    std::vector<RaycastHit> all;
    // The results are ordered from near to far, so index 1 is the box, met at 4 - 0.5 = 3.5.
    ASSERT_EQ(physics().RaycastAll({{0, 0, 0}, {0, 0, 1}}, 100, Physics::kAllLayers, all, true), 3u);
    EXPECT_EQ(all[0].collider->gameObject().name, "Trigger");
    EXPECT_EQ(all[2].collider->gameObject().name, "Sphere");
    EXPECT_NEAR(all[1].point.z, 3.5f, 1e-4);
}

TEST_F(PhysicsTest, RaycastHitsTurnedBoxOnItsFaceAndCapsuleOnItsSide) {
    auto& box = Add("Box", {0, 0, 10}, false);
    box.transform().SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
    box.SetSize({2, 2, 2});
    RaycastHit hit;
    // The direction is made unit length so that the distance comes out in world units. From (-10,
    // 0, 0) the ray would reach the box's centre at (0, 0, 10) after about 14.14 and meets the
    // face at about 13.14.
    ASSERT_TRUE(physics().Raycast({{-10, 0, 10 - 10}, glm::normalize(glm::vec3(1, 0, 1))}, 100, Physics::kAllLayers, hit));
    // The ray runs along the box's turned Z axis, so it meets the face 1 unit short of the centre.
    EXPECT_NEAR(hit.distance, glm::length(glm::vec3(10, 0, 10)) - 1, 1e-3);
    EXPECT_NEAR(glm::dot(hit.normal, glm::normalize(glm::vec3(-1, 0, -1))), 1, 1e-4);

    auto& cap = Add<CapsuleCollider>("Capsule", {5, 0, 0}, false);
    cap.SetRadius(0.5f);
    cap.SetHeight(4);
    // A height of 4 and a radius of 0.5 put the core between y = -1.5 and 1.5. At y = 1.2 the ray
    // therefore meets the straight side, at x = 5 - 0.5, and not a round end.
    ASSERT_TRUE(physics().Raycast({{0, 1.2f, 0}, {1, 0, 0}}, 100, Physics::kAllLayers, hit));
    EXPECT_EQ(hit.collider, &cap);
    EXPECT_NEAR(hit.point.x, 4.5f, 1e-4);
    // From inside a shape the ray sees what lies beyond, not the shape itself.
    EXPECT_FALSE(physics().Raycast({{5, 0, 0}, {1, 0, 0}}, 100, Physics::kAllLayers, hit));
}

// The first call is made before there is a camera: it must return false with one warning instead
// of failing. Later, Target stands where the camera looks and Elsewhere off to the side, so the
// hit depends on the pixel.
TEST_F(PhysicsTest, RaycastFromScreenCastsThroughTheMainCamera) {
    RaycastHit hit;
    const LogCapture logged;
    const std::vector<std::string>& warnings = logged.lines;
    EXPECT_FALSE(RaycastFromScreen(scene, {270, 480}, hit));
    EXPECT_EQ(warnings.size(), 1u);

    GameObject& cam = scene.CreateObject("Camera");
    cam.AddComponent<Camera>();
    cam.transform().SetPosition({0, 10, -10});
    cam.transform().LookAt({0, 0, 0});
    Add("Target", {0, 0, 0}, false);
    Add("Elsewhere", {8, 0, 0}, false);
    ASSERT_TRUE(RaycastFromScreen(scene, {270, 480}, hit));  // the middle of the default screen
    EXPECT_EQ(hit.collider->gameObject().name, "Target");
    EXPECT_FALSE(RaycastFromScreen(scene, {5, 5}, hit));
}

// Each other object breaks one condition: Zone is a trigger, Walker is not static and Off is
// disabled. No step is run before the list is asked for.
TEST_F(PhysicsTest, StaticObstaclesAreEnabledStaticSolidsOnly) {
    auto& wall = Add("Wall", {2, 0, 0}, false, true);
    wall.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    wall.SetSize({4, 1, 0.5f});
    Add("Zone", {0, 0, 0}, true, true);
    Add("Walker", {0, 0, 0}, false, false);
    auto& off = Add("Off", {9, 0, 0}, false, true);
    off.SetEnabled(false);
    std::vector<Bounds> out{Bounds{}};  // replaced, not appended to
    physics().CollectStaticObstacles(out);
    ASSERT_EQ(out.size(), 1u);
    // The quarter turn swaps the extents: the thickness of 0.5 lies along X, from 2 - 0.25, and
    // the length of 4 along Z, up to 2.
    EXPECT_NEAR(out[0].min.x, 1.75f, 1e-4);
    EXPECT_NEAR(out[0].max.z, 2, 1e-4);
}

// ---------------------------------------------------------------- colliders that do not move

// A static wall and a static zone under one holder, both 1 m boxes at A = (1, 0, 0); moving
// probes (solids for the zone, triggers for the wall) wait at A and at B = (10, 0, 0).
struct StaticChangeCase {
    const char* name;
    // Brings the wall and the zone from A to B.
    void (*change)(Scene& scene, GameObject& holder, std::vector<GameObject*>& placed);
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the struct. Without it a parameter is printed as raw bytes.
void PrintTo(const StaticChangeCase& c, std::ostream* os) { *os << c.name; }

// The helpers ask the same question in two ways, by region and by ray, so that neither can go on
// using an old place unnoticed.
class PhysicsStaticChange : public PhysicsTest, public ::testing::WithParamInterface<StaticChangeCase> {
protected:
    static constexpr glm::vec3 kA{1, 0, 0};
    static constexpr glm::vec3 kB{10, 0, 0};
    static constexpr int kProbeLayer = 5;

    // Probes are left moving, since two static colliders do not sense each other. They carry no
    // ContactLog, so a contact with the wall or the zone leaves one line in the journal instead of
    // two.
    Collider& Probe(const std::string& name, glm::vec3 at, bool trigger) {
        GameObject& o = scene.CreateObject(name);
        o.layer = kProbeLayer;  // out of the ray casts below
        o.transform().SetPosition(at);
        auto* c = o.AddComponent<SphereCollider>();
        c->SetRadius(0.2f);
        c->SetTrigger(trigger);
        return *c;
    }
    // The region is a 0.6 m cube, small enough that one around A cannot touch a box standing at B.
    // The zone shares the wall's place but is a trigger, so it must not be in the answer.
    std::vector<Collider*> SolidsAround(glm::vec3 at) {
        std::vector<Collider*> out;
        physics().QueryStaticSolids(Bounds{at - glm::vec3(0.3f), at + glm::vec3(0.3f)}, out);
        return out;
    }
    // Triggers are skipped by default, so the zone cannot be hit in place of the wall. In the
    // scaled case the wall's top is at y = 5, where this ray begins, and a start right on the
    // surface is expected to count as a hit.
    Collider* RayDownAt(glm::vec3 at) {
        RaycastHit hit;
        const uint32_t allButProbes = ~(1u << kProbeLayer);
        return physics().Raycast(Ray{at + glm::vec3(0, 5, 0), {0, -1, 0}}, 10, allButProbes, hit) ? hit.collider : nullptr;
    }
};

// Each case takes the same two boxes from A to B by another route. Whatever is kept about static
// colliders must be brought up to date by the first question asked afterwards, without waiting for
// a step.
TEST_P(PhysicsStaticChange, IsFoundInItsNewPlaceAndNotInTheOld) {
    GameObject& holder = scene.CreateObject("Holder");
    std::vector<GameObject*> placed;
    std::vector<Collider*> colliders;
    for (const char* name : {"Wall", "Zone"}) {
        GameObject& o = scene.CreateObject(name, &holder.transform());
        // The holder stands at the origin, so this local place is also the world place; the cases
        // below build on that.
        o.transform().SetLocalPosition(kA);
        auto* c = o.AddComponent<BoxCollider>();
        c->SetStatic(true);
        c->SetTrigger(std::string(name) == "Zone");
        o.AddComponent<ContactLog>();
        placed.push_back(&o);
        colliders.push_back(c);
    }
    Collider& wall = *colliders[0];
    Collider& zone = *colliders[1];
    Collider& solidAtA = Probe("SolidAtA", kA, false);
    Collider& solidAtB = Probe("SolidAtB", kB, false);
    Collider& triggerAtA = Probe("TriggerAtA", kA, true);
    Collider& triggerAtB = Probe("TriggerAtB", kB, true);
    scene.Step(kFrame);
    // These checks fix the starting state at A. Had the statics not been filed there, the later
    // "not in the old place" checks would pass for nothing.
    ASSERT_TRUE(physics().IsTouching(zone, solidAtA));
    ASSERT_TRUE(physics().IsTouching(triggerAtA, wall));
    ASSERT_EQ(SolidsAround(kA), (std::vector<Collider*>{&wall}));
    ASSERT_EQ(RayDownAt(kA), &wall);
    journal().clear();

    GetParam().change(scene, holder, placed);
    // Asked before the next physics phase, as the character controller does during Update.
    EXPECT_EQ(SolidsAround(kB), (std::vector<Collider*>{&wall}));
    EXPECT_TRUE(SolidsAround(kA).empty());
    EXPECT_EQ(RayDownAt(kB), &wall);
    EXPECT_EQ(RayDownAt(kA), nullptr);

    scene.Step(kFrame);
    EXPECT_TRUE(physics().IsTouching(zone, solidAtB));
    EXPECT_FALSE(physics().IsTouching(zone, solidAtA));
    EXPECT_TRUE(physics().IsTouching(triggerAtB, wall));
    EXPECT_FALSE(physics().IsTouching(triggerAtA, wall));
    // A sorted copy, because the order differs between cases: those that switch a collider off
    // report exits during the change, the others during the step. '+' sorts before '-', which
    // gives the order expected below.
    Journal heard = journal();
    std::sort(heard.begin(), heard.end());
    EXPECT_EQ(heard, (Journal{"Wall+TriggerAtB", "Wall-TriggerAtA", "Zone+SolidAtB", "Zone-SolidAtA"}));

    // Settled: nothing more to tell.
    journal().clear();
    scene.Step(kFrame);
    EXPECT_TRUE(journal().empty());
    // The zone and the wall at B, and the probes at each place with each other.
    EXPECT_EQ(physics().contactCount(), 4u);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, PhysicsStaticChange,
    ::testing::Values(
        StaticChangeCase{"MovedDirectly",
                         [](Scene&, GameObject&, std::vector<GameObject*>& placed) {
                             for (GameObject* o : placed) o->transform().SetPosition({10, 0, 0});
                         }},
        StaticChangeCase{"MovedThroughItsParent",
                         [](Scene&, GameObject& holder, std::vector<GameObject*>&) {
                             // The colliders' own local values stay as they are: 9 from the holder
                             // plus the local 1 gives 10.
                             holder.transform().SetPosition({9, 0, 0});
                         }},
        StaticChangeCase{"MovedThroughItsGrandparent",
                         [](Scene& scene, GameObject& holder, std::vector<GameObject*>&) {
                             GameObject& top = scene.CreateObject("Top");
                             holder.transform().SetParent(&top.transform());
                             // Read once in between, so the move below starts from fresh world values.
                             (void)holder.transform().position();
                             // The change happens two levels above the colliders, so it has to be
                             // passed down through the holder, whose own local values do not
                             // change.
                             top.transform().SetPosition({9, 0, 0});
                         }},
        StaticChangeCase{"MovedToAnotherParent",
                         [](Scene& scene, GameObject&, std::vector<GameObject*>& placed) {
                             GameObject& other = scene.CreateObject("Other");
                             other.transform().SetPosition({9, 0, 0});
                             // With false the local place (1, 0, 0) is kept, so the new parent at
                             // 9 puts the boxes at 10. The change of parent is the only thing that
                             // moves them.
                             for (GameObject* o : placed) o->transform().SetParent(&other.transform(), false);
                         }},
        StaticChangeCase{"CarriedByTheScaleOfItsParent",
                         // Scaled ten times about the origin: the 1 m boxes at 1 become 10 m boxes
                         // at 10, reaching from 5 to 15.
                         [](Scene&, GameObject& holder, std::vector<GameObject*>&) {
                             holder.transform().SetLocalScale({10, 10, 10});
                         }},
        StaticChangeCase{"TurnedWithItsParent",
                         [](Scene&, GameObject& holder, std::vector<GameObject*>& placed) {
                             for (GameObject* o : placed) o->transform().SetLocalPosition({0, 0, 10});
                             // They stood at (0, 0, 10) for a moment only; a quarter turn brings them to B.
                             holder.transform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
                         }},
        StaticChangeCase{"ShiftedByItsCentreValue",
                         [](Scene&, GameObject&, std::vector<GameObject*>& placed) {
                             // The transform stays at 1 and the shape alone shifts, to 1 + 9 = 10.
                             // Watching transforms would not be enough to notice it.
                             for (GameObject* o : placed) o->GetComponent<Collider>()->SetCenter({9, 0, 0});
                         }},
        StaticChangeCase{"SwitchedOffMovedAndSwitchedOn",
                         [](Scene&, GameObject&, std::vector<GameObject*>& placed) {
                             for (GameObject* o : placed) {
                                 o->GetComponent<Collider>()->SetEnabled(false);
                                 // Moved while the collider is disabled, with no step before it is
                                 // enabled again, so the place in force at enabling has to be
                                 // used.
                                 o->transform().SetPosition({10, 0, 0});
                                 o->GetComponent<Collider>()->SetEnabled(true);
                             }
                         }},
        StaticChangeCase{"DeactivatedMovedAndReactivated",
                         [](Scene&, GameObject& holder, std::vector<GameObject*>&) {
                             holder.SetActive(false);
                             holder.transform().SetPosition({9, 0, 0});
                             holder.SetActive(true);
                         }},
        StaticChangeCase{"MovedInAnEarlierFrameWhileSwitchedOff",
                         [](Scene& scene, GameObject& holder, std::vector<GameObject*>& placed) {
                             for (GameObject* o : placed) o->GetComponent<Collider>()->SetEnabled(false);
                             // Whole frames pass while the colliders are off, one before the move
                             // and one after it. A move noticed in such a frame must not be
                             // forgotten by the time they are enabled.
                             scene.Step(kFrame);
                             holder.transform().SetPosition({9, 0, 0});
                             scene.Step(kFrame);
                             for (GameObject* o : placed) o->GetComponent<Collider>()->SetEnabled(true);
                         }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, AColliderThatStartsMovingIsNoLongerFoundWhereItWasFiled) {
    auto& wall = Add("Wall", {0, 0, 0}, false, true);
    Add("Zone", {5, 0, 0}, true, true);
    scene.Step(kFrame);
    std::vector<Collider*> found;
    physics().QueryStaticSolids(Bounds{{-1, -1, -1}, {1, 1, 1}}, found);
    ASSERT_EQ(found, (std::vector<Collider*>{&wall}));
    // No longer static: a moving solid, which the static zone now senses.
    wall.SetStatic(false);
    wall.transform().SetPosition({5, 0, 0});
    found.clear();
    // The region covers both the old place and the new one, so an empty answer means the wall has
    // left the static solids and not just moved out of sight.
    physics().QueryStaticSolids(Bounds{{-10, -1, -10}, {10, 1, 10}}, found);
    EXPECT_TRUE(found.empty());
    scene.Step(kFrame);
    // These are the first lines in the journal: in the first step both colliders were static and 5
    // m apart.
    EXPECT_EQ(journal(), (Journal{"Zone+Wall", "Wall+Zone"}));
}

// Nothing moves here. The contact ends because the pair has become static against static, which
// does not count as touching.
TEST_F(PhysicsTest, AMovingColliderMadeStaticIsFiledAtTheNextPhase) {
    auto& crate = Add("Crate", {0, 0, 0}, false);
    Add("Zone", {0, 0, 0}, true, true);
    scene.Step(kFrame);
    ASSERT_EQ(journal(), (Journal{"Zone+Crate", "Crate+Zone"}));
    journal().clear();
    crate.SetStatic(true);
    scene.Step(kFrame);
    // Two static colliders never touch; the crate is now one of the solids the controller meets.
    EXPECT_EQ(journal(), (Journal{"Zone-Crate", "Crate-Zone"}));
    std::vector<Collider*> found;
    physics().QueryStaticSolids(Bounds{{-1, -1, -1}, {1, 1, 1}}, found);
    EXPECT_EQ(found, (std::vector<Collider*>{&crate}));
}

// Uses the filing counter to show that static colliders are processed again after a change to one
// of them, and not in every frame or for every query.
TEST_F(PhysicsTest, StaticsAreFiledAgainOnlyWhenOneOfThemMovesOrChanges) {
    GameObject& hall = scene.CreateObject("Hall");
    GameObject& wallObject = scene.CreateObject("Wall", &hall.transform());
    auto* wall = wallObject.AddComponent<BoxCollider>();
    wall->SetStatic(true);
    Add("Zone", {4, 0, 0}, true, true);
    auto& walker = Add("Walker", {8, 0, 0}, false);
    GameObject& prop = scene.CreateObject("Prop");  // moves, but holds no collider
    std::vector<Collider*> found;
    auto query = [&] {
        found.clear();
        physics().QueryStaticSolids(Bounds{{-1, -1, -1}, {1, 1, 1}}, found);
    };
    scene.Step(kFrame);
    query();
    const size_t settled = physics().staticFilings();
    for (int i = 0; i < 5; ++i) {
        // The walker goes from 8 to 4 and ends inside Zone, so even a new contact with a static
        // trigger must not cost a filing.
        walker.transform().SetPosition({8.0f - static_cast<float>(i), 0, 0});
        prop.transform().SetPosition({0, static_cast<float>(i), 0});
        query();
        scene.Step(kFrame);
    }
    EXPECT_EQ(physics().staticFilings(), settled) << "only moving things moved";
    EXPECT_EQ(found, (std::vector<Collider*>{wall}));

    hall.transform().SetPosition({0, 0, 3});  // the wall moves with its parent
    // The query itself has to notice the move: with the wall now spanning z from 2.5 to 3.5, it is
    // out of a region that ends at z = 1, and the counter has gone up by one before any step.
    query();
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(physics().staticFilings(), settled + 1);
    scene.Step(kFrame);
    EXPECT_EQ(physics().staticFilings(), settled + 1) << "filed once per change";
    // Eight metres around z = 3 reach from -1 to 7, so the wall is back in the region without
    // having moved.
    wall->SetSize({1, 1, 8});  // reaches back over the origin
    query();
    EXPECT_EQ(found, (std::vector<Collider*>{wall}));
    EXPECT_EQ(physics().staticFilings(), settled + 2);
}

// Changes reach the physics through the colliders' setters: a static solid made a trigger
// leaves the solids at once and back again, while a moving collider's values never cost a
// filing of the static ones.
TEST_F(PhysicsTest, SettersReportStaticChangesAndOnlyThose) {
    auto& wall = Add("Wall", {0, 0, 0}, false, true);
    auto& walker = Add<SphereCollider>("Walker", {8, 0, 0}, false);
    std::vector<Collider*> found;
    auto query = [&] {
        found.clear();
        physics().QueryStaticSolids(Bounds{{-1, -1, -1}, {1, 1, 1}}, found);
        // Returned by value, so each comparison works on its own copy although the vector is
        // reused.
        return found;
    };
    scene.Step(kFrame);
    ASSERT_EQ(query(), (std::vector<Collider*>{&wall}));
    const size_t settled = physics().staticFilings();

    // Radius, centre and the trigger flag are all changed on a collider that is not static, and
    // none of it may touch the static filing count.
    walker.SetRadius(2.0f);
    walker.SetCenter({0, 1, 0});
    walker.SetTrigger(true);
    walker.SetTrigger(false);
    scene.Step(kFrame);
    EXPECT_EQ(physics().staticFilings(), settled) << "a moving collider changed";

    // Setting the value a collider already has must not count as a change.
    wall.SetStatic(true);  // already so: nothing to tell
    scene.Step(kFrame);
    EXPECT_EQ(physics().staticFilings(), settled);

    wall.SetTrigger(true);
    EXPECT_TRUE(query().empty());
    wall.SetTrigger(false);
    EXPECT_EQ(query(), (std::vector<Collider*>{&wall}));
    // One filing for the wall leaving the solids and one for its return, each of them asked for by
    // a query in between.
    EXPECT_EQ(physics().staticFilings(), settled + 2);
}

// Applies random changes and compares both the region query and the contacts with values worked
// out afresh from the transforms. The seed is fixed, so a failing frame can be reproduced.
TEST_F(PhysicsTest, KeptStaticShapesMatchAFreshLookAtTheSceneThroughRandomChanges) {
    // Spheres only, so the expected contacts follow from transform positions and scales alone,
    // without the colliders' own kept shapes.
    Random rng(11);
    std::vector<GameObject*> holders;
    for (int i = 0; i < 6; ++i) {
        GameObject& h = scene.CreateObject("h" + std::to_string(i));
        h.transform().SetPosition({rng.Range(-6.f, 6.f), 0, rng.Range(-6.f, 6.f)});
        holders.push_back(&h);
    }
    std::vector<SphereCollider*> all;
    for (int i = 0; i < 90; ++i) {
        // Two in three are static, 60 of the 90, and these hang under holders so that parent
        // changes reach them. The 30 moving ones stay without a parent. Because static indices are
        // not multiples of 3, h0 and h3 start with no children.
        const bool isStatic = i % 3 != 0;
        GameObject& o = scene.CreateObject("c" + std::to_string(i), isStatic ? &holders[i % holders.size()]->transform() : nullptr);
        o.transform().SetPosition({rng.Range(-8.f, 8.f), rng.Range(-0.5f, 0.5f), rng.Range(-8.f, 8.f)});
        auto* c = o.AddComponent<SphereCollider>();
        c->SetRadius(rng.Range(0.2f, 1.2f));
        c->SetStatic(isStatic);
        c->SetTrigger(i % 2 == 0);
        all.push_back(c);
    }
    // Repeats the rule for scaled spheres, the radius times the largest axis scale. abs keeps a
    // mirrored axis from giving a negative radius.
    auto worldRadius = [](const SphereCollider& c) {
        const glm::vec3 s = glm::abs(c.transform().lossyScale());
        return c.radius() * std::max({s.x, s.y, s.z});
    };
    auto live = [](const SphereCollider& c) { return c.isActiveAndEnabled(); };
    int nearMisses = 0;
    for (int frame = 0; frame < 40; ++frame) {
        for (int k = 0; k < 6; ++k) {
            // Uses the draw as an index, so the upper end passed to the integer Range must be
            // exclusive; an inclusive one could run past the end.
            SphereCollider& c = *all[static_cast<size_t>(rng.Range(0, static_cast<int>(all.size())))];
            GameObject& h = *holders[static_cast<size_t>(rng.Range(0, static_cast<int>(holders.size())))];
            switch (rng.Range(0, 7)) {
                case 0: c.transform().SetPosition(c.transform().position() + glm::vec3(rng.Range(-2.f, 2.f), 0, rng.Range(-2.f, 2.f))); break;
                case 1: h.transform().SetPosition(h.transform().position() + glm::vec3(rng.Range(-2.f, 2.f), 0, rng.Range(-2.f, 2.f))); break;
                // Changes more than size: a child away from its holder's origin is also carried
                // outwards or inwards by the scale.
                case 2: h.transform().SetLocalScale(glm::vec3(rng.Range(0.5f, 1.8f))); break;
                case 3: c.SetEnabled(!c.enabled()); break;
                // Switches a whole group of static colliders in one call, without touching their
                // own enabled flags.
                case 4: h.SetActive(!h.activeSelf()); break;
                case 5: if (c.isStatic()) c.transform().SetParent(&h.transform()); break;
                default: c.SetRadius(rng.Range(0.2f, 1.2f));
            }
        }
        // Ask between frames too, as the controller does.
        const glm::vec3 at{rng.Range(-8.f, 8.f), 0, rng.Range(-8.f, 8.f)};
        const Bounds region{at - glm::vec3(1.5f), at + glm::vec3(1.5f)};
        std::vector<Collider*> found;
        physics().QueryStaticSolids(region, found);
        std::vector<Collider*> expectedFound;
        for (SphereCollider* c : all) {
            if (!c->isStatic() || c->isTrigger() || !live(*c)) continue;
            const glm::vec3 p = c->transform().position();
            const float r = worldRadius(*c);
            // The expected answer goes by each sphere's bounding box, not the sphere itself,
            // because the query works on bounds. A sphere whose box merely clips the region is
            // still expected.
            if (Bounds{p - glm::vec3(r), p + glm::vec3(r)}.Intersects(region)) expectedFound.push_back(c);
        }
        // The query promises no order here, so both lists are sorted by address and compared as
        // sets.
        std::sort(found.begin(), found.end());
        std::sort(expectedFound.begin(), expectedFound.end());
        ASSERT_EQ(found, expectedFound) << "frame " << frame;

        scene.Step(kFrame);
        for (SphereCollider* t : all)
            for (SphereCollider* o : all) {
                if (!t->isTrigger() || o->isTrigger()) continue;
                // The distance between the surfaces: negative when the spheres overlap, positive
                // when there is room between them.
                const float gap = glm::distance(t->transform().position(), o->transform().position()) - worldRadius(*t) - worldRadius(*o);
                if (std::abs(gap) < 1e-3f) continue;  // too close to call across rounding
                // Counts pairs less than half a metre from touching. Wide gaps are easy to get
                // right; these are the ones a stale position or radius would turn into a false
                // contact.
                nearMisses += gap > 0 && gap < 0.5f;
                const bool should = live(*t) && live(*o) && !(t->isStatic() && o->isStatic()) && gap < 0;
                ASSERT_EQ(physics().IsTouching(*t, *o), should)
                    << "frame " << frame << ": " << t->gameObject().name << " / " << o->gameObject().name;
            }
    }
    EXPECT_GT(nearMisses, 20);  // the changes kept bringing shapes close, so misses were tested too
}

}  // namespace
}  // namespace ts::test
