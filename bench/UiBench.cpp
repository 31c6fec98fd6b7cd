// Interface costs: one pointer ray cast over a busy screen, and a frame of joystick dragging
// (which must not allocate).
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "platform/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/RectTransform.h"

namespace ts::bench {
namespace {

// Builds a canvas of nested rectangles and drives its EventSystem by hand: one benchmark repeats a
// ray cast at a fixed point, the other holds a pointer down and moves it a little each frame. Both
// use the same grid, where each level is anchored as a fraction of its parent and negative size
// deltas leave gaps between neighbours. Each benchmark makes its first cast or step before taking
// the allocation baseline, so set-up stays out of the reported counts.
RectTransform* Rect(Scene& scene, Transform& parent, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 sizeDelta) {
    GameObject& o = scene.CreateObject("rect", &parent);
    auto* rt = o.AddComponent<RectTransform>();
    rt->anchorMin = aMin;
    rt->anchorMax = aMax;
    rt->sizeDelta = sizeDelta;
    return rt;
}

// 10 stacked panels of 5 rows of 6 image cells: 300 images three levels below the canvas.
GameObject& BuildGrid(Scene& scene) {
    GameObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<Canvas>();
    canvas.AddComponent<GraphicRaycaster>();
    for (int p = 0; p < 10; ++p) {
        // Panel p spans a tenth of the canvas height: p = 4 is anchored from 0.4 to 0.5.
        RectTransform* panel = Rect(scene, canvas.transform(), {0, p / 10.0f}, {1, (p + 1) / 10.0f}, {-20, -4});
        for (int r = 0; r < 5; ++r) {
            RectTransform* row = Rect(scene, panel->transform(), {0, r / 5.0f}, {1, (r + 1) / 5.0f}, {0, -2});
            for (int c = 0; c < 6; ++c) {
                RectTransform* cell = Rect(scene, row->transform(), {c / 6.0f, 0}, {(c + 1) / 6.0f, 1}, {-4, 0});
                // Only cells carry an Image; panels and rows are bare rectangles, so a point in a
                // cell should give one hit, not three.
                cell->gameObject().AddComponent<Image>();
            }
        }
    }
    return canvas;
}

void BM_WidgetRayCastWith300Widgets(benchmark::State& state) {
    Scene scene;
    BuildGrid(scene);
    EventSystem& events = scene.System<EventSystem>();
    std::vector<RaycastResult> hits;
    hits.reserve(16);
    const glm::vec2 point(300, 490);  // inside a cell, not in a gap
    events.RaycastAll(point, hits);
    // An error here makes the timed loop end without running, so a layout change cannot quietly
    // turn this into timing a miss.
    if (hits.size() != 1) state.SkipWithError("the point should hit exactly one cell");
    const long before = AllocationCount();
    for (auto _ : state) {
        events.RaycastAll(point, hits);
        benchmark::DoNotOptimize(hits.data());
    }
    state.counters["allocs_per_cast"] =
        benchmark::Counter(static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_WidgetRayCastWith300Widgets);

void BM_JoystickDragFrame(benchmark::State& state) {
    Scene scene;
    GameObject& canvas = BuildGrid(scene);
    canvas.transform().GetChild(0)->gameObject().SetActive(false);  // leave the bottom strip free
    GameObject& j = scene.CreateObject("Joystick", &canvas.transform());
    j.AddComponent<RectTransform>();
    j.AddComponent<Joystick>();
    EventSystem& events = scene.System<EventSystem>();
    // No release is ever sent, so every later move belongs to this press.
    events.PointerDown(0, {270, 40});
    scene.Step(1 / 60.0f);
    float x = 0;
    const long before = AllocationCount();
    for (auto _ : state) {
        // x climbs to 101, then restarts at 0, so the pointer ranges from 270 to 371 and never
        // repeats a position in consecutive frames.
        x = x > 100 ? 0 : x + 1;
        events.PointerMove(0, {270 + x, 40});
        scene.Step(1 / 60.0f);
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_JoystickDragFrame);

}  // namespace
}  // namespace ts::bench
