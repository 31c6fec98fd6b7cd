// Conveyor lines and the screen-space UI in their steady state: a frame of N blocked lines
// (full belts waiting on full trays: queue checks, retries, belt loops) and a frame of the HUD
// and the joystick bridge. Both should allocate nothing.
#include <benchmark/benchmark.h>

#include <string>

#include "AllocationCounter.h"
#include "TestSupport.h"
#include "constructor/ToyPart.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/media/Animator.h"
#include "platform/media/MeshRenderer.h"
#include "platform/physics/StarterAssetsInputs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "shopfloor/ContainerZone.h"
#include "shopfloor/ConveyorZone.h"
#include "ui/HUDHandler.h"
#include "ui/InputHandler.h"
#include "world/AnimatorStates.h"
#include "world/Container.h"
#include "world/Toy.h"
#include "world/ZonesHandler.h"

namespace ts::bench {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Builds the one toy that every line is given to produce: three holders with one part each, the
// part types being the enum values 0, 1 and 2 in the order in which Init takes the holders. The
// root is left inactive, as it serves as the pattern handed to StartProduction.
Toy* MakeDesign(Scene& scene) {
    GameObject& root = scene.CreateObject("Design");
    root.SetActive(false);
    GameObject* holders[3];
    for (int i = 0; i < 3; ++i) {
        holders[i] = &scene.CreateObject("Holder", &root.transform());
        scene.CreateObject("Part", &holders[i]->transform()).AddComponent<ToyPart>()->_partType = static_cast<PartType>(i);
    }
    Toy* toy = root.AddComponent<Toy>();
    toy->Init(PortableType::RedToy, 10, holders[0], holders[1], holders[2]);
    return toy;
}

void AddLine(Scene& scene, Toy* design, int index) {
    GameObject& root = scene.CreateObject("Line" + std::to_string(index));
    root.SetActive(false);
    root.transform().SetPosition({static_cast<float>(index) * 4.0f, 0, 0});
    Transform& r = root.transform();
    Transform& spawn = scene.CreateObject("Spawn", &r).transform();
    spawn.SetLocalPosition({0, 0, 8});
    Transform& assembly = scene.CreateObject("Assembly", &r).transform();
    GameObject& tray = scene.CreateObject("Tray", &r);
    auto* output = tray.AddComponent<Container>();
    // A capacity of zero makes the tray full without a single toy having to be built for it.
    output->_maxItems = 0;  // full: the front toy is offered again every frame
    auto* zone = tray.AddComponent<ContainerZone>();
    zone->_zoneContainer = output;
    GameObject& machine = scene.CreateObject("Machine", &r);
    auto* states = machine.AddComponent<AnimatorStates>();
    states->_animator = machine.AddComponent<Animator>();
    auto* conveyor = scene.CreateObject("Conveyor", &r).AddComponent<ConveyorZone>();
    conveyor->_toysType = PortableType::RedToy;
    conveyor->_productionDelay = 0.5f;
    conveyor->_assemblyDelay = 0.5f;
    conveyor->_lineSpeed = 2.0f;
    // With the tray taking nothing, this cap is what brings the line to a standstill, and so to
    // the steady state that is measured.
    conveyor->_maxToysOnLine = 5;
    conveyor->_spawnPoint = &spawn;
    conveyor->_assemblyPoint = &assembly;
    conveyor->_containerForCompletedToys = zone;
    conveyor->_animatorStates = states;
    conveyor->_progressFilledImage = scene.CreateObject("Ring", &r).AddComponent<Image>();
    conveyor->_beltMeshRenderer = scene.CreateObject("Belt", &r).AddComponent<MeshRenderer>();
    root.SetActive(true);
    // Comes after the activation, so the line is asked to produce once its objects are active.
    conveyor->StartProduction(design);
}

// Call it straight after the timed loop, since whatever allocates in between is charged to the
// frames. Items are frames, not lines: to get the cost of one line in the run with 50, divide the
// frame time by 50.
void ReportAllocations(benchmark::State& state, long before) {
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations());
}

void BM_ConveyorLinesBlockedFrame(benchmark::State& state) {
    const test::LogCapture quiet(LogLevel::Error);
    Scene scene;
    scene.CreateObject("Zones").AddComponent<ZonesHandler>();
    Toy* design = MakeDesign(scene);
    // The lines share one design, so a larger argument adds lines but no further designs.
    for (int i = 0; i < state.range(0); ++i) AddLine(scene, design, i);
    // 1200 frames are 20 seconds of scene time, long against delays of 0.5 and five toys per belt.
    for (int i = 0; i < 60 * 20; ++i) scene.Step(kFrame);  // belts fill and block
    const long before = AllocationCount();
    for (auto _ : state) scene.Step(kFrame);
    ReportAllocations(state, before);
}
BENCHMARK(BM_ConveyorLinesBlockedFrame)->Arg(1)->Arg(10)->Arg(50);

void BM_HudAndInputFrame(benchmark::State& state) {
    Scene scene;
    GameObject& hudObject = scene.CreateObject("HUD");
    auto* hud = hudObject.AddComponent<HUDHandler>();
    hud->_moneyText = scene.CreateObject("Money", &hudObject.transform()).AddComponent<Text>();
    hud->_fpsText = scene.CreateObject("Fps", &hudObject.transform()).AddComponent<Text>();
    GameObject& canvas = scene.CreateObject("InputCanvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<GraphicRaycaster>();
    GameObject& j = scene.CreateObject("Joystick", &canvas.transform());
    j.AddComponent<RectTransform>();
    auto* joystick = j.AddComponent<Joystick>();
    GameObject& h = scene.CreateObject("Input");
    // Kept inactive until the joystick, the player's inputs and the canvas are assigned below.
    h.SetActive(false);
    auto* input = h.AddComponent<InputHandler>();
    input->_dynamicJoystick = joystick;
    input->_starterAssetsInputs = scene.CreateObject("Player").AddComponent<StarterAssetsInputs>();
    input->_inputCanvas = canvas.GetComponent<Canvas>();
    // Created before the activation, so that its scope covers that step as well as the timed
    // frames.
    const test::LogCapture quiet;
    h.SetActive(true);
    for (int i = 0; i < 120; ++i) scene.Step(kFrame);
    const long before = AllocationCount();
    int money = 0;
    for (auto _ : state) {
        // The amount rises before each call, giving 7, 14, 21 and so on. The HUD therefore never
        // gets the same value twice in a row, and the timed frame includes the handling of a
        // changed number.
        hud->SetMoney(money += 7);
        scene.Step(kFrame);
    }
    ReportAllocations(state, before);
}
BENCHMARK(BM_HudAndInputFrame);

}  // namespace
}  // namespace ts::bench
