// Animation parameters, audio sources, particle effects and materials: the data the front end
// plays and draws, and how long things count as playing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/media/Animator.h"
#include "platform/media/AudioSource.h"
#include "platform/media/Material.h"
#include "platform/media/MeshRenderer.h"
#include "platform/media/ParticleSystem.h"
#include "platform/media/SkinnedMeshRenderer.h"
#include "TestSupport.h"

namespace ts {
namespace {

// Drives animators, audio sources, particle effects and material renderers through a scene stepped
// by hand, and checks what they report after a known number of frames. The fixture owns the scene,
// creates components in it and advances it. Table-driven suites reuse that fixture for timing, and
// a derived one first loads a small JSON scene of materials and renderers. A frame is a quarter
// second, which floats hold exactly, so four frames add up to exactly 1.0 and the tests can name
// the very frame on which something ends.
constexpr float kDt = 0.25f;

class Media : public ::testing::Test {
protected:
    void Frames(int n) {
        for (int i = 0; i < n; ++i) scene.Step(kDt);
    }
    // Each call makes a new object, so two components added this way never share one, even under
    // the same default name.
    template <class T>
    T* Add(const char* name = "obj") {
        return scene.CreateObject(name).AddComponent<T>();
    }
    Scene scene;
};

// ---- animator ----

TEST_F(Media, AnimatorBoolsAreIndependentPerName) {
    auto* a = Add<Animator>();
    a->SetBool("IsWalk", true);
    a->SetBool("IsHold", true);
    a->SetBool("IsWalk", false);
    EXPECT_FALSE(a->GetBool("IsWalk"));
    EXPECT_TRUE(a->GetBool("IsHold"));
    EXPECT_FALSE(a->GetBool("IsAssembly"));  // never set
    a->SetBool("IsAssembly", true);
    EXPECT_TRUE(a->GetBool("IsAssembly"));
    // Four sets over three names leave three entries.
    EXPECT_EQ(a->Parameters().size(), 3u);  // repeated sets reuse the parameter
}

TEST_F(Media, AnimatorTriggerStaysSetUntilConsumedOrReset) {
    auto* a = Add<Animator>();
    a->SetTrigger("Jump");
    a->SetTrigger("Jump");  // setting twice is still one pending trigger
    EXPECT_TRUE(a->IsTriggerSet("Jump"));
    // Stepping the scene must not clear a trigger; only consuming or resetting it does.
    Frames(3);
    EXPECT_TRUE(a->IsTriggerSet("Jump"));
    EXPECT_TRUE(a->ConsumeTrigger("Jump"));
    // The first consume took the trigger although it was set twice, so nothing is left for a
    // second one.
    EXPECT_FALSE(a->ConsumeTrigger("Jump"));
    EXPECT_FALSE(a->IsTriggerSet("Jump"));

    a->SetTrigger("Wave");
    a->ResetTrigger("Wave");
    EXPECT_FALSE(a->ConsumeTrigger("Wave"));
    EXPECT_FALSE(a->ConsumeTrigger("Never"));
}

TEST_F(Media, AnimatorKindsDoNotShareValuesAndVersionMarksOnlyChanges) {
    auto* a = Add<Animator>();
    a->SetBool("IsOpen", true);
    // The lookup goes by kind as well as name: a true bool does not read as a pending trigger.
    EXPECT_FALSE(a->IsTriggerSet("IsOpen"));
    a->SetFloat("Speed", 2.5f);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 2.5f);
    // Read as the wrong kind, a name gives that kind's default instead of a converted value.
    EXPECT_FLOAT_EQ(a->GetFloat("IsOpen"), 0.0f);
    // The version is only compared for equal or different, so the tests do not depend on how far
    // one change moves it.
    const unsigned v = a->Version();
    a->SetBool("IsOpen", true);
    a->SetFloat("Speed", 2.5f);
    EXPECT_EQ(a->Version(), v);
    a->SetBool("IsOpen", false);
    EXPECT_NE(a->Version(), v);
}

// A flag set through its place is the flag set by name: the same parameter (added where the
// name would add it), the same version rule, and a place that is not a bool's changes nothing.
TEST_F(Media, AnimatorBoolSetThroughItsPlaceIsTheBoolOfThatName) {
    auto* a = Add<Animator>();
    a->SetFloat("Speed", 1.0f);
    a->SetBool("IsOpen", true);  // a trigger of the same name must not be the one found
    a->SetTrigger("IsWalk");
    // The places so far are Speed 0, IsOpen 1 and the IsWalk trigger 2. No bool is called IsWalk
    // yet, so asking for its place adds one at 3 and the size becomes 4.
    const size_t walk = a->BoolParameter("IsWalk");
    ASSERT_EQ(a->Parameters().size(), 4u);
    EXPECT_EQ(a->Parameters()[walk].name, "IsWalk");
    EXPECT_EQ(a->Parameters()[walk].kind, Animator::ParamKind::Bool);
    EXPECT_EQ(a->BoolParameter("IsWalk"), walk);
    EXPECT_EQ(a->BoolParameter("IsOpen"), 1u);
    const unsigned v = a->Version();
    a->SetBool(walk, false);  // already false: no change to show
    EXPECT_EQ(a->Version(), v);
    a->SetBool(walk, true);
    EXPECT_TRUE(a->GetBool("IsWalk"));
    // The trigger of the same name was set earlier and must survive writes to the bool.
    EXPECT_TRUE(a->IsTriggerSet("IsWalk"));
    EXPECT_NE(a->Version(), v);
    a->SetBool("IsWalk", false);
    EXPECT_FALSE(a->GetBool("IsWalk"));
    // Places of another kind, or past the end, are ignored.
    const unsigned before = a->Version();
    // The explicit size_t picks the overload that takes a place rather than a name.
    a->SetBool(size_t{0}, true);  // "Speed", a float
    a->SetBool(size_t{2}, false);  // the "IsWalk" trigger
    a->SetBool(size_t{99}, true);
    EXPECT_EQ(a->Version(), before);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 1.0f);
    // Still set, although false was written to its place above.
    EXPECT_TRUE(a->IsTriggerSet("IsWalk"));
    EXPECT_EQ(a->Parameters().size(), 4u);
}

// ---- audio ----

struct AudioCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    float length;
    float pitch;
    bool loop;
    int lastPlayingFrame;  // playing at this frame after Play, silent at the next; -1: until stopped
};

class AudioTiming : public Media, public ::testing::WithParamInterface<AudioCase> {};

TEST_P(AudioTiming, IsPlayingUntilTheClipLengthAtItsPitchHasPassed) {
    const AudioCase& c = GetParam();
    // The length has to be registered before Play, because a clip without one plays for no time.
    scene.System<AudioClips>().Set("clip", c.length);
    auto* s = Add<AudioSource>();
    s->clip = "clip";
    s->pitch = c.pitch;
    s->loop = c.loop;
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    if (c.lastPlayingFrame < 0) {
        // Forty frames are 10 seconds, twenty times the looping clip's length, so only the loop
        // can keep it playing.
        Frames(40);
        EXPECT_TRUE(s->isPlaying());
        s->Stop();
        EXPECT_FALSE(s->isPlaying());
        // A looping clip has no last frame, so the frame count below does not apply to it.
        return;
    }
    Frames(c.lastPlayingFrame);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
}

// Playing time is length divided by pitch. At pitch 2 a one-second clip lasts 0.5 s, or two
// frames, so it still plays after frame 1 and is silent after frame 2. At pitch 0.5 a half-second
// clip lasts a full second, so its last playing frame is 3. Division has no answer for pitch 0,
// and that row expects the same timing as pitch 1.
INSTANTIATE_TEST_SUITE_P(Clips, AudioTiming,
                         ::testing::Values(AudioCase{"OneSecond", 1.0f, 1.0f, false, 3},
                                           AudioCase{"DoublePitchHalvesIt", 1.0f, 2.0f, false, 1},
                                           AudioCase{"LowPitchStretchesIt", 0.5f, 0.5f, false, 3},
                                           AudioCase{"ZeroPitchPlaysAtNormalSpeed", 1.0f, 0.0f, false, 3},
                                           AudioCase{"LoopRunsUntilStopped", 0.5f, 1.0f, true, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Media, AudioCountsRealTimeAndAMutedSourceStillPlays) {
    scene.System<AudioClips>().Set("pick", 1.0f);
    auto* s = Add<AudioSource>();
    s->clip = "pick";
    s->mute = true;
    // With scaled time standing still, only real time can bring the clip to its end after four
    // frames.
    scene.clock().timeScale = 0.0f;
    s->Play();
    Frames(3);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(Media, PlayingAgainRestartsTheClip) {
    scene.System<AudioClips>().Set("pick", 1.0f);
    auto* s = Add<AudioSource>();
    s->clip = "pick";
    s->Play();
    Frames(3);
    s->Play();
    // Six frames, 1.5 s, have passed since the first Play, so the one-second clip can only still
    // be playing if the second Play started it over.
    Frames(3);
    EXPECT_TRUE(s->isPlaying());
    Frames(1);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->PlayCount(), 2u);
}

TEST_F(Media, OneShotPlaysOverTheSourceWithoutTakingItsClip) {
    auto& clips = scene.System<AudioClips>();
    // Music ends after one frame and the coin after four, so the check at two frames falls where
    // only the one-shot is left.
    clips.Set("music", 0.25f);
    clips.Set("coin", 1.0f);
    auto* s = Add<AudioSource>();
    s->clip = "music";
    std::vector<std::string> started;
    clips.Started.Add([&](AudioSource&, std::string_view clip, bool oneShot) {
        // The name arrives as a view and is copied to outlast the call. The star marks one-shots,
        // so a single list checks both order and kind.
        started.push_back(std::string(clip) + (oneShot ? "*" : ""));
    });
    s->Play();
    s->PlayOneShot("coin");
    Frames(2);
    EXPECT_TRUE(s->isPlaying());  // the main clip is over, the one-shot is not
    EXPECT_EQ(s->clip, "music");
    Frames(2);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(started, (std::vector<std::string>{"music", "coin*"}));
}

TEST_F(Media, StopEndsOneShotsTooAndTellsTheFrontEndOnce) {
    auto& clips = scene.System<AudioClips>();
    clips.Set("coin", 1.0f);
    auto* s = Add<AudioSource>();
    int stops = 0;
    clips.Stopped.Add([&](AudioSource&) { ++stops; });
    s->PlayOneShot("coin");
    s->Stop();
    // Nothing is playing any more, so this second Stop must not raise the event again.
    s->Stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(stops, 1);
}

TEST_F(Media, UnknownClipLogsOnceAndPlaysForNoTime) {
    test::LogCapture log;
    auto* s = Add<AudioSource>("speaker");
    s->clip = "missing";
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    s->Play();
    s->PlayOneShot("missing");
    EXPECT_FALSE(s->isPlaying());
    // Three attempts to play share one line. This has to be an ASSERT because the checks below
    // index into the list.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("missing"), std::string::npos);
    EXPECT_NE(log.lines[0].find("speaker"), std::string::npos);
}

TEST_F(Media, InactiveSourceCannotPlayAndDeactivatingStopsIt) {
    test::LogCapture log;
    // Five seconds, with no frame stepped in this test, so any silence comes from the disabling or
    // deactivating and not from the clip running out.
    scene.System<AudioClips>().Set("pick", 5.0f);
    auto* s = Add<AudioSource>();
    s->clip = "pick";
    s->SetEnabled(false);
    s->Play();
    EXPECT_FALSE(s->isPlaying());
    s->SetEnabled(true);
    s->Play();
    EXPECT_TRUE(s->isPlaying());
    s->gameObject().SetActive(false);
    EXPECT_FALSE(s->isPlaying());
    // One line for the whole test: the refused Play and the later deactivation together may log no
    // more than that.
    EXPECT_EQ(log.lines.size(), 1u);
}

TEST_F(Media, PlayOnAwakeSourceFromASceneFileStartsWhenLoaded) {
    // Set before loading, because the source starts during the load and needs the clip's length by
    // then.
    scene.System<AudioClips>().Set("theme", 2.0f);
    LoadSceneJson(scene, Json::parse(R"({"objects": [
        {"id": "a", "name": "A", "components": [{"type": "AudioSource", "clip": "theme", "playOnAwake": true,
                                                  "volume": 0.5, "pitch": 1.2}]},
        {"id": "b", "name": "B", "components": [{"type": "AudioSource", "clip": "theme"}]}]})"),
                  "audio.json");
    auto* a = scene.FindObjectByStableId("a")->GetComponent<AudioSource>();
    auto* b = scene.FindObjectByStableId("b")->GetComponent<AudioSource>();
    // No frame has been stepped, so the load itself must have started it.
    EXPECT_TRUE(a->isPlaying());
    EXPECT_FLOAT_EQ(a->volume, 0.5f);
    // Its entry leaves out playOnAwake, which therefore has to default to off.
    EXPECT_FALSE(b->isPlaying());
}

TEST_F(Media, ClipLengthsRefuseNonsense) {
    test::LogCapture log;
    auto& clips = scene.System<AudioClips>();
    clips.Set("a", 1.0f);
    clips.Set("a", -1.0f);
    clips.Set("", 1.0f);
    // The refused -1 must leave the earlier length in place, not clear it.
    EXPECT_FLOAT_EQ(clips.Length("a"), 1.0f);
    EXPECT_FALSE(clips.Has(""));
    EXPECT_EQ(log.lines.size(), 2u);
}

// ---- particles ----

struct ParticleCase {
    const char* name;
    float duration;
    bool loop;
    bool unscaled;
    float timeScale;
    int frames;
    // What isPlaying must return once that many frames have passed since Play.
    bool playing;
};

class ParticleTiming : public Media, public ::testing::WithParamInterface<ParticleCase> {};

TEST_P(ParticleTiming, PlaysForItsDurationInItsClock) {
    const ParticleCase& c = GetParam();
    auto* p = Add<ParticleSystem>();
    p->duration = c.duration;
    p->loop = c.loop;
    p->useUnscaledTime = c.unscaled;
    scene.clock().timeScale = c.timeScale;
    p->Play();
    Frames(c.frames);
    EXPECT_EQ(p->isPlaying(), c.playing);
}

// A one-second effect still plays at 0.75 s and is already over at exactly 1.0 s, so the end
// itself counts as finished. With time scale 0, eight frames add nothing to an effect on scaled
// time, while one on unscaled time ends after four. The looping row runs 5 s, ten times its
// duration.
INSTANTIATE_TEST_SUITE_P(Effects, ParticleTiming,
                         ::testing::Values(ParticleCase{"BeforeTheEnd", 1.0f, false, false, 1.0f, 3, true},
                                           ParticleCase{"AtTheEnd", 1.0f, false, false, 1.0f, 4, false},
                                           ParticleCase{"TimeScaleHoldsIt", 1.0f, false, false, 0.0f, 8, true},
                                           ParticleCase{"UnscaledIgnoresTimeScale", 1.0f, false, true, 0.0f, 4, false},
                                           ParticleCase{"LoopKeepsGoing", 0.5f, true, false, 1.0f, 20, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Media, EveryParticlePlayIsANewBurstTheRendererCanSee) {
    auto* p = Add<ParticleSystem>();
    p->duration = 1.0f;
    p->Play();
    Frames(2);
    EXPECT_FLOAT_EQ(p->PlayingFor(), 0.5f);
    p->Play();
    EXPECT_EQ(p->PlayCount(), 2u);
    EXPECT_FLOAT_EQ(p->PlayingFor(), 0.0f);
    // This makes 0.75 s since the second Play but 1.25 s since the first, so the effect plays on
    // only because the second call reset its time.
    Frames(3);
    EXPECT_TRUE(p->isPlaying());
    p->Stop();
    EXPECT_FALSE(p->isPlaying());
    EXPECT_FLOAT_EQ(p->PlayingFor(), 0.0f);
}

// ---- materials and renderers ----

Json SharedMaterialScene() {
    // Both mesh renderers refer to skinA by its id, while the box carries inline values and no
    // shared material. R2 names no mesh, which lets a test check the default.
    return Json::parse(R"({"objects": [
        {"id": "skinA", "name": "SkinA", "components": [{"type": "Material", "color": [1, 0, 0], "mainTexture": "belt"}]},
        {"id": "skinB", "name": "SkinB", "components": [{"type": "Material", "color": [0, 0, 1]}]},
        {"id": "r1", "name": "R1", "components": [{"type": "MeshRenderer", "mesh": "Cylinder", "sharedMaterial": "skinA"}]},
        {"id": "r2", "name": "R2", "components": [{"type": "MeshRenderer", "sharedMaterial": "skinA"}]},
        {"id": "box", "name": "Box", "components": [{"type": "SkinnedMeshRenderer", "mesh": "GiftBox",
                                                     "material": {"color": [0, 1, 0]}}]}]})");
}

// GoogleTest builds a new fixture for each test, so every test loads its own scene and may change
// or destroy materials freely.
class Materials : public Media {
protected:
    Materials() {
        LoadSceneJson(scene, SharedMaterialScene(), "materials.json");
        skinA = Find<Material>("skinA");
        skinB = Find<Material>("skinB");
        r1 = Find<MeshRenderer>("r1");
        r2 = Find<MeshRenderer>("r2");
        box = Find<SkinnedMeshRenderer>("box");
    }
    template <class T>
    T* Find(const char* id) {
        // The id must belong to an object in the JSON above, as the lookup is used without a
        // check.
        return scene.FindObjectByStableId(id)->GetComponent<T>();
    }
    Material *skinA, *skinB;
    MeshRenderer *r1, *r2;
    SkinnedMeshRenderer* box;
};

TEST_F(Materials, RenderersSharingAMaterialAllShowItsChanges) {
    EXPECT_EQ(r1->mesh, "Cylinder");
    EXPECT_EQ(r2->mesh, "Cube");
    // Only the material is written; neither renderer is told, so both have to read it at the time
    // they are asked.
    skinA->mainTextureOffset.y -= 0.5f;
    skinA->color = Color::Green();
    for (MeshRenderer* r : {r1, r2}) {
        EXPECT_EQ(r->EffectiveMaterial().color, Color::Green());
        EXPECT_FLOAT_EQ(r->EffectiveMaterial().mainTextureOffset.y, -0.5f);
        EXPECT_EQ(r->EffectiveMaterial().mainTexture, "belt");
    }
}

TEST_F(Materials, AskingForItsMaterialGivesARendererItsOwnCopy) {
    // The call detaches r1 from skinA and starts its copy from skinA's current values. The
    // reference leads to that copy, so writes through it show up in EffectiveMaterial.
    MaterialData& own = r1->material();
    EXPECT_EQ(own.color, Color(1, 0, 0));
    EXPECT_EQ(own.mainTexture, "belt");
    own.color = Color::White();
    own.mainTextureOffset = {0.0f, 0.25f};
    EXPECT_EQ(r1->EffectiveMaterial().color, Color::White());
    EXPECT_EQ(r2->EffectiveMaterial().color, Color(1, 0, 0));
    EXPECT_EQ(skinA->color, Color(1, 0, 0));
    EXPECT_FALSE(r1->UsesSharedMaterial());
    // A change made after the split must no longer reach r1.
    skinA->color = Color::Black();
    EXPECT_EQ(r1->EffectiveMaterial().color, Color::White());
}

TEST_F(Materials, SwappingTheSharedMaterialPicksASkin) {
    EXPECT_EQ(box->EffectiveMaterial().color, Color(0, 1, 0));  // its own inline values
    box->SetSharedMaterial(skinB);
    EXPECT_EQ(box->EffectiveMaterial().color, Color(0, 0, 1));
    box->SetSharedMaterial(skinA);
    EXPECT_EQ(box->EffectiveMaterial().color, Color(1, 0, 0));
}

TEST_F(Materials, AGoneSharedMaterialFallsBackToTheRenderersOwnValues) {
    // Written while skinA is still in charge, so the grey stays hidden until the shared material
    // is gone.
    r2->ownMaterial.color = Color(0.5f, 0.5f, 0.5f);
    scene.Destroy(skinA->gameObject());
    // Gives the destruction a frame to take effect before the renderer is asked.
    Frames(1);
    EXPECT_FALSE(r2->UsesSharedMaterial());
    EXPECT_EQ(r2->EffectiveMaterial().color, Color(0.5f, 0.5f, 0.5f));
}

TEST_F(Materials, CopiesOfARendererKeepSharingTheMaterial) {
    GameObject& copy = scene.Instantiate(r1->gameObject());
    auto* r = copy.GetComponent<MeshRenderer>();
    ASSERT_NE(r, nullptr);
    // Comparing pointers proves that the copy refers to the very same material, not to an equal
    // duplicate of it.
    EXPECT_EQ(r->sharedMaterial.Get(), skinA);
    EXPECT_EQ(r->mesh, "Cylinder");
}

TEST(MeshNames, PrimitivesAreKnownByName) {
    for (const char* p : {"Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"}) EXPECT_TRUE(IsPrimitiveMesh(p)) << p;
    // Names must match whole and in exact case: "cube" and "Cubes" both fail, as does an empty
    // name.
    for (const char* p : {"cube", "", "GiftBox", "Cubes"}) EXPECT_FALSE(IsPrimitiveMesh(p)) << p;
}

}  // namespace
}  // namespace ts
