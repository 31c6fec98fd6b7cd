// Floor zones: trigger filtering, the action loop's timing, the marking, the area guard, the two
// timing helpers, and the zone registry's numbering and queries.
#include <gtest/gtest.h>

#include <cmath>

#include "TestSupport.h"

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/StarterAssetsInputs.h"
#include "platform/ui/Image.h"
#include "progression/BuyZone.h"
#include "shopfloor/CashMachineMarker.h"
#include "shopfloor/ContainerZone.h"
#include "shopfloor/ConveyorZone.h"
#include "shopfloor/ICashier.h"
#include "shopfloor/ShelfMarker.h"
#include "world/CollidersTrigger.h"
#include "world/Container.h"
#include "world/DelayedCall.h"
#include "world/FillTimer.h"
#include "world/Player.h"
#include "world/Toy.h"
#include "world/Zone.h"
#include "world/ZonesHandler.h"

namespace ts {
namespace {

using test::LogCapture;

// Records every action with the frame it ran in, and what the exit hooks were handed.
class ProbeZone : public Zone {
    TS_COMPONENT(ProbeZone)
public:
    // Defaulted equality lets a whole vector of actions be compared in one EXPECT_EQ, so a table
    // row checks frame, count and order together.
    struct Action {
        int frame;
        int times;
        bool operator==(const Action&) const = default;
    };
    std::vector<Action> actions;
    bool keepPlayerOnExit = false;  // an override that does not forget the player
    // Each entry says whether the hook got a player or null, and both hooks write to the same
    // list, so it also shows the order in which they ran.
    std::vector<std::string> exitLog;

    void DoAction(int times) override { actions.push_back({scene().clock().frameCount, times}); }
    // The entry is written before the base call, so it describes what the zone passed in. Skipping
    // the base call leaves the current player set, and AfterPlayerExit is then handed that player
    // instead of null.
    void OnPlayerExit(Player* player) override {
        exitLog.push_back(player ? "exit:player" : "exit:none");
        if (!keepPlayerOnExit) Zone::OnPlayerExit(player);
    }
    void AfterPlayerExit(Player* player) override { exitLog.push_back(player ? "after:player" : "after:none"); }
};

// A zone class derived from ContainerZone: the registry's container queries must not count it.
class DerivedContainerZone : public ContainerZone {
    // It adds nothing to its base, so a query that leaves it out can only be doing so because it
    // compares the exact class.
    TS_COMPONENT(DerivedContainerZone)
};
// The conveyor counterpart: GetConveyors leaves it out, while UnlockedToyTypes still counts it
// through its ConveyorZone base.
class DerivedConveyorZone : public ConveyorZone {
    TS_COMPONENT(DerivedConveyorZone)
};

// Captures log lines for the duration of a test.
constexpr int kPlayerLayer = 3;

// ---------------------------------------------------------------- triggers and the action loop

class ZoneLoop : public ::testing::Test {
protected:
    // The registry is created before any zone so that zones find it when they wake. The player
    // object is switched off while Player and its inventory are attached, so PlayerInventory is
    // already set when the object is activated.
    ZoneLoop() {
        scene.CreateObject("Zones").AddComponent<ZonesHandler>();
        GameObject& p = scene.CreateObject("Player");
        p.layer = kPlayerLayer;
        inputs = p.AddComponent<StarterAssetsInputs>();
        p.SetActive(false);
        player = p.AddComponent<Player>();
        player->PlayerInventory = p.AddComponent<ts::Container>();
        p.SetActive(true);
        player->_starterAssetsInputs = inputs;
        playerCollider = p.AddComponent<SphereCollider>();
        p.transform().SetPosition({50, 0, 0});  // far from every trigger until a test moves it

        // The crate shares the player's layer but has no Player component. It passes the trigger's
        // mask, so it tests the zone's own check for a player rather than the layer filter.
        GameObject& other = scene.CreateObject("Crate");
        other.layer = kPlayerLayer;
        otherCollider = other.AddComponent<SphereCollider>();
        other.transform().SetPosition({-50, 0, 0});
    }

    // A zone with its own trigger volume; configured before it wakes.
    ProbeZone& MakeZone(float delay, bool repeated, bool onlyIfStopped = false, Transform* marking = nullptr) {
        // The object stays inactive until every field is set, because the zone reads its
        // configuration when it wakes. Each call also overwrites the fixture's trigger pointer, so
        // Enter and Exit act on the zone made last.
        GameObject& o = scene.CreateObject("Zone");
        o.SetActive(false);
        trigger = o.AddComponent<CollidersTrigger>();
        trigger->_layerToInteract = 1 << kPlayerLayer;
        auto* box = o.AddComponent<BoxCollider>();
        box->SetTrigger(true);
        box->SetSize({2, 2, 2});
        auto* zone = o.AddComponent<ProbeZone>();
        zone->_collidersTrigger = trigger;
        zone->_delayBetweenAction = delay;
        zone->_isRepeatedAction = repeated;
        zone->_onlyIfStopped = onlyIfStopped;
        zone->_visualBounds = marking;
        o.SetActive(true);
        return *zone;
    }

    // Steps n frames of dt seconds each. Most tests use 0.125 or 0.25 style values, which floats
    // hold exactly, so frame counts do not drift through rounding.
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) scene.Step(dt);
    }
    // Entering and leaving as the physics reports them, between frames; the routine's first
    // step uses the last frame's duration.
    void Enter() { trigger->OnTriggerEnter(*playerCollider); }
    // Calls the handler directly, so the exit takes effect at once and needs no frame to pass.
    void Exit() { trigger->OnTriggerExit(*playerCollider); }

    // The scene holds every object made here; the pointers below are borrowed from it and are
    // usable only while it and their objects live.
    Scene scene;
    Player* player = nullptr;
    StarterAssetsInputs* inputs = nullptr;
    SphereCollider* playerCollider = nullptr;
    SphereCollider* otherCollider = nullptr;
    CollidersTrigger* trigger = nullptr;
};

// The mask holds one bit per layer, and the same filter must apply to entering and leaving. A mask
// that let one through without the other would leave a zone occupied for good or send it an exit
// with no entry.
TEST_F(ZoneLoop, TriggerPassesOnlyLayersInItsMask) {
    struct Case {
        int mask;
        int layer;
        bool reported;
    };
    // Worked rows: mask 1 << 3 is 8, and layer 35 is taken modulo 32, giving bit 3, so it passes.
    // Bit 31 makes the int negative and must still match, which is why it is built from an
    // unsigned shift. Mask 0 passes nothing, and -1 has all bits set.
    const Case cases[] = {
        {1 << 3, 3, true},    {1 << 3, 4, false},  {1 << 3, 0, false},
        {1 << 3, 35, true},   // layer mod 32
        {static_cast<int>(1u << 31), 31, true}, {0, 0, false}, {-1, 17, true},
    };
    for (const Case& c : cases) {
        GameObject& o = scene.CreateObject("Volume");
        // The volume gets no collider of its own, so the two direct calls below are what moves its
        // counters.
        auto* t = o.AddComponent<CollidersTrigger>();
        t->_layerToInteract = c.mask;
        int entered = 0, exited = 0;
        t->Entered.Add([&](Collider&) { ++entered; });
        t->Exited.Add([&](Collider&) { ++exited; });
        // The one crate is reused with a new layer for each row; the filter looks at the layer of
        // the collider's object at the time of the call.
        otherCollider->gameObject().layer = c.layer;
        t->OnTriggerEnter(*otherCollider);
        t->OnTriggerExit(*otherCollider);
        EXPECT_EQ(entered, c.reported ? 1 : 0) << "mask " << c.mask << " layer " << c.layer;
        EXPECT_EQ(exited, c.reported ? 1 : 0) << "mask " << c.mask << " layer " << c.layer;
    }
}

// Each occupied frame gives one action with times 1. When the frame is longer than the delay, a
// second call carries the truncated quotient frame / delay: 0.02 / 0.007 is 2.86, so times is 2.
// When the delay is at least as long as the frame there is no second call, and the loop waits
// instead: 0.1 s at 0.02 s a frame acts on frames 0, 5 and 10.
TEST_F(ZoneLoop, ActionTimingAtAGivenFrameTime) {
    struct Case {
        const char* what;
        float frame;
        float delay;
        bool repeated;
        int frames;
        std::vector<ProbeZone::Action> expected;  // frames counted from the entry frame
    };
    const Case cases[] = {
        {"not repeated: one action, in the frame of entry", 1.0f / 60, 0.1f, false, 30, {{0, 1}}},
        {"0.01 s at 50 fps: 1 then 2 every frame", 0.02f, 0.01f, true, 3,
         {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 1}, {3, 2}}},
        {"0.007 s at 50 fps: 2.86 truncates to 2", 0.02f, 0.007f, true, 1, {{0, 1}, {0, 2}, {1, 1}, {1, 2}}},
        {"0.005 s at 60 fps: 3 extra", 1.0f / 60, 0.005f, true, 1, {{0, 1}, {0, 3}, {1, 1}, {1, 3}}},
        {"delay equal to the frame is waited, not made up", 0.02f, 0.02f, true, 3, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
        {"0.1 s at 50 fps: every fifth frame", 0.02f, 0.1f, true, 11, {{0, 1}, {5, 1}, {10, 1}}},
        {"0.5 s at 8 fps: every fourth frame", 0.125f, 0.5f, true, 9, {{0, 1}, {4, 1}, {8, 1}}},
    };
    for (const Case& c : cases) {
        ProbeZone& zone = MakeZone(c.delay, c.repeated);
        // One frame must pass before entry, because the action on entry is computed from the last
        // frame's duration. It also gives the new zone a frame to settle in.
        Frames(1, c.frame);
        // Entry happens between steps, so the action it causes still carries the number of the
        // frame just finished. That number becomes frame 0 of the row.
        const int entry = scene.clock().frameCount;
        Enter();
        Frames(c.frames, c.frame);
        std::vector<ProbeZone::Action> got;
        // Frame numbers keep growing across the rows, since they share one scene; subtracting the
        // entry frame makes each row independent of those before it.
        for (auto a : zone.actions) got.push_back({a.frame - entry, a.times});
        EXPECT_EQ(got, c.expected) << c.what;
        Exit();
        // Destruction completes at the end of a frame, so one more frame is stepped to have the
        // old zone gone before the next row makes its own.
        scene.Destroy(zone.gameObject());
        Frames(1, c.frame);
    }
}

// With the stick held, five frames of 0.1 s cover the whole 0.5 s delay and still nothing happens,
// so the loop is waiting for the input and not for the delay.
TEST_F(ZoneLoop, OnlyIfStoppedWaitsForTheInputToBeReleased) {
    ProbeZone& zone = MakeZone(0.5f, true, /*onlyIfStopped=*/true);
    Frames(1, 0.1f);
    inputs->move = {0.0f, 1.0f};
    Enter();
    Frames(5, 0.1f);
    EXPECT_TRUE(zone.actions.empty());
    // The length of (0.05, 0.05) is about 0.07. A small non-zero value is used so that a test for
    // exactly zero would fail here.
    inputs->move = {0.05f, 0.05f};  // below the dead zone counts as released
    Frames(1, 0.1f);
    ASSERT_EQ(zone.actions.size(), 1u);
    // The action falls in the very frame in which the release is first seen.
    EXPECT_EQ(zone.actions[0].frame, scene.clock().frameCount);
}

// At 0.125 s a frame, the 0.5 s delay is 4 frames. Had the first loop survived the exit, it would
// have acted 2 frames after re-entry, so the missing 2 in the expected list shows that it was
// stopped and not left running beside the new one.
TEST_F(ZoneLoop, LeavingAndReenteringRestartsFromTheFirstAction) {
    ProbeZone& zone = MakeZone(0.5f, true);
    Frames(1, 0.125f);
    Enter();  // acts now, next due 4 frames later
    Frames(2, 0.125f);
    Exit();
    const int reentry = scene.clock().frameCount;
    Enter();
    Frames(6, 0.125f);
    std::vector<int> frames;
    for (auto a : zone.actions) frames.push_back(a.frame - reentry);
    // The first loop's action came 2 frames before re-entry; the new loop acts at once and
    // then every 4 frames from there, not from the first entry.
    EXPECT_EQ(frames, (std::vector<int>{-2, 0, 4}));
}

// The exit handler has two guards: the zone must be occupied, and the leaving collider must belong
// to a player. Without the second, a crate sliding out would stop the loop while the player still
// stands inside.
TEST_F(ZoneLoop, ExitsAreIgnoredFromNonPlayersAndWhileUnoccupied) {
    ProbeZone& zone = MakeZone(0.25f, true);
    Frames(1, 0.125f);
    Exit();  // unoccupied
    EXPECT_TRUE(zone.exitLog.empty());
    Enter();
    trigger->OnTriggerExit(*otherCollider);  // a collider without a Player
    Frames(4, 0.125f);
    EXPECT_TRUE(zone.exitLog.empty());
    EXPECT_TRUE(zone.HasPlayer());
    // The delay of 0.25 s is two frames of 0.125 s, so four frames after entry add two actions to
    // the first one.
    EXPECT_EQ(zone.actions.size(), 3u);  // still acting: frames 0, 2, 4
}

// On leaving, OnPlayerExit runs first and AfterPlayerExit second, and the second is handed
// whatever player the zone still holds. The base OnPlayerExit clears it, so the usual value is
// null; an override that skips the base passes the player on.
TEST_F(ZoneLoop, AfterPlayerExitSeesWhatOnPlayerExitLeft) {
    struct Case {
        bool keepPlayer;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {false, {"exit:player", "after:none"}},
        {true, {"exit:player", "after:player"}},
    };
    for (const Case& c : cases) {
        ProbeZone& zone = MakeZone(0.25f, true);
        zone.keepPlayerOnExit = c.keepPlayer;
        Frames(1, 0.125f);
        Enter();
        Exit();
        EXPECT_EQ(zone.exitLog, c.log);
        // This holds for both rows: even when the override kept the player, the zone is empty once
        // both hooks have run.
        EXPECT_FALSE(zone.HasPlayer());
        const size_t acted = zone.actions.size();
        // Six frames are 0.75 s, enough for three more actions at this delay if the loop were
        // still alive.
        Frames(6, 0.125f);
        EXPECT_EQ(zone.actions.size(), acted) << "the loop stops on exit";
        scene.Destroy(zone.gameObject());
    }
}

// An entry that arrives while the zone is disabled is dropped, not remembered. Enabling the zone
// does not bring the player in; a new entry is needed.
TEST_F(ZoneLoop, DisabledZoneIgnoresItsTrigger) {
    ProbeZone& zone = MakeZone(0.25f, true);
    zone.SetEnabled(false);
    Frames(1, 0.125f);
    Enter();
    Frames(3, 0.125f);
    EXPECT_TRUE(zone.actions.empty());
    EXPECT_FALSE(zone.HasPlayer());
    zone.SetEnabled(true);
    Enter();
    // No frame is stepped between Enter and this check: the first action runs inside the entry
    // call itself.
    EXPECT_EQ(zone.actions.size(), 1u);
}

// The marking grows by a fifth in x and z and keeps its height: (2, 1, 3) becomes (2.4, 1, 3.6).
// The rest scale is deliberately not 1 and differs per axis, so growing to a fixed size or
// resetting to 1 would fail.
TEST_F(ZoneLoop, MarkingGrowsOnEntryAndReturnsToRestOnExit) {
    GameObject& mark = scene.CreateObject("Marking");
    mark.transform().SetLocalScale({2, 1, 3});
    MakeZone(0.25f, true, false, &mark.transform());
    Frames(1, 0.1f);
    Enter();
    Frames(1, 0.1f);
    // The strict bounds show that the growth is gradual: after one 0.1 s frame the scale has left
    // its rest value but has not reached the target.
    const glm::vec3 midway = mark.transform().localScale();
    EXPECT_GT(midway.x, 2.0f);
    EXPECT_LT(midway.x, 2.4f);
    Frames(3, 0.1f);  // 0.3 s and more
    EXPECT_NEAR(mark.transform().localScale().x, 2.4f, 1e-4);
    EXPECT_NEAR(mark.transform().localScale().y, 1.0f, 1e-4);
    EXPECT_NEAR(mark.transform().localScale().z, 3.6f, 1e-4);
    Exit();
    // Four frames give the way back the same 0.4 s that growing had. Ending at exactly 2 and 3
    // matters, since an error here would add up with every visit.
    Frames(4, 0.1f);
    EXPECT_NEAR(mark.transform().localScale().x, 2.0f, 1e-4);
    EXPECT_NEAR(mark.transform().localScale().z, 3.0f, 1e-4);
}

// The other tests call the trigger by hand; this one moves the player and lets the physics step
// report the overlap, which covers the wiring between collider, trigger and zone.
TEST_F(ZoneLoop, WalkingInAndOutThroughThePhysics) {
    ProbeZone& zone = MakeZone(0.25f, true);
    zone.transform().SetPosition({0, 0, 0});
    Frames(2, 0.125f);
    EXPECT_TRUE(zone.actions.empty());
    player->transform().SetPosition({0.5f, 0, 0});
    // One step is enough for both: the overlap is found and the first action runs within the same
    // frame.
    Frames(1, 0.125f);
    ASSERT_EQ(zone.actions.size(), 1u);
    EXPECT_EQ(zone.actions[0].frame, scene.clock().frameCount);
    EXPECT_EQ(zone.CurrentPlayer(), player);
    Frames(2, 0.125f);
    EXPECT_EQ(zone.actions.size(), 2u);
    player->transform().SetPosition({10, 0, 0});
    // The third action was due two frames after the second. The exit is noticed in the first of
    // these four frames, so it never comes.
    Frames(4, 0.125f);
    EXPECT_FALSE(zone.HasPlayer());
    EXPECT_EQ(zone.actions.size(), 2u);
}

// The check comes before the assignment, so a refused number leaves the old one in place. Zero is
// the lowest value accepted.
TEST_F(ZoneLoop, NegativeAreaNumberIsRefusedAndLeavesItUnchanged) {
    ProbeZone& zone = MakeZone(0.25f, true);
    zone.SetAreaNumber(2);
    EXPECT_THROW(zone.SetAreaNumber(-1), std::invalid_argument);
    EXPECT_EQ(zone.AreaNumber(), 2);
    zone.SetAreaNumber(0);
    EXPECT_EQ(zone.AreaNumber(), 0);
}

// A value read from scene fields must not throw as the setter does. It is turned into 0, and the
// log line carries the object's name so that the bad entry can be found in the scene.
TEST_F(ZoneLoop, NegativeAreaFromTheSceneIsLoggedOnceAndReadAsZero) {
    LogCapture log;
    GameObject& o = scene.CreateObject("BadZone");
    o.SetActive(false);
    auto* zone = o.AddComponent<ProbeZone>();
    Json fields = {{"AreaNumber", -4}};
    ReadComponentFields(*zone, fields, {});
    // The bad value is read while the object is off, the order a scene load is imitated with here;
    // activation follows with the field already in place.
    o.SetActive(true);
    EXPECT_EQ(zone->AreaNumber(), 0);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("BadZone"), std::string::npos);
}

// ---------------------------------------------------------------- DelayedCall and FillTimer

TEST(ZoneTimers, DelayedCallCountsRealSeconds) {
    Scene scene;
    // The Image serves only as a component that can run the routine; the delayed call does not
    // touch it.
    auto* owner = scene.CreateObject("Owner").AddComponent<Image>();
    scene.clock().timeScale = 0.25f;
    int calls = 0;
    int firedAt = -1;
    owner->StartRoutine(DelayedCall::Run(
        [&] {
            ++calls;
            firedAt = scene.clock().frameCount;
        },
        1.0f));
    // Step takes real seconds, so 1 s is reached after 8 steps of 0.125 s. On scaled time it would
    // take 32 steps and the 20 made here would not be enough. They do leave room for a second
    // firing at step 16, which the count of 1 rules out.
    for (int i = 0; i < 20; ++i) scene.Step(0.125f);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(firedAt, 8);  // 1 s of real time, whatever the time scale
}

TEST(ZoneTimers, FillTimerRisesToOneOverItsTimeThenEmpties) {
    Scene scene;
    GameObject& o = scene.CreateObject("Ring");
    auto* image = o.AddComponent<Image>();
    // A non-zero start shows that the timer sets the fill from its own elapsed time and does not
    // add to what was there.
    image->SetFillAmount(0.7f);
    scene.clock().timeScale = 0.5f;  // real time: the scale does not slow the ring
    // The routine's first step uses the last frame's duration, so a frame of 0.25 s has to exist
    // before the timer starts.
    scene.Step(0.25f);
    auto handle = image->StartRoutine(FillTimer::Fill(image, 2.0f));
    // Taken before any further step: starting the routine already runs its first part, so the ring
    // shows 0.25 / 2 = 0.125 at once.
    std::vector<float> fills{image->fillAmount};
    for (int i = 0; i < 9; ++i) {
        scene.Step(0.25f);
        fills.push_back(image->fillAmount);
    }
    // Each frame adds 0.25 s / 2 s = 0.125. The full ring stays visible for one frame before it is
    // emptied, and the second zero shows that it stays empty.
    const std::vector<float> expected{0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f, 0.0f, 0.0f};
    ASSERT_EQ(fills.size(), expected.size());
    for (size_t i = 0; i < fills.size(); ++i) EXPECT_NEAR(fills[i], expected[i], 1e-5) << "frame " << i;
    EXPECT_FALSE(image->IsRunning(handle));
}

// With a time of zero there is nothing to divide by, so the routine empties the image and ends
// inside StartRoutine, before any frame is stepped.
TEST(ZoneTimers, FillTimerWithNoTimeOnlyEmptiesTheImage) {
    Scene scene;
    auto* image = scene.CreateObject("Ring").AddComponent<Image>();
    image->SetFillAmount(0.7f);
    auto handle = image->StartRoutine(FillTimer::Fill(image, 0.0f));
    EXPECT_EQ(image->fillAmount, 0.0f);
    EXPECT_FALSE(image->IsRunning(handle));
}

// ---------------------------------------------------------------- the registry

struct ZoneRow {
    const char* name;
    // The derived kinds are built and configured like their bases and differ only in class. Plain
    // is a ProbeZone, which is neither a container nor a conveyor.
    enum Kind { Container, Conveyor, DerivedContainer, DerivedConveyor, Plain } kind;
    PortableType type = PortableType::RedToy;
    bool customers = false;
    bool canTake = false;
    bool canPut = false;
    int area = 0;
    glm::vec3 position{0};
    // Capacity and items apply to the container kinds only. Leave items at 0 for the others: Add
    // puts the toys into the object's Container, which those kinds do not have.
    int capacity = 4;
    int items = 0;
};

class Registry : public ::testing::Test {
protected:
    // The registry must exist before the first Add, since zones register with it when they are
    // activated.
    Registry() { handler = scene.CreateObject("Zones").AddComponent<ZonesHandler>(); }

    // Builds the zone on an inactive object, sets every field, and only then activates it.
    // Registration happens on activation, so listeners and queries see a fully configured zone.
    Zone& Add(const ZoneRow& s) {
        GameObject& o = scene.CreateObject(s.name);
        o.SetActive(false);
        o.transform().SetPosition(s.position);
        Zone* zone = nullptr;
        switch (s.kind) {
            case ZoneRow::Container:
            case ZoneRow::DerivedContainer: {
                auto* c = o.AddComponent<ts::Container>();
                c->_maxItems = s.capacity;
                c->_transferSpeed = 0.0f;
                // Both classes are held through the base pointer so that they get exactly the same
                // settings, and only the class can explain a different query result.
                ContainerZone* z = s.kind == ZoneRow::Container ? o.AddComponent<ContainerZone>()
                                                                 : o.AddComponent<DerivedContainerZone>();
                z->_zoneContainer = c;
                z->_portableType = s.type;
                z->_canTakeItems = s.canTake;
                z->_canPutItems = s.canPut;
                // The customer flag is set through the scene field reader, under the name it has
                // in scene data, unlike the other fields, which are assigned directly.
                Json flag = {{"IsAbleToCustomers", s.customers}};
                ReadComponentFields(*z, flag, {});
                zone = z;
                break;
            }
            case ZoneRow::Conveyor:
            case ZoneRow::DerivedConveyor: {
                ConveyorZone* z = s.kind == ZoneRow::Conveyor ? o.AddComponent<ConveyorZone>()
                                                               : o.AddComponent<DerivedConveyorZone>();
                z->_toysType = s.type;
                zone = z;
                break;
            }
            case ZoneRow::Plain: zone = o.AddComponent<ProbeZone>(); break;
        }
        zone->SetAreaNumber(s.area);
        o.SetActive(true);
        // The toys go in after activation, so a zone is registered empty and stocked afterwards.
        // Queries therefore have to read the item count when asked.
        for (int i = 0; i < s.items; ++i) {
            GameObject& t = scene.CreateObject("Toy");
            auto* toy = t.AddComponent<Toy>();
            // Any is a filter and not a kind a toy can have, so a store that takes anything is
            // stocked with red toys.
            toy->_toyType = s.type == PortableType::Any ? PortableType::RedToy : s.type;
            o.GetComponent<ts::Container>()->TryAdd(toy, TransferType::MoveTo);
        }
        return *zone;
    }
    // Zones register in the order of the list. Expected results rely on it, both for the order of
    // returned lists and for ties in distance.
    void AddAll(std::initializer_list<ZoneRow> specs) {
        for (const ZoneRow& s : specs) Add(s);
    }
    template <class T>
    static std::vector<std::string> Names(const std::vector<T*>& zones) {
        std::vector<std::string> out;
        for (T* z : zones) out.push_back(z->gameObject().name);
        return out;
    }
    // Turns a single result into a list, with null as an empty one. Tables can then write {} for
    // "found nothing" and a missing zone does not crash the test.
    static std::vector<std::string> Names(Zone* zone) {
        return zone ? std::vector<std::string>{zone->gameObject().name} : std::vector<std::string>{};
    }

    Scene scene;
    ZonesHandler* handler = nullptr;
};

using Z = ZoneRow;
constexpr auto Red = PortableType::RedToy;
constexpr auto Blue = PortableType::BlueToy;
constexpr auto Money = PortableType::Money;
constexpr auto Any = PortableType::Any;

// The shop is laid out so that a wrong rule picks a visibly wrong zone. The probe stands on the
// agent itself and the derived shelf is one unit away, so a nearest query that forgot the exact
// class check would return one of them.
TEST_F(Registry, QueriesOnASmallShop) {
    // Area 1 on the left, area 2 on the right; the origin is where the asking agent stands.
    AddAll({
        {"redShelfFar", Z::Container, Red, true, false, true, 1, {-9, 0, 0}, 4, 1},
        {"redShelfNear", Z::Container, Red, true, false, true, 1, {-3, 0, 0}, 4, 0},
        {"blueShelf", Z::Container, Blue, true, false, true, 1, {-2, 0, 0}, 2, 2},
        {"redTray", Z::Container, Red, false, true, false, 1, {-5, 0, 0}, 4, 3},
        {"anyStore", Z::Container, Any, false, false, true, 2, {1, 0, 0}, 4, 0},
        {"desk", Z::Container, Money, true, true, false, 2, {6, 0, 0}, 10, 0},
        {"derivedShelf", Z::DerivedContainer, Red, true, true, true, 1, {-1, 0, 0}, 4, 4},
        {"redLine", Z::Conveyor, Red, false, false, false, 1, {-20, 0, 0}},
        {"blueLine", Z::Conveyor, Blue, false, false, false, 2, {20, 0, 0}},
        {"derivedLine", Z::DerivedConveyor, Blue, false, false, false, 2, {21, 0, 0}},
        {"probe", Z::Plain, Red, false, false, false, 1, {0, 0, 0}},
    });
    // The agent is a bare object left where it was created; the nearest queries measure from its
    // transform.
    const Transform& from = scene.CreateObject("Agent").transform();
    using Names_t = std::vector<std::string>;
    // The queries are stored as functions and run later in one loop, so each failure is reported
    // with its own text and the rest still run.
    struct Case {
        const char* query;
        std::function<Names_t()> run;
        Names_t expected;
    };
    // Any means different things here. In the list queries it matches every kind; in
    // GetNearestZone and GetNearestPutZone it matches only zones whose own kind is Any.
    // GetNearestTakeZone with Any accepts every kind and drops the _canTakeItems test: in area 1
    // it returns the blue shelf at distance 2. Fill limits are inclusive: the far red shelf holds
    // 1 of 4, exactly 0.25, and is listed at 0.25. Area -1 lifts the area limit.
    const std::vector<Case> cases = {
        {"GetConveyors(Any) lists exact conveyors", [&] { return Names(handler->GetConveyors(Any)); }, {"redLine", "blueLine"}},
        {"GetConveyors(Blue)", [&] { return Names(handler->GetConveyors(Blue)); }, {"blueLine"}},
        {"GetContainerZones(Any, customers)", [&] { return Names(handler->GetContainerZones(Any, true)); },
         {"redShelfFar", "redShelfNear", "blueShelf", "desk"}},
        {"GetContainerZones(Red, not customers)", [&] { return Names(handler->GetContainerZones(Red, false)); }, {"redTray"}},
        {"GetContainerZones(Any, not customers) takes an Any zone", [&] { return Names(handler->GetContainerZones(Any, false)); },
         {"redTray", "anyStore"}},
        {"GetZonesFilledAtLeast(0.25, Any, customers)", [&] { return Names(handler->GetZonesFilledAtLeast(0.25f, Any, true)); },
         {"redShelfFar", "blueShelf"}},
        {"GetZonesFilledAtLeast(0, Red, customers) counts empty shelves",
         [&] { return Names(handler->GetZonesFilledAtLeast(0.0f, Red, true)); }, {"redShelfFar", "redShelfNear"}},
        {"GetZonesFilledAtLeast(0.5, Red): both red shelves below", [&] { return Names(handler->GetZonesFilledAtLeast(0.5f, Red, true)); },
         {}},
        {"GetZonesFilledAtLeast(0.5, Green): no such zone at all",
         [&] { return Names(handler->GetZonesFilledAtLeast(0.5f, PortableType::GreenToy, true)); }, {}},
        {"GetNearestZone(Red, customers)", [&] { return Names(handler->GetNearestZone(from, Red, true)); }, {"redShelfNear"}},
        {"GetNearestZone(Any) is an exact kind", [&] { return Names(handler->GetNearestZone(from, Any, true)); }, {}},
        {"GetNearestZoneWithItems(Red, customers)", [&] { return Names(handler->GetNearestZoneWithItems(from, Red, true)); },
         {"redShelfFar"}},
        {"GetNearestZone(Money, customers) finds the desk", [&] { return Names(handler->GetNearestZone(from, Money, true)); }, {"desk"}},
        {"GetNearestTakeZone(Any, 1) ignores _canTakeItems", [&] { return Names(handler->GetNearestTakeZone(from, Any, 1)); },
         {"blueShelf"}},
        {"GetNearestTakeZone(Red, 1) needs _canTakeItems", [&] { return Names(handler->GetNearestTakeZone(from, Red, 1)); }, {"redTray"}},
        {"GetNearestTakeZone(Red, 2): none in that area", [&] { return Names(handler->GetNearestTakeZone(from, Red, 2)); }, {}},
        {"GetNearestTakeZone(Any, -1) searches every area", [&] { return Names(handler->GetNearestTakeZone(from, Any, -1)); },
         {"anyStore"}},
        {"GetNearestPutZone(Red, 1) needs free space and _canPutItems",
         [&] { return Names(handler->GetNearestPutZone(from, Red, 1)); }, {"redShelfNear"}},
        {"GetNearestPutZone(Any, 1) finds nothing: exact kind", [&] { return Names(handler->GetNearestPutZone(from, Any, 1)); }, {}},
        {"GetNearestPutZone(Any, -1) finds only the Any zone", [&] { return Names(handler->GetNearestPutZone(from, Any, -1)); }, {"anyStore"}},
        {"GetNearestPutZone(Blue, 1): the blue shelf is full", [&] { return Names(handler->GetNearestPutZone(from, Blue, 1)); }, {}},
        {"GetPutZones(Any, 1) lists every open put zone", [&] { return Names(handler->GetPutZones(Any, 1)); },
         {"redShelfFar", "redShelfNear"}},
        {"GetPutZones(Any, -1)", [&] { return Names(handler->GetPutZones(Any, -1)); }, {"redShelfFar", "redShelfNear", "anyStore"}},
        {"GetPutZones(Red, 2)", [&] { return Names(handler->GetPutZones(Red, 2)); }, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(c.run(), c.expected) << c.query;

    struct Flag {
        const char* query;
        bool got, expected;
    };
    // HasConveyor treats Any as a kind of its own: two conveyors exist, but neither carries Any,
    // so the answer is false.
    const Flag flags[] = {
        {"HasConveyor(Red)", handler->HasConveyor(Red), true},
        {"HasConveyor(Any) is exact", handler->HasConveyor(Any), false},
        {"HasConveyor(Money)", handler->HasConveyor(Money), false},
    };
    for (const Flag& f : flags) EXPECT_EQ(f.got, f.expected) << f.query;
}

// CountCustomerZones returns both totals from one call. They must agree with the sizes of the two
// lists, so a change to the rules of one side has to be made on the other as well.
TEST_F(Registry, CustomerZoneCountsAreWhatTheListsOfCustomerZonesAndOfFilledOnesHold) {
    AddAll({
        {"redShelfFar", Z::Container, Red, true, false, true, 1, {-9, 0, 0}, 4, 1},
        {"redShelfNear", Z::Container, Red, true, false, true, 1, {-3, 0, 0}, 4, 0},
        {"blueShelf", Z::Container, Blue, true, false, true, 1, {-2, 0, 0}, 2, 2},
        {"redTray", Z::Container, Red, false, true, false, 1, {-5, 0, 0}, 4, 3},
        {"noRoomShelf", Z::Container, Red, true, false, true, 1, {-4, 0, 0}, 0, 0},
        {"desk", Z::Container, Money, true, true, false, 2, {6, 0, 0}, 10, 5},
        {"derivedShelf", Z::DerivedContainer, Red, true, true, true, 1, {-1, 0, 0}, 4, 4},
        {"redLine", Z::Conveyor, Red, false, false, false, 1, {-20, 0, 0}},
    });
    struct Case {
        const char* name;
        float percent;
        int filled;
    };
    // Customer zones: the three shelves, the shelf without room and the desk; not the tray, the
    // subclass or the line.
    const Case cases[] = {
        {"every zone is filled to nothing at least, the one without room too", 0.0f, 5},
        {"a quarter: the far red shelf, the blue shelf and the half-full desk", 0.25f, 3},
        {"a half: the full blue shelf and the desk", 0.5f, 2},
        {"full only: the blue shelf", 1.0f, 1},
        {"above full: none", 1.5f, 0},
        {"NaN: none", std::nanf(""), 0},
    };
    // Fill levels of the customer zones are 1/4, 0/4, 2/2, 0 of 0 and 5/10. At 0.25 the first,
    // third and last pass, giving 3; at 0.5 only 2/2 and 5/10 do. The shelf with no capacity
    // passes at 0 and at nothing higher. Every comparison with NaN is false, so a NaN limit counts
    // none.
    for (const Case& c : cases) {
        const ZonesHandler::CustomerZoneCount n = handler->CountCustomerZones(c.percent);
        EXPECT_EQ(n.zones, static_cast<int>(handler->GetContainerZones(Any, true).size())) << c.name;
        // The fixed number guards against the count and the list being wrong in the same way,
        // which comparing them with each other would not show.
        EXPECT_EQ(n.zones, 5) << c.name;
        EXPECT_EQ(n.filled, static_cast<int>(handler->GetZonesFilledAtLeast(c.percent, Any, true).size())) << c.name;
        EXPECT_EQ(n.filled, c.filled) << c.name;
    }
}

// All three zones are exactly 4 units away and qualify for every query: open to customers,
// takeable, puttable, with one item and room for three more. Only a strict "nearer than"
// comparison keeps the first one found, and a choice that changed between calls would make agents
// waver.
TEST_F(Registry, EqualDistanceGoesToTheEarlierRegisteredZone) {
    AddAll({
        {"east", Z::Container, Red, true, true, true, 0, {4, 0, 0}, 4, 1},
        {"west", Z::Container, Red, true, true, true, 0, {-4, 0, 0}, 4, 1},
        {"north", Z::Container, Red, true, true, true, 0, {0, 0, 4}, 4, 1},
    });
    const Transform& from = scene.CreateObject("Agent").transform();
    EXPECT_EQ(Names(handler->GetNearestZone(from, Red, true)), std::vector<std::string>{"east"});
    EXPECT_EQ(Names(handler->GetNearestZoneWithItems(from, Red, true)), std::vector<std::string>{"east"});
    EXPECT_EQ(Names(handler->GetNearestTakeZone(from, Red, -1)), std::vector<std::string>{"east"});
    EXPECT_EQ(Names(handler->GetNearestPutZone(from, Red, -1)), std::vector<std::string>{"east"});
}

// Only a and c qualify: b is another kind, d is closed to customers and e is a subclass.
TEST_F(Registry, RandomContainerZoneDrawsOnlyExactMatches) {
    AddAll({
        {"a", Z::Container, Red, true},
        {"b", Z::Container, Blue, true},
        {"c", Z::Container, Red, true},
        {"d", Z::Container, Red, false},
        {"e", Z::DerivedContainer, Red, true},
    });
    // A fixed seed makes the draws repeatable. With two candidates, 200 draws are ample for both
    // to turn up.
    Random::Global().Seed(7);
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) seen.insert(handler->GetRandomContainerZone(Red, true)->gameObject().name);
    EXPECT_EQ(seen, (std::set<std::string>{"a", "c"}));
    // Any is taken as an exact kind here too, so it matches none of these zones. No candidate
    // gives null, which callers must check before using the result.
    EXPECT_EQ(handler->GetRandomContainerZone(Any, true), nullptr);
    EXPECT_EQ(handler->GetRandomContainerZone(PortableType::GreenToy, true), nullptr);
}

// The kinds come back without repeats, in the order their first conveyor registered. Money and Any
// are not toys and unlock nothing. Unlike GetConveyors, this counts the subclass, so blue is
// unlocked.
TEST_F(Registry, OnlyToyConveyorsUnlockKinds) {
    AddAll({
        {"moneyLine", Z::Conveyor, Money},
        {"anyLine", Z::Conveyor, Any},
        {"redLine", Z::Conveyor, Red},
        {"redLine2", Z::Conveyor, Red},
        {"blueLine", Z::DerivedConveyor, Blue},  // a subclass still carries a ConveyorZone
    });
    EXPECT_EQ(handler->UnlockedToyTypes(), (std::vector<PortableType>{Red, Blue}));
    Random::Global().Seed(3);
    std::set<PortableType> drawn;
    // The random draw must use the same set of kinds as the list, with no Money or Any slipping
    // in.
    for (int i = 0; i < 100; ++i) drawn.insert(handler->GetRandomUnlockedToyType());
    EXPECT_EQ(drawn, (std::set<PortableType>{Red, Blue}));
}

// A conveyor exists but carries no toy, so the draw falls back to Any. The second call gives the
// same answer without a second line, which keeps repeated asking from filling the log.
TEST_F(Registry, NoToyConveyorGivesAnyAndOneLogLine) {
    LogCapture log;
    Add({"moneyLine", Z::Conveyor, Money});
    EXPECT_EQ(handler->GetRandomUnlockedToyType(), Any);
    EXPECT_EQ(handler->GetRandomUnlockedToyType(), Any);
    EXPECT_EQ(log.lines.size(), 1u);
}

// A number is the running count at the moment of registration. Desks count as customer holding
// zones too, so after shelf1 and two desks shelf2 gets 4, not 2. A zone that is not for customers
// does not raise the count and just reads it: the tray gets 0, and backOffice gets 2, the same as
// desk2.
TEST_F(Registry, ShelvesAndDesksAreNumberedInRegistrationOrder) {
    struct Step {
        const char* name;
        PortableType type;
        bool customers;
        bool shelfMarker;
        bool deskMarker;
        int expectedId;
    };
    // Shelf numbers count customer holding zones of every kind; desk numbers customer money zones.
    // A zone is numbered before it is announced, so what listens (the save) keys by its number.
    int announcedId = -1;
    // The listener reads the number inside the event, which is the only way to tell that it was
    // assigned before the announcement and not just after.
    handler->ZoneRegistered.Add([&](Zone* z) {
        if (const auto* shelf = z->GetComponent<ShelfMarker>()) announcedId = shelf->ShelfId();
        if (const auto* desk = z->GetComponent<CashMachineMarker>()) announcedId = desk->CashDeskId();
    });
    const Step steps[] = {
        {"tray", Red, false, true, false, 0},  {"shelf1", Red, true, true, false, 1},
        {"desk1", Money, true, false, true, 1}, {"desk2", Money, true, false, true, 2},
        {"shelf2", Blue, true, true, false, 4}, {"backOffice", Money, false, false, true, 2},
    };
    for (const Step& s : steps) {
        GameObject& o = scene.CreateObject(s.name);
        o.SetActive(false);  // every component in place before the zone registers
        auto* c = o.AddComponent<ts::Container>();
        auto* zone = o.AddComponent<ContainerZone>();
        zone->_zoneContainer = c;
        zone->_portableType = s.type;
        Json flag = {{"IsAbleToCustomers", s.customers}};
        ReadComponentFields(*zone, flag, {});
        // The tables give each zone one marker at most, so a step checks either a shelf number or
        // a desk number.
        ShelfMarker* shelf = s.shelfMarker ? o.AddComponent<ShelfMarker>() : nullptr;
        CashMachineMarker* desk = s.deskMarker ? o.AddComponent<CashMachineMarker>() : nullptr;
        if (shelf) shelf->_containerZone = zone;
        if (desk) {
            desk->_container = c;
            desk->_containerZone = zone;
        }
        // Reset for each step, otherwise an event that was never raised could pass on an old
        // value: desk1 expects 1, the number shelf1 has just announced.
        announcedId = -1;
        // Activation registers the zone, and the event is raised within this call, so the result
        // can be checked on the next line.
        o.SetActive(true);
        EXPECT_EQ(announcedId, s.expectedId) << s.name << " as announced";
        if (shelf) {
            // Read again after activation has finished, to show that the marker's own waking does
            // not change the number it was given.
            EXPECT_EQ(shelf->ShelfId(), s.expectedId) << s.name;
        }
        if (desk) {
            EXPECT_EQ(desk->CashDeskId(), s.expectedId) << s.name;
        }
    }
}

// The event covers containers, conveyors and plain zones alike, once each, since a listener may
// need zones of any class.
TEST_F(Registry, ZoneRegisteredIsRaisedForEveryZoneInOrder) {
    std::vector<std::string> seen;
    handler->ZoneRegistered.Add([&](Zone* z) { seen.push_back(z->gameObject().name); });
    AddAll({{"a", Z::Container}, {"b", Z::Conveyor}, {"c", Z::Plain}});
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(handler->Zones().size(), 3u);
}

// Copies are told apart by name. Three objects have names that begin with "Shelf(Clone)", but the
// copy of a copy belongs to copy1, so the original has 2 and copy1 has 1. "Shelves" is there to
// catch a loose match on the start of the name.
TEST_F(Registry, CountClonesCountsDirectCopiesOnly) {
    Zone& shelf = Add({"Shelf", Z::Container, Red, true});
    Add({"Shelves", Z::Container, Red, true});
    GameObject& copy1 = scene.Instantiate(shelf.gameObject());
    scene.Instantiate(shelf.gameObject());
    scene.Instantiate(copy1);  // "Shelf(Clone)(Clone)"
    // The two zones added and the three copies: a copy registers like any other zone.
    EXPECT_EQ(handler->Zones().size(), 5u);
    EXPECT_EQ(handler->CountClones(shelf), 2);
    EXPECT_EQ(handler->CountClones(*copy1.GetComponent<Zone>()), 1);
}

TEST_F(Registry, DestroyedZonesLeaveTheQueries) {
    Zone& near = Add({"near", Z::Container, Red, true, false, true, 0, {1, 0, 0}});
    Add({"far", Z::Container, Red, true, false, true, 0, {5, 0, 0}});
    const Transform& from = scene.CreateObject("Agent").transform();
    scene.Destroy(near.gameObject());
    // Destruction takes effect at the end of the frame, so the zone leaves the registry only once
    // a frame has been stepped.
    scene.Step(0.1f);
    EXPECT_EQ(Names(handler->GetNearestZone(from, Red, true)), std::vector<std::string>{"far"});
    EXPECT_EQ(handler->Zones().size(), 1u);
}

// The zones that must be passed over are placed nearer than the right answers: staffOnly at 0, off
// at 1 and doomed at 2, against empty at 3 and stocked at 9. Any filter left out would change the
// result.
TEST_F(Registry, UsableQueriesPassOverSwitchedOffAndDoomedZones) {
    const auto Red = PortableType::RedToy;
    Zone& off = Add({"off", Z::Container, Red, true, false, true, 0, {1, 0, 0}, 4, 1});
    Zone& doomed = Add({"doomed", Z::Container, Red, true, false, true, 0, {2, 0, 0}, 4, 1});
    Add({"empty", Z::Container, Red, true, false, true, 0, {3, 0, 0}, 4, 0});
    Add({"stocked", Z::Container, Red, true, false, true, 0, {9, 0, 0}, 4, 1});
    Add({"staffOnly", Z::Container, Red, false, false, true, 0, {0, 0, 0}, 4, 1});
    off.SetEnabled(false);
    scene.Destroy(doomed.gameObject());  // gone at the end of the frame, still registered now
    const Transform& from = scene.CreateObject("Customer").transform();
    // IsUsable accepts null and answers false, so a caller can pass the result of a query without
    // testing it first.
    EXPECT_FALSE(ZonesHandler::IsUsable(&off));
    EXPECT_FALSE(ZonesHandler::IsUsable(&doomed));
    EXPECT_FALSE(ZonesHandler::IsUsable(nullptr));
    EXPECT_EQ(Names(handler->GetNearestUsableZone(from, Red, true)), std::vector<std::string>{"stocked"});
    // The last argument says whether the zone must hold items. With false the empty shelf at
    // distance 3 wins; with true the search goes on to the stocked one at 9.
    EXPECT_EQ(Names(handler->GetNearestUsableZone(from, Red, false)), std::vector<std::string>{"empty"});
    for (int i = 0; i < 40; ++i) {
        const std::string name = handler->GetRandomUsableZone(Red)->gameObject().name;
        EXPECT_TRUE(name == "empty" || name == "stocked") << name;
    }
    EXPECT_EQ(handler->GetRandomUsableZone(PortableType::BlueToy), nullptr);
}

// The reach is a preference and not a hard limit: zones within it are drawn from first, and only
// when no usable one of the kind is near does the pick go further off.
TEST_F(Registry, ARandomPickWithinReachStaysNearAndDrawsAsTheWholePickWhenAllAreNear) {
    Zone& nearOff = Add({"nearOff", Z::Container, Red, true, false, true, 0, {1, 0, 0}, 4, 1});
    Add({"near1", Z::Container, Red, true, false, true, 0, {2, 0, 0}, 4, 1});
    Add({"near2", Z::Container, Red, true, false, true, 0, {0, 0, 3}, 4, 0});
    Add({"far", Z::Container, Red, true, false, true, 0, {60, 0, 0}, 4, 1});
    Add({"farBlue", Z::Container, PortableType::BlueToy, true, false, true, 0, {60, 0, 0}, 4, 1});
    const glm::vec3 here{0, 0, 0};
    std::set<std::string> seen;
    // The three near zones are 1, 2 and 3 units away and the far one is 60, so a reach of 10
    // separates them clearly.
    for (int i = 0; i < 60; ++i) seen.insert(handler->GetRandomUsableZone(Red, here, 10.0f)->gameObject().name);
    EXPECT_EQ(seen, (std::set<std::string>{"nearOff", "near1", "near2"}));
    // Switching the zone off leaves it registered, so the draw has to test for use each time and
    // not rely on the registry's list alone.
    nearOff.SetEnabled(false);
    seen.clear();
    for (int i = 0; i < 60; ++i) seen.insert(handler->GetRandomUsableZone(Red, here, 10.0f)->gameObject().name);
    EXPECT_EQ(seen, (std::set<std::string>{"near1", "near2"})) << "a switched-off one is drawn again among the near";
    EXPECT_EQ(Names(handler->GetRandomUsableZone(PortableType::BlueToy, here, 10.0f)), std::vector<std::string>{"farBlue"})
        << "none of the kind near: one further off";
    EXPECT_EQ(handler->GetRandomUsableZone(PortableType::GreenToy, here, 10.0f), nullptr);

    // Everything in reach (or no limit): the same zones in the same order as the pick without one.
    for (float reach : {100.0f, -1.0f}) {
        Random::Global().Seed(5);
        std::vector<std::string> plain, reached;
        for (int i = 0; i < 30; ++i) plain.push_back(handler->GetRandomUsableZone(Red)->gameObject().name);
        // Seeding again with the same value starts both series from the same random state. They
        // stay equal over 30 draws only if both versions use up random numbers in the same way and
        // choose from candidates in the same order.
        Random::Global().Seed(5);
        for (int i = 0; i < 30; ++i) reached.push_back(handler->GetRandomUsableZone(Red, here, reach)->gameObject().name);
        EXPECT_EQ(reached, plain) << "reach " << reach;
    }
}

// The type is looked for among the components on the zone's object, so it can be an interface
// implemented by a marker and need not be the zone's own class.
TEST_F(Registry, NearestZoneOfAClassOrInterface) {
    LogCapture quiet;  // the bare desk markers below have nothing to listen to
    Add({"shelf", Z::Container, Red, true, false, false, 0, {1, 0, 0}});
    Zone& desk1 = Add({"desk1", Z::Container, Money, true, false, false, 0, {8, 0, 0}});
    Zone& desk2 = Add({"desk2", Z::Container, Money, true, false, false, 0, {-4, 0, 0}});
    // The markers are attached after the zones have registered and are still found, because the
    // lookup is made at the time of the query.
    desk1.gameObject().AddComponent<CashMachineMarker>();
    desk2.gameObject().AddComponent<CashMachineMarker>();
    Add({"line", Z::Conveyor, Red, false, false, false, 0, {2, 0, 0}});
    const Transform& from = scene.CreateObject("Worker").transform();
    ICashier* station = handler->GetNearestZoneOfType<ICashier>(from);
    // desk2 at distance 4 beats desk1 at 8. The shelf at 1 and the line at 2 are nearer but have
    // no cashier, so they are passed over.
    EXPECT_EQ(station, desk2.GetComponent<CashMachineMarker>());
    EXPECT_EQ(handler->GetNearestZoneOfType<ConveyorZone>(from)->gameObject().name, "line");
    EXPECT_EQ(handler->GetNearestZoneOfType<BuyZone>(from), nullptr);
}

// ---------------------------------------------------------------- bought zones and restoring

class BoughtZones : public Registry {
protected:
    // The buy zones stay inactive and so are not in the live list, but they do have a place in
    // _allBuyZone. That position is the index which is recorded on purchase and used to restore,
    // so the order of the list must not change between the two.
    BoughtZones() {
        for (int i = 0; i < 3; ++i) {
            GameObject& o = scene.CreateObject("Buy" + std::to_string(i));
            o.SetActive(false);  // waiting in the scene until bought or restored
            auto* b = o.AddComponent<BuyZone>();
            buyZones.push_back(b);
            handler->_allBuyZone.emplace_back(b);
        }
    }
    // Filled in step with _allBuyZone, so buyZones[i] is the zone with index i.
    std::vector<BuyZone*> buyZones;
};

// Indices are recorded in the order of purchase, here 2 before 1, and not sorted. A repeated
// purchase adds no index and raises no event, so a zone cannot be stored twice.
TEST_F(BoughtZones, BuyingLeavesTheLiveListAndRecordsTheIndex) {
    std::vector<BuyZone*> raised;
    handler->BuyZoneBought.Add([&](BuyZone* b) { raised.push_back(b); });
    buyZones[2]->gameObject().SetActive(true);
    buyZones[1]->gameObject().SetActive(true);
    // Only the two activated zones are live; the third is known through _allBuyZone alone.
    EXPECT_EQ(handler->Zones().size(), 2u);
    buyZones[2]->Buy(false);
    buyZones[1]->Buy(false);
    buyZones[1]->Buy(false);  // a second purchase of the same zone does nothing
    EXPECT_TRUE(handler->Zones().empty());
    EXPECT_EQ(handler->BoughtZoneIndices(), (std::vector<int>{2, 1}));
    EXPECT_EQ(raised, (std::vector<BuyZone*>{buyZones[2], buyZones[1]}));
}

// Valid indices are 0 to 2. Entries 7 and -1 are each skipped with a log line that names them, and
// the ones after a bad entry are still restored.
TEST_F(BoughtZones, RestoreBuysInStoredOrderAndSkipsIndicesOutsideTheList) {
    LogCapture log;
    handler->RestoreBoughtZones({2, 7, 0, -1});
    EXPECT_EQ(handler->BoughtZoneIndices(), (std::vector<int>{2, 0}));
    // Restoring has to switch the waiting object on as well as buy it. Once bought it leaves the
    // live list, which is why Zones() is empty below although two objects are active.
    EXPECT_TRUE(buyZones[2]->gameObject().activeSelf());
    EXPECT_TRUE(buyZones[0]->gameObject().activeSelf());
    EXPECT_FALSE(buyZones[1]->gameObject().activeSelf());
    EXPECT_TRUE(buyZones[2]->IsBought());
    EXPECT_FALSE(buyZones[1]->IsBought());
    EXPECT_TRUE(handler->Zones().empty());
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[0].find("7"), std::string::npos);
    EXPECT_NE(log.lines[1].find("-1"), std::string::npos);
}

// Index 3 is inside the list but its entry is null, so a range check alone is not enough. The
// entry is logged and left out of the bought indices, and index 1 after it is restored as usual.
TEST_F(BoughtZones, MissingEntryIsSkippedWithOneLine) {
    LogCapture log;
    handler->_allBuyZone.emplace_back(nullptr);
    handler->RestoreBoughtZones({3, 1});
    EXPECT_EQ(handler->BoughtZoneIndices(), (std::vector<int>{1}));
    EXPECT_EQ(log.lines.size(), 1u);
}

}  // namespace

}  // namespace ts
