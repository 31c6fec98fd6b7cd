// A synthetic load to set the engine beside another one (tools/peer-load.gd runs the same load
// in a general engine's headless server): N agents walking back and forth, each carrying a box
// and a camera-facing sign and pulsing with a looping scale tween, over N/2 trigger zones that
// count who enters. One iteration is one 60 Hz frame of the scene.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Tween.h"
#include "platform/camera/Camera.h"
#include "platform/media/MeshRenderer.h"
#include "platform/physics/Collider.h"
#include "ui/BillboardFX.h"
#include "world/CollidersTrigger.h"

namespace ts::bench {
namespace {

constexpr float kStep = 1.0f / 60.0f;
// Agents walk along x over this many metres at this speed, rows 2 m apart.
constexpr float kWalkLength = 20.0f;
constexpr float kWalkSpeed = 3.0f;
constexpr float kRowSpacing = 2.0f;

// Walks its object back and forth along x.
class PeerWalker : public Component {
    TS_COMPONENT(PeerWalker)
public:
    float speed = kWalkSpeed;
    void Update() override {
        glm::vec3 p = transform().position();
        p.x += speed * scene().clock().deltaTime;
        if (p.x > kWalkLength || p.x < 0.0f) {
            speed = -speed;
            p.x = std::clamp(p.x, 0.0f, kWalkLength);
        }
        transform().SetPosition(p);
    }
};

struct PeerLoad {
    Scene scene;
    long entered = 0;

    explicit PeerLoad(int agents) {
        GameObject& camera = scene.CreateObject("Camera");
        camera.transform().SetPosition({kWalkLength / 2, 30.0f, -20.0f});
        camera.AddComponent<Camera>();
        for (int i = 0; i < agents; ++i) {
            GameObject& agent = scene.CreateObject("Agent");
            const float row = static_cast<float>(i) * kRowSpacing;
            agent.transform().SetPosition({std::fmod(static_cast<float>(i) * 3.7f, kWalkLength), 0.0f, row});
            agent.AddComponent<BoxCollider>()->SetSize({0.6f, 1.8f, 0.6f});
            agent.AddComponent<PeerWalker>()->speed = (i % 2 == 0) ? kWalkSpeed : -kWalkSpeed;
            GameObject& box = scene.CreateObject("Box", &agent.transform());
            box.transform().SetLocalPosition({0.0f, 1.0f, 0.4f});
            box.transform().SetLocalScale(glm::vec3(0.4f));
            box.AddComponent<MeshRenderer>();
            GameObject& sign = scene.CreateObject("Sign", &agent.transform());
            sign.transform().SetLocalPosition({0.0f, 2.2f, 0.0f});
            sign.AddComponent<BillboardFX>();
            scene.tweens().Scale(agent.transform(), glm::vec3(1.1f), 0.5f).SetLoops(-1, LoopType::Yoyo);
        }
        for (int i = 0; i < agents / 2; ++i) {
            GameObject& zone = scene.CreateObject("Zone");
            // Two zones on every other row, where the agents of that row pass.
            zone.transform().SetPosition({(i % 2 == 0) ? kWalkLength * 0.25f : kWalkLength * 0.75f, 0.0f,
                                          static_cast<float>(i / 2 * 2) * kRowSpacing});
            auto* box = zone.AddComponent<BoxCollider>();
            box->SetTrigger(true);
            box->SetStatic(true);
            box->SetSize({2.0f, 1.0f, 1.5f});
            auto* trigger = zone.AddComponent<CollidersTrigger>();
            trigger->_layerToInteract = 1;
            trigger->Entered.Add([this](Collider&) { ++entered; });
        }
        // Past the first frames, where everything starts.
        for (int i = 0; i < 60; ++i) scene.Step(kStep);
    }
};

void BM_PeerLoadFrame(benchmark::State& state) {
    PeerLoad load(static_cast<int>(state.range(0)));
    const long before = load.entered;
    for (auto _ : state) load.scene.Step(kStep);
    state.counters["zone_entries_per_s"] =
        benchmark::Counter(static_cast<double>(load.entered - before) / (static_cast<double>(state.iterations()) * kStep));
}
BENCHMARK(BM_PeerLoadFrame)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ts::bench
