// Conveyor production: spawning, the queue along the belt, assembly, delivery into the output
// tray, blocking on a full tray, belt scrolling and switching designs.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "constructor/TerminalPopup.h"
#include "constructor/ToyPart.h"
#include "constructor/ToyTemplate.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/media/Animator.h"
#include "platform/media/MeshRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "shopfloor/ContainerZone.h"
#include "shopfloor/ConveyorZone.h"
#include "ui/PopupsHandler.h"
#include "world/AnimatorStates.h"
#include "world/Container.h"
#include "world/Toy.h"
#include "world/ZonesHandler.h"
#include "TestSupport.h"

namespace ts {
namespace {

// Drives a conveyor line frame by frame in a small scene and checks where its toys are, what
// reaches the tray and how far the belt texture has scrolled. The fixture wakes a line from a
// LineSetup, a made-up design is handed to StartProduction, and fixed steps of kDt then carry the
// copies from spawn to assembly to tray. Tests read the queue through ToysOnLine, with the front
// toy at index 0, and change the tray's capacity to block or free the line. Build has to come
// before the helpers are used, because it fills the pointers they read.
constexpr float kDt = 0.25f;  // exact in binary, so waits and tweens end on a frame

// The defaults give a belt 10 long that a toy travels in 2 s, with a new toy each second, so the
// frames expected in the tests can be worked out by hand. lineSpeed is a time in seconds for the
// whole belt, not a velocity: 4 means a slower belt than 2.
struct LineSetup {
    float productionDelay = 1.0f;
    float assemblyDelay = 0.5f;
    float lineSpeed = 2.0f;
    int maxToysOnLine = 3;
    int outputCapacity = 10;
    glm::vec3 spawn{0.0f, 0.0f, 10.0f};
    glm::vec3 assembly{0.0f, 0.0f, 0.0f};
};

class ConveyorTest : public ::testing::Test {
protected:
    ConveyorTest() {
        // Some tests count warnings, and the once keys outlive a single test, so they are cleared
        // here; otherwise a warning given in an earlier test could be missing from the count.
        Log::ResetOnceKeys();
        scene.CreateObject("Zones").AddComponent<ZonesHandler>();
    }

    // The line, woken with its references set, as a loaded scene does.
    void Build(const LineSetup& s = {}) {
        GameObject& root = scene.CreateObject("Line");
        root.SetActive(false);
        Transform& r = root.transform();
        GameObject& spawn = scene.CreateObject("Spawn", &r);
        spawn.transform().SetPosition(s.spawn);
        GameObject& assembly = scene.CreateObject("Assembly", &r);
        assembly.transform().SetPosition(s.assembly);

        GameObject& tray = scene.CreateObject("Tray", &r);
        tray.transform().SetPosition({5, 0, 0});
        output = tray.AddComponent<Container>();
        output->_maxItems = s.outputCapacity;
        output->_portablesType = PortableType::Any;
        outputZone = tray.AddComponent<ContainerZone>();
        outputZone->_zoneContainer = output;
        outputZone->_portableType = PortableType::Any;

        GameObject& machine = scene.CreateObject("Machine", &r);
        animator = machine.AddComponent<Animator>();
        auto* states = machine.AddComponent<AnimatorStates>();
        states->_animator = animator;
        progress = scene.CreateObject("Progress", &r).AddComponent<Image>();
        progress->SetFillAmount(0.7f);
        belt = scene.CreateObject("Belt", &r).AddComponent<MeshRenderer>();

        conveyor = scene.CreateObject("Conveyor", &r).AddComponent<ConveyorZone>();
        conveyor->_toysType = PortableType::RedToy;
        conveyor->_productionDelay = s.productionDelay;
        conveyor->_assemblyDelay = s.assemblyDelay;
        conveyor->_lineSpeed = s.lineSpeed;
        conveyor->_maxToysOnLine = s.maxToysOnLine;
        conveyor->_spawnPoint = &spawn.transform();
        conveyor->_assemblyPoint = &assembly.transform();
        conveyor->_containerForCompletedToys = outputZone;
        conveyor->_animatorStates = states;
        conveyor->_progressFilledImage = progress;
        conveyor->_beltMeshRenderer = belt;
        root.SetActive(true);
    }

    // A design as the template builds one: an inactive toy whose three holders carry every
    // part of their type, only the chosen character's switched on.
    Toy* Design(PortableType kind, int price, bool withParts = true) {
        GameObject& root = scene.CreateObject("Design");
        root.SetActive(false);
        // The order matters: index i becomes the PartType below and also the argument position in
        // Init, so heads, bodies and legs are 0, 1 and 2.
        const char* names[] = {"Heads", "Bodies", "Legs"};
        GameObject* holders[3];
        for (int i = 0; i < 3; ++i) {
            holders[i] = &scene.CreateObject(names[i], &root.transform());
            if (!withParts) continue;
            for (PartOriginal who : {PartOriginal::Pikachu, PartOriginal::Sonic}) {
                GameObject& p = scene.CreateObject(EnumName(who), &holders[i]->transform());
                auto* part = p.AddComponent<ToyPart>();
                part->_partType = static_cast<PartType>(i);
                part->_partOriginal = who;
                p.SetActive(who == PartOriginal::Sonic);
            }
        }
        Toy* toy = root.AddComponent<Toy>();
        // Init records the kind and price that the tests later look for on the copies, along with
        // the three holders. The root is still inactive here and stays so, which keeps the design
        // out of LiveToys.
        toy->Init(kind, price, holders[0], holders[1], holders[2]);
        return toy;
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kDt);
    }
    // Rounding to the nearest frame keeps a float quotient just under a whole number from losing a
    // step. 1.25 s gives 5 frames; a time that is no multiple of 0.25 is not met exactly.
    void Seconds(float s) { Frames(static_cast<int>(std::lround(s / kDt))); }
    // A line whose toys cannot leave the belt, run until its three places are taken and the
    // toys behind the front one have settled in their slots.
    void FillBlockedLine() {
        LineSetup s;
        // With no room in the tray the front toy is refused and holds its place. A spawn every 0.5
        // s fills the three places within the first seconds, and 8 s, or 32 frames, leaves the
        // others time to reach z = 3.33 and 6.67.
        s.outputCapacity = 0;
        s.productionDelay = 0.5f;
        s.maxToysOnLine = 3;
        Build(s);
        conveyor->StartProduction(Design(PortableType::RedToy, 10));
        Seconds(8.0f);
    }
    // Live toys in the scene (designs are inactive and not counted).
    int LiveToys() const { return static_cast<int>(scene.FindObjectsOfType<Toy>().size()); }
    Toy* Front() const { return conveyor->ToysOnLine().empty() ? nullptr : conveyor->ToysOnLine()[0].Get(); }
    bool Assembling() const { return animator->GetBool("IsAssembly"); }
    float BeltOffset() const { return belt->EffectiveMaterial().mainTextureOffset.y; }
    // Steps until the assembly flag has gone on and off again: the frame of the first delivery.
    void UntilAssemblyEnds(int limit = 200) {
        // The flag is still off while the toy travels, so an off reading counts as the end once an
        // on reading has been seen. Without this the loop would return on its first step.
        bool seen = false;
        for (int i = 0; i < limit; ++i) {
            scene.Step(kDt);
            if (Assembling()) seen = true;
            if (seen && !Assembling()) return;
        }
        // FAIL leaves this helper and not the test that called it, so the checks after the call
        // still run. The default limit of 200 steps is 50 s.
        FAIL() << "no assembly ended";
    }

    Scene scene;
    test::LogCapture logged{LogLevel::Warning};
    std::vector<std::string>& warnings = logged.lines;
    Container* output = nullptr;
    ContainerZone* outputZone = nullptr;
    Animator* animator = nullptr;
    Image* progress = nullptr;
    MeshRenderer* belt = nullptr;
    ConveyorZone* conveyor = nullptr;
};

// ---- the queue ----

struct SlotCase {
    const char* name;
    glm::vec3 spawn, assembly;
    int maxToys;
    int index;
    glm::vec3 expected;
};

class ConveyorSlot : public ConveyorTest, public ::testing::WithParamInterface<SlotCase> {};

TEST_P(ConveyorSlot, SlotsAreSpacedEvenlyFromTheAssemblyPointBackToTheSpawnPoint) {
    const SlotCase& c = GetParam();
    LineSetup s;
    s.spawn = c.spawn;
    s.assembly = c.assembly;
    s.maxToysOnLine = c.maxToys;
    Build(s);
    // The expected point is assembly + (spawn - assembly) * index / maxToys. For the reversed belt
    // that is x = 0 + (-6) * 2 / 3 = -4, and for the diagonal line halfway from (2, 1, 0) to (4,
    // 0, 0) is (3, 0.5, 0).
    const glm::vec3 p = conveyor->SlotPosition(c.index);
    EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(p.z, c.expected.z, 1e-5f);
}

// The cases cover the first, a middle and the last index, a line whose assembly point is not the
// origin, and a belt running the other way along x. The lambda turns each name into the test's
// suffix, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ConveyorSlot,
                         ::testing::Values(SlotCase{"FirstOfFour", {0, 0, 10}, {0, 0, 0}, 4, 1, {0, 0, 2.5f}},
                                           SlotCase{"SecondOfFour", {0, 0, 10}, {0, 0, 0}, 4, 2, {0, 0, 5}},
                                           SlotCase{"LastIsTheSpawnPoint", {0, 0, 10}, {0, 0, 0}, 4, 4, {0, 0, 10}},
                                           SlotCase{"OffsetDiagonalLine", {4, 0, 0}, {2, 1, 0}, 2, 1, {3, 0.5f, 0}},
                                           SlotCase{"ReversedBelt", {-6, 0, 3}, {0, 0, 3}, 3, 2, {-4, 0, 3}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- one toy's road ----

TEST_F(ConveyorTest, StartSetsUpTheRingAndTheTrayArea) {
    // Built by hand and not through Build, which would wake the line before an area number could
    // be set. The spawn and assembly points stay unset, and no production is started here.
    GameObject& root = scene.CreateObject("Line");
    root.SetActive(false);
    auto* trayZone = scene.CreateObject("Tray", &root.transform()).AddComponent<ContainerZone>();
    progress = scene.CreateObject("Progress", &root.transform()).AddComponent<Image>();
    progress->SetFillAmount(0.7f);
    conveyor = scene.CreateObject("Conveyor", &root.transform()).AddComponent<ConveyorZone>();
    conveyor->SetAreaNumber(3);
    conveyor->_containerForCompletedToys = trayZone;
    conveyor->_progressFilledImage = progress;
    root.SetActive(true);
    scene.Step(kDt);
    EXPECT_EQ(progress->fillAmount, 0.0f);
    EXPECT_EQ(trayZone->AreaNumber(), 3);
}

TEST_F(ConveyorTest, ACopyAppearsAtTheSpawnPointWithItsPartsApartAndTheDesignsKindAndPrice) {
    Build();
    Toy* design = Design(PortableType::RedToy, 45);
    design->transform().SetEulerAngles({0, 90, 0});
    conveyor->StartProduction(design);
    // No step has run yet: StartProduction puts the first copy on the belt within the call.
    ASSERT_EQ(conveyor->ToysOnLine().size(), 1u);
    Toy* toy = Front();
    ASSERT_NE(toy, design);
    EXPECT_TRUE(toy->gameObject().activeInHierarchy());
    EXPECT_EQ(toy->transform().position(), glm::vec3(0, 0, 10));
    const glm::quat r = toy->transform().rotation();
    // A quaternion and its negative are the same rotation, so w may be 1 or -1.
    EXPECT_NEAR(std::abs(r.w), 1.0f, 1e-6f);  // identity, whatever the design's rotation
    EXPECT_EQ(toy->GetPortableType(), PortableType::RedToy);
    EXPECT_EQ(toy->GetPrice(), 45);
    // The holders are the copy's own, laid out apart.
    ASSERT_NE(toy->_head.Get(), nullptr);
    EXPECT_TRUE(toy->_head->transform().IsChildOf(toy->transform()));
    EXPECT_EQ(toy->_head->name, "Heads");
    EXPECT_EQ(toy->_head->transform().localPosition(), glm::vec3(-0.7f, 0, -1.1f));
    EXPECT_EQ(toy->_legs->transform().localPosition(), glm::vec3(0.7f, 0, 0.15f));
    EXPECT_TRUE(conveyor->CanProduce());
}

TEST_F(ConveyorTest, FrontToyTravelsTheBeltInLineSpeedSecondsThenIsAssembledAndDelivered) {
    Build();  // belt 10 long, 2 s to travel, 0.5 s to assemble
    conveyor->StartProduction(Design(PortableType::RedToy, 10));
    Toy* toy = Front();
    Seconds(1.0f);
    EXPECT_NEAR(toy->transform().position().z, 5.0f, 1e-4f);  // linear: halfway at half time
    EXPECT_FALSE(Assembling());
    Seconds(1.0f);
    // Exact equality holds because the eighth frame ends at 2.0 s and the tween finishes on its
    // target. The assembly flag goes on in that same frame.
    EXPECT_EQ(toy->transform().position(), glm::vec3(0.0f));
    EXPECT_TRUE(Assembling());
    EXPECT_GT(progress->fillAmount, 0.0f);
    Frames(1);
    EXPECT_GT(progress->fillAmount, 0.0f);
    EXPECT_EQ(output->Count(), 0);
    Frames(1);  // 0.5 s after arrival
    EXPECT_FALSE(Assembling());
    EXPECT_EQ(output->Count(), 1);
    // The tray keeps IPortable pointers. Comparing after the cast proves the very toy from the
    // belt was delivered, not a replacement.
    EXPECT_EQ(output->GetItems()[0], static_cast<IPortable*>(toy));
    EXPECT_TRUE(conveyor->ToysOnLine().empty() || Front() != toy);
    EXPECT_EQ(toy->_head->transform().localPosition(), glm::vec3(0.0f));  // assembled
    Frames(1);
    EXPECT_EQ(progress->fillAmount, 0.0f);  // the ring empties for the next toy
}

TEST_F(ConveyorTest, ToysQueueInTheirSlotsBehindTheFrontToy) {
    FillBlockedLine();
    ASSERT_EQ(conveyor->ToysOnLine().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 expected = i == 0 ? glm::vec3(0.0f) : conveyor->SlotPosition(i);
        EXPECT_EQ(conveyor->ToysOnLine()[i]->transform().position(), expected) << "index " << i;
    }
}

TEST_F(ConveyorTest, QueuedToysFollowTheirSlotsWhenTheWholeLineMovesAfterTheyHaveSettled) {
    FillBlockedLine();
    ASSERT_EQ(conveyor->ToysOnLine().size(), 3u);
    const glm::vec3 settled = conveyor->ToysOnLine()[2]->transform().position();
    // The line is carried 4 m sideways, as a module placed again would be; the toys are not
    // children of the line, so only their queue moves them.
    conveyor->transform().parent()->SetPosition({4.0f, 0.0f, 0.0f});
    Seconds(8.0f);
    for (int i = 1; i < 3; ++i) {
        const glm::vec3 slot = conveyor->SlotPosition(i);
        // The root stood at the origin, so moving it to x = 4 carries the spawn and assembly
        // points, and the slots between them, by the same amount.
        EXPECT_EQ(slot.x, 4.0f) << "index " << i;
        EXPECT_EQ(conveyor->ToysOnLine()[static_cast<size_t>(i)]->transform().position(), slot) << "index " << i;
    }
    EXPECT_NE(conveyor->ToysOnLine()[2]->transform().position(), settled);
}

// A toy resting in its slot wakes for whatever would move its slot or itself.
struct RestCase {
    const char* name;
    void (*change)(ConveyorZone& line, Toy& last);
};
// GoogleTest finds this overload through the namespace of RestCase. Without it a case would be
// printed as raw bytes, pointer values included, which can differ from run to run.
void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class ConveyorRest : public ConveyorTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(ConveyorRest, ARestingToyGoesBackToItsSlotWhenSomethingMovesItOrTheSlot) {
    FillBlockedLine();
    ASSERT_EQ(conveyor->ToysOnLine().size(), 3u);
    Toy& last = *conveyor->ToysOnLine()[2];
    ASSERT_EQ(last.transform().position(), conveyor->SlotPosition(2));
    GetParam().change(*conveyor, last);
    Seconds(8.0f);
    EXPECT_EQ(last.transform().position(), conveyor->SlotPosition(2));
    // The slot must not be the origin, where the front toy stands; a SlotPosition that collapsed
    // to zero would otherwise agree with a toy that had run to the front.
    EXPECT_NE(conveyor->SlotPosition(2), glm::vec3(0.0f, 0.0f, 0.0f));
}

// In numbers, slot 2 of 3 is z = 6.67 at first. With two places it becomes the spawn point, z =
// 10; with the spawn point at 16 it is 16 * 2 / 3 = 10.67; with the assembly point at x = 2 it is
// x = 2 - 2 * 2 / 3 = 0.67. In the pushed case the slot stays and the toy has to return.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConveyorRest,
    ::testing::Values(
        RestCase{"PushedOffItsSlot", [](ConveyorZone&, Toy& last) { last.transform().SetPosition({1.0f, 0.0f, 3.0f}); }},
        RestCase{"TheLineIsMadeShorter", [](ConveyorZone& line, Toy&) { line._maxToysOnLine = 2; }},
        RestCase{"TheSpawnPointMovesAlone",
                 [](ConveyorZone& line, Toy&) { line._spawnPoint->SetPosition({0.0f, 0.0f, 16.0f}); }},
        RestCase{"TheAssemblyPointMovesAlone",
                 [](ConveyorZone& line, Toy&) { line._assemblyPoint->SetPosition({2.0f, 0.0f, 0.0f}); }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- pacing and blocking ----

TEST_F(ConveyorTest, SpawningPausesWithMaxToysOnTheBeltUntilTheFrontToyIsDelivered) {
    LineSetup s;
    s.outputCapacity = 0;
    Build(s);
    conveyor->StartProduction(Design(PortableType::RedToy, 10));
    Seconds(20.0f);
    EXPECT_EQ(conveyor->ToysOnLine().size(), 3u);
    EXPECT_EQ(LiveToys(), 3);
    output->SetMaxItems(1);
    Frames(1);
    // The waiting toy is offered again each frame, so one free place is filled within the next
    // step. LiveToys counts the delivered toy too, hence three here and then four: three on the
    // belt and one in the tray.
    EXPECT_EQ(output->Count(), 1);
    EXPECT_EQ(LiveToys(), 3);  // the freed place is taken from the next frame on
    Frames(1);
    EXPECT_EQ(LiveToys(), 4);
    EXPECT_EQ(conveyor->ToysOnLine().size(), 3u);
}

TEST_F(ConveyorTest, SpawnsArePacedByTheProductionDelayInRealTime) {
    LineSetup s;
    s.maxToysOnLine = 10;
    s.productionDelay = 1.5f;
    Build(s);
    scene.clock().timeScale = 0.5f;  // ignored by the production delay
    conveyor->StartProduction(Design(PortableType::RedToy, 10));
    EXPECT_EQ(LiveToys(), 1);
    // Five frames, 1.25 s, are short of the 1.5 s delay; the sixth brings the second toy. Were the
    // delay scaled by 0.5, it would come after 3 s.
    Seconds(1.25f);
    EXPECT_EQ(LiveToys(), 1);
    Seconds(0.25f);
    EXPECT_EQ(LiveToys(), 2);
    Seconds(1.5f);
    EXPECT_EQ(LiveToys(), 3);
}

TEST_F(ConveyorTest, FullTrayBlocksTheBeltOneFrameAfterTheFirstRefusalAndRetriesEveryFrame) {
    LineSetup s;
    s.outputCapacity = 0;
    Build(s);
    conveyor->StartProduction(Design(PortableType::RedToy, 10));
    Toy* toy = Front();
    const float perFrame = kDt / s.lineSpeed * ConveyorZone::kBeltScroll;

    UntilAssemblyEnds();  // this frame's delivery was refused
    EXPECT_TRUE(conveyor->IsBeltMoving());
    float before = BeltOffset();
    Frames(1);
    EXPECT_FALSE(conveyor->IsBeltMoving());
    // Taken again once the belt has stopped, because the frame before may still have scrolled it.
    before = BeltOffset();
    Frames(4);
    EXPECT_FLOAT_EQ(BeltOffset(), before);  // the texture stands still
    EXPECT_EQ(Front(), toy);                // the toy waits at the assembly point, not lost
    EXPECT_EQ(toy->transform().position(), glm::vec3(0.0f));

    output->SetMaxItems(1);  // a place frees up: taken at the very next frame
    Frames(1);
    EXPECT_TRUE(conveyor->IsBeltMoving());
    EXPECT_EQ(output->Count(), 1);
    EXPECT_NE(Front(), toy);
    before = BeltOffset();
    Frames(1);
    EXPECT_NEAR(BeltOffset() - before, perFrame, 1e-5f);
}

TEST_F(ConveyorTest, BeltScrollsByFrameTimeOverLineSpeedTimesMinusSixPointFive) {
    LineSetup s;
    s.lineSpeed = 4.0f;
    Build(s);
    belt->material().mainTextureOffset = {0.3f, 1.0f};
    conveyor->StartProduction(Design(PortableType::RedToy, 10));
    Frames(4);
    // Each frame adds 0.25 / 4 * -6.5 = -0.40625, so four take y from 1.0 to -0.625. The factor is
    // written out here, so a changed kBeltScroll would show up as a failure.
    EXPECT_FLOAT_EQ(BeltOffset(), 1.0f + 4 * (kDt / 4.0f * -6.5f));
    EXPECT_FLOAT_EQ(belt->EffectiveMaterial().mainTextureOffset.x, 0.3f);
}

// ---- the front toy ----

TEST_F(ConveyorTest, ToyThatBecomesFrontWhileTweeningToItsSlotGoesStraightToTheAssemblyPoint) {
    LineSetup s;
    s.maxToysOnLine = 2;
    s.lineSpeed = 4.0f;  // first toy reaches the assembly point at 4 s, delivered at 4.5 s
    s.productionDelay = 3.5f;
    Build(s);
    conveyor->StartProduction(Design(PortableType::RedToy, 10));
    Toy* first = Front();
    Seconds(3.5f);
    ASSERT_EQ(conveyor->ToysOnLine().size(), 2u);
    Toy* second = conveyor->ToysOnLine()[1].Get();
    // Its queue tween to slot 1 (z = 5) takes 2 s, so it is halfway when the first toy leaves.
    while (Front() == first) scene.Step(kDt);
    ASSERT_EQ(Front(), second);
    const float z = second->transform().position().z;
    ASSERT_GT(z, 5.0f);  // still on the way to its slot
    Frames(1);
    // One tween on the toy means the run to the assembly point has replaced the run to the slot.
    // Two at once would both write its position.
    EXPECT_EQ(scene.tweens().CountOn(second->transform()), 1);  // the queue tween gave way
    // From here it runs at full belt speed to the assembly point and never halts at the slot.
    float last = second->transform().position().z;
    int frames = 0;
    while (second->transform().position() != glm::vec3(0.0f) && frames < 40) {
        scene.Step(kDt);
        ++frames;
        const float now = second->transform().position().z;
        // Strictly less, because a halt at the slot would repeat the same z for at least a frame.
        EXPECT_LT(now, last) << "frame " << frames;
        last = now;
    }
    EXPECT_EQ(second->transform().position(), glm::vec3(0.0f));
    // The rest of the way costs its share of the belt's 4 s. From z = 7.5 that is 3 s or 12
    // frames, and one more is allowed.
    EXPECT_LE(frames, static_cast<int>(std::ceil(z / 10.0f * 4.0f / kDt)) + 1);
    UntilAssemblyEnds();
    EXPECT_EQ(output->Count(), 2);
}

// ---- designs ----

TEST_F(ConveyorTest, SecondDesignKeepsTheToysOnTheBeltAndIsProducedFromThenOn) {
    LineSetup s;
    s.outputCapacity = 0;
    Build(s);
    conveyor->StartProduction(Design(PortableType::RedToy, 10));
    Seconds(10.0f);
    ASSERT_EQ(conveyor->ToysOnLine().size(), 3u);
    std::vector<Toy*> onBelt;
    for (const auto& t : conveyor->ToysOnLine()) onBelt.push_back(t.Get());

    conveyor->StartProduction(Design(PortableType::BlueToy, 20));
    Frames(1);
    ASSERT_EQ(conveyor->ToysOnLine().size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(conveyor->ToysOnLine()[i].Get(), onBelt[i]);

    // Opening the tray lets the line run on. At least five deliveries are required below, three
    // old toys and two new, so that both branches of the loop are checked.
    output->SetMaxItems(10);
    Seconds(12.0f);
    const std::vector<IPortable*> delivered = output->GetItems();
    ASSERT_GE(delivered.size(), 5u);
    for (size_t i = 0; i < delivered.size(); ++i) {
        auto* toy = dynamic_cast<Toy*>(delivered[i]);
        ASSERT_NE(toy, nullptr);
        // The queue is first in, first out: the old toys come off ahead of the blue ones with
        // their old price, although the design changed while they were waiting.
        if (i < 3) {
            EXPECT_EQ(toy, onBelt[i]) << "old toys finish their journey, in order";
            EXPECT_EQ(toy->GetPrice(), 10);
        } else {
            EXPECT_EQ(toy->GetPortableType(), PortableType::BlueToy);
            EXPECT_EQ(toy->GetPrice(), 20);
        }
    }
}

TEST_F(ConveyorTest, DesignWithoutPartsStopsProductionAndLeavesTheBeltStill) {
    Build();
    // The copy is made even though the design has no parts, so it remains in the scene but is not
    // put on the line.
    conveyor->StartProduction(Design(PortableType::RedToy, 10, /*withParts=*/false));
    EXPECT_FALSE(conveyor->CanProduce());
    const float before = BeltOffset();
    Seconds(5.0f);
    EXPECT_EQ(LiveToys(), 1);  // the one copy stays where it appeared
    EXPECT_TRUE(conveyor->ToysOnLine().empty());
    EXPECT_FLOAT_EQ(BeltOffset(), before);
    for (Toy* t : scene.FindObjectsOfType<Toy>()) EXPECT_EQ(t->transform().position(), glm::vec3(0, 0, 10));

    conveyor->StartProduction(Design(PortableType::RedToy, 10));
    EXPECT_TRUE(conveyor->CanProduce());
    Frames(1);
    EXPECT_NE(BeltOffset(), before);
    EXPECT_EQ(LiveToys(), 2);
}

TEST_F(ConveyorTest, ReplacingAStoppedDesignWhileProducingRestartsTheBelt) {
    Build();
    conveyor->StartProduction(Design(PortableType::RedToy, 10));
    Frames(2);
    // The refused design halts production and the belt texture but not the toy in transit, which
    // still gets assembled and delivered.
    conveyor->StartProduction(Design(PortableType::RedToy, 10, false));
    const float stopped = BeltOffset();
    Frames(4);
    EXPECT_FLOAT_EQ(BeltOffset(), stopped);  // that call started no belt loop
    EXPECT_EQ(conveyor->ToysOnLine().size(), 1u);  // the toy already on the belt goes on
    UntilAssemblyEnds();
    EXPECT_EQ(output->Count(), 1);
}

// ---- the terminal ----

class ConveyorTerminal : public ConveyorTest {
protected:
    // Order matters: the popup and its handler are wired before the step at the end, because that
    // is when the conveyor looks for the terminal. The popup object itself is left inactive, and
    // its handler is woken once it knows the popup.
    ConveyorTerminal() {
        Build();
        GameObject& popupObject = scene.CreateObject("Terminal");
        popupObject.SetActive(false);
        start = scene.CreateObject("Start", &popupObject.transform()).AddComponent<Button>();
        exit = scene.CreateObject("Exit", &popupObject.transform()).AddComponent<Button>();
        // The template's preview: an empty toy root and three holders with one part each.
        GameObject& preview = scene.CreateObject("Preview", &popupObject.transform());
        auto* toyTemplate = preview.AddComponent<ToyTemplate>();
        GameObject& empty = scene.CreateObject("EmptyToy", &preview.transform());
        empty.SetActive(false);
        toyTemplate->_emptyToyPrefab = &empty;
        const char* names[] = {"Heads", "Bodies", "Legs"};
        Ref<GameObject>* holders[] = {&toyTemplate->_headsHolder, &toyTemplate->_bodiesHolder, &toyTemplate->_legsHolder};
        for (int i = 0; i < 3; ++i) {
            GameObject& h = scene.CreateObject(names[i], &preview.transform());
            scene.CreateObject("Part", &h.transform()).AddComponent<ToyPart>()->_partType = static_cast<PartType>(i);
            *holders[i] = &h;
        }
        terminal = popupObject.AddComponent<TerminalPopup>();
        terminal->_startProduction = start;
        terminal->_exitButton = exit;
        terminal->_toyTemplate = toyTemplate;
        GameObject& handlerObject = scene.CreateObject("Popups");
        handlerObject.SetActive(false);
        auto* popups = handlerObject.AddComponent<PopupsHandler>();
        popups->TerminalPopup = terminal;
        handlerObject.SetActive(true);
        scene.Step(kDt);  // the conveyor starts and finds the terminal
    }
    Button* start;
    Button* exit;
    TerminalPopup* terminal;
};

TEST_F(ConveyorTerminal, StandingOnTheZoneOpensTheTerminalForTheLinesColour) {
    EXPECT_EQ(conveyor->Terminal(), terminal);
    conveyor->DoAction(1);
    EXPECT_TRUE(terminal->IsShown);
    EXPECT_EQ(terminal->_currentType, PortableType::RedToy);
}

TEST_F(ConveyorTerminal, ConfirmingTheDesignStartsProductionOfIt) {
    conveyor->DoAction(1);
    // The click reaches the conveyor through the listener added when the terminal opened, and
    // production starts inside the call; no step is needed before the toy is there.
    start->Click();
    ASSERT_EQ(conveyor->ToysOnLine().size(), 1u);
    EXPECT_EQ(Front()->GetPortableType(), PortableType::RedToy);
    EXPECT_EQ(Front()->transform().position(), glm::vec3(0, 0, 10));
    EXPECT_FALSE(terminal->IsShown);
}

TEST_F(ConveyorTerminal, LeavingTheZoneClosesTheTerminalAndDropsItsListeners) {
    conveyor->DoAction(1);
    // Leaving has to drop the listener, since a later click would otherwise start this line with
    // nobody standing on it. A null player is accepted.
    conveyor->OnPlayerExit(nullptr);
    EXPECT_FALSE(terminal->IsShown);
    EXPECT_EQ(start->onClick.ListenerCount(), 0u);
    start->Click();
    EXPECT_TRUE(conveyor->ToysOnLine().empty());
}

TEST_F(ConveyorTerminal, ATerminalConfirmAfterTheConveyorIsGoneDoesNothing) {
    conveyor->DoAction(1);
    scene.Destroy(conveyor->gameObject());
    // The step lets the destruction take effect. The listener added by the action must then not
    // reach the dead conveyor when the button is clicked.
    scene.Step(kDt);
    start->Click();
    EXPECT_EQ(LiveToys(), 0);
}

// ---- bad data ----

TEST_F(ConveyorTest, NoDesignLeavesTheRunningProductionAlone) {
    Build();
    conveyor->StartProduction(Design(PortableType::RedToy, 10));
    // The null design is turned away with one warning, and the loop started by the first call goes
    // on: toys appear at 0 s and at 1 s.
    conveyor->StartProduction(nullptr);
    Seconds(1.0f);
    EXPECT_EQ(LiveToys(), 2);
    EXPECT_EQ(warnings.size(), 1u);
}

struct BadCase {
    const char* name;
    LineSetup setup;
    int expectedToys;  // live toys after both runs: four spawns a second apart in each
};

LineSetup With(void (*edit)(LineSetup&)) {
    LineSetup s;
    edit(s);
    return s;
}

class ConveyorBadData : public ConveyorTest, public ::testing::WithParamInterface<BadCase> {};

TEST_P(ConveyorBadData, BadValuesNeverCrashOrProduceNaNsAndWarnOnce) {
    Build(GetParam().setup);
    conveyor->StartProduction(Design(PortableType::RedToy, 10));
    Seconds(3.0f);
    conveyor->StartProduction(Design(PortableType::RedToy, 10));
    Seconds(3.0f);
    // Each run spawns at 0, 1, 2 and 3 s, the first inside StartProduction, so two runs give 8.
    // With no room on the belt there is none.
    EXPECT_EQ(LiveToys(), GetParam().expectedToys);
    for (Toy* t : scene.FindObjectsOfType<Toy>()) {
        const glm::vec3 p = t->transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    }
    EXPECT_TRUE(std::isfinite(BeltOffset()));
    // The tray holds 10 and at most 8 toys are made, so each live toy is either delivered or still
    // in the queue.
    EXPECT_EQ(output->Count(), LiveToys() - static_cast<int>(conveyor->ToysOnLine().size()));  // none lost
    EXPECT_LE(warnings.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConveyorBadData,
    ::testing::Values(BadCase{"NoRoomOnTheBelt", With([](LineSetup& s) { s.maxToysOnLine = 0; }), 0},
                      BadCase{"ZeroLineSpeed", With([](LineSetup& s) { s.lineSpeed = 0; }), 8},
                      BadCase{"ZeroLengthBelt", With([](LineSetup& s) { s.spawn = s.assembly; }), 8}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ts
