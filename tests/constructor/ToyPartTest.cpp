// Toy parts on their own: what they record when created, how they come back into view, and
// the decorations they drop.
#include <gtest/gtest.h>

#include <vector>

#include "constructor/ToyPart.h"
#include "platform/Scene.h"
#include "platform/media/MeshRenderer.h"

namespace ts::test {
namespace {

// Checks a single toy part through its whole life: waking, hiding, animated or instant showing,
// and giving up unwanted decorations. The fixture builds a small awake part and moves time by
// fixed steps, so that a show can be stopped halfway and compared exactly at its end. The separate
// asleep tests build their own scenes under a switched-off holder, because there the moment of
// waking is what matters. Throughout, the place and scale recorded at rest must survive whatever
// showing and hiding do to the live transform.
constexpr float kStep = 0.05f;  // exact enough: four steps make a show

class ToyPartTest : public ::testing::Test {
protected:
    // The object is finished before the part can wake: transform, children and the switched-off
    // mesh come first, and activation is held back until then. A part woken earlier would record
    // an incomplete object.
    ToyPartTest() {
        scene.SuspendActivation();
        GameObject& o = scene.CreateObject("Head");
        o.transform().SetLocalPosition(rest);
        o.transform().SetLocalScale(restScale);
        GameObject& on = scene.CreateObject("Mesh", &o.transform());
        on.AddComponent<MeshRenderer>()->ownMaterial.color = Color(0.1f, 0.2f, 0.3f);
        GameObject& off = scene.CreateObject("HiddenMesh", &o.transform());
        off.AddComponent<MeshRenderer>();
        off.SetActive(false);
        part = o.AddComponent<ToyPart>();
        scene.ResumeActivation();
        scene.Activate();
    }
    void Seconds(float s) {
        // The small slack absorbs rounding in the summed time. Seconds(0.2f) must run four steps,
        // at about 0, 0.05, 0.1 and 0.15; without the slack, a sum landing just under 0.2 would
        // add a fifth.
        for (float t = 0; t < s - 1e-4f; t += kStep) scene.Step(kStep);
    }

    Scene scene;
    ToyPart* part = nullptr;
    const glm::vec3 rest{0.0f, 0.4f, 0.1f};
    const glm::vec3 restScale{1.5f, 1.5f, 1.5f};
};

TEST_F(ToyPartTest, RecordsItsActiveRenderersTheirColoursAndItsPlace) {
    ASSERT_EQ(part->_renderers.size(), 1u);
    EXPECT_EQ(part->_renderers[0]->gameObject().name, "Mesh");
    ASSERT_EQ(part->_colors.size(), 1u);
    EXPECT_EQ(part->_colors[0], Color(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(part->_originalLocalPosition, rest);
}

TEST_F(ToyPartTest, AnimatedShowGrowsFromNothingAndSlidesBackInAFifthOfASecond) {
    part->Hide();
    // Moved two units aside while hidden, so that the slide back has a distance to cover.
    part->transform().SetLocalPosition(rest + glm::vec3(2, 0, 0));
    part->Show(false);
    EXPECT_TRUE(part->gameObject().activeSelf());
    EXPECT_EQ(part->transform().localScale(), glm::vec3(0.0f));
    // Two of the show's four steps, so the scale must lie strictly between nothing and 1.5.
    Seconds(0.1f);
    const float mid = part->transform().localScale().x;
    EXPECT_GT(mid, 0.0f);
    EXPECT_LT(mid, restScale.x);
    Seconds(0.1f);
    EXPECT_EQ(part->transform().localScale(), restScale);
    EXPECT_EQ(part->transform().localPosition(), rest);
}

TEST_F(ToyPartTest, InstantShowKeepsFullSizeButStillSlidesBack) {
    part->Hide();
    part->transform().SetLocalPosition(rest + glm::vec3(2, 0, 0));
    part->Show(true);
    EXPECT_EQ(part->transform().localScale(), restScale);
    // The instant flag skips the growth only; right after the call the part is still away from its
    // rest place.
    EXPECT_NE(part->transform().localPosition(), rest);
    Seconds(0.2f);
    EXPECT_EQ(part->transform().localPosition(), rest);
}

TEST_F(ToyPartTest, PartHiddenHalfGrownComesBackAtFullSize) {
    part->Show(false);
    // Hiding at this point leaves a partial scale on the transform. The next show must therefore
    // take its target from the recorded rest scale, not from what the transform holds now.
    Seconds(0.1f);
    part->Hide();
    Seconds(0.2f);
    EXPECT_LT(part->transform().localScale().x, restScale.x);  // the grow stopped with the hide
    part->Show(true);
    EXPECT_EQ(part->transform().localScale(), restScale);
    // A second round, now animated, shows that the interrupted growth left nothing behind that
    // lowers the target.
    part->Hide();
    part->Show(false);
    Seconds(0.2f);
    EXPECT_EQ(part->transform().localScale(), restScale);
}

// A design restored while the constructor screen is closed shows parts whose holder has never
// been switched on, so they have not woken yet.
TEST(ToyPartAsleep, PartShownBeforeItsHolderWasEverActiveKeepsItsRestPose) {
    for (bool instant : {true, false}) {
        SCOPED_TRACE(instant ? "shown at once" : "shown animated");
        Scene scene;
        GameObject& holder = scene.CreateObject("Heads");
        holder.SetActive(false);
        GameObject& o = scene.CreateObject("Head", &holder.transform());
        o.transform().SetLocalPosition({0.0f, 0.4f, 0.1f});
        o.transform().SetLocalScale({1.5f, 2.0f, 1.5f});
        o.SetActive(false);
        auto* part = o.AddComponent<ToyPart>();
        ASSERT_FALSE(part->isAwake());
        part->Show(instant);
        // Eight steps are 0.4 seconds, twice a show's length, so an animation that ran or was lost
        // while asleep would have had time to spoil the pose. The same wait follows after waking.
        for (int i = 0; i < 8; ++i) scene.Step(kStep);
        holder.SetActive(true);
        for (int i = 0; i < 8; ++i) scene.Step(kStep);
        EXPECT_EQ(part->RestScale(), glm::vec3(1.5f, 2.0f, 1.5f));
        EXPECT_EQ(part->_originalLocalPosition, glm::vec3(0.0f, 0.4f, 0.1f));
        EXPECT_EQ(o.transform().localScale(), glm::vec3(1.5f, 2.0f, 1.5f));
        EXPECT_EQ(o.transform().localPosition(), glm::vec3(0.0f, 0.4f, 0.1f));
    }
}

// Preview parts wake at their first showing, in the middle of play; the room for what they
// record is made while the shop loads, so that waking does not reallocate. Renderers switched
// off at the time, nested ones included, count for the room but are not recorded.
TEST(ToyPartAsleep, RoomMadeAheadHoldsWhatThePartRecordsWhenItWakes) {
    Scene scene;
    GameObject& holder = scene.CreateObject("Heads");
    holder.SetActive(false);
    GameObject& o = scene.CreateObject("Head", &holder.transform());
    GameObject& face = scene.CreateObject("Face", &o.transform());
    face.AddComponent<MeshRenderer>()->ownMaterial.color = Color(0.9f, 0.1f, 0.1f);
    GameObject& eye = scene.CreateObject("Eye", &face.transform());
    eye.AddComponent<MeshRenderer>()->ownMaterial.color = Color(0.0f, 0.0f, 1.0f);
    GameObject& hat = scene.CreateObject("Hat", &o.transform());
    hat.AddComponent<MeshRenderer>();
    // HatBand is itself switched on and is off only through its parent, so recording has to look
    // at the state in the hierarchy.
    scene.CreateObject("HatBand", &hat.transform()).AddComponent<MeshRenderer>();
    hat.SetActive(false);
    auto* part = o.AddComponent<ToyPart>();
    ASSERT_FALSE(part->isAwake());

    part->ReserveRecords();
    EXPECT_TRUE(part->_renderers.empty());
    ASSERT_GE(part->_renderers.capacity(), 4u);
    ASSERT_GE(part->_colors.capacity(), 4u);
    // The buffer addresses are kept because a reallocation would normally move them; capacity
    // alone would not reveal one.
    const auto* renderersRoom = part->_renderers.data();
    const auto* colorsRoom = part->_colors.data();

    holder.SetActive(true);
    ASSERT_TRUE(part->isAwake());
    // Four renderers were reserved for, but Hat and HatBand are off, which leaves two. Colours
    // follow the same order as renderers, parent before child.
    ASSERT_EQ(part->_renderers.size(), 2u);
    EXPECT_EQ(part->_renderers[0]->gameObject().name, "Face");
    EXPECT_EQ(part->_renderers[1]->gameObject().name, "Eye");
    EXPECT_EQ(part->_colors, (std::vector<Color>{Color(0.9f, 0.1f, 0.1f), Color(0.0f, 0.0f, 1.0f)}));
    EXPECT_EQ(part->_renderers.data(), renderersRoom);
    EXPECT_EQ(part->_colors.data(), colorsRoom);
}

TEST_F(ToyPartTest, PartThatMayNotShowIgnoresShow) {
    part->Hide();
    part->_canShow = false;
    part->Show(false);
    EXPECT_FALSE(part->gameObject().activeSelf());
}

TEST(ToyPartSubParts, DecorationsSwitchedOffInTheSceneAreDroppedAndDestroyed) {
    Scene scene;
    scene.SuspendActivation();
    GameObject& o = scene.CreateObject("Body");
    GameObject& bow = scene.CreateObject("Bow", &o.transform());
    GameObject& hat = scene.CreateObject("Hat", &o.transform());
    hat.SetActive(false);
    auto* part = o.AddComponent<ToyPart>();
    // One decoration that is on, one that is off and one empty entry: only the first may stay in
    // the list.
    part->_subParts = {&bow, &hat, nullptr};
    const Ref<GameObject> hatRef(&hat);
    scene.ResumeActivation();
    scene.Activate();
    scene.Step(0.02f);
    ASSERT_EQ(part->_subParts.size(), 1u);
    EXPECT_EQ(part->_subParts[0].Get(), &bow);
    EXPECT_FALSE(hatRef);
}

}  // namespace
}  // namespace ts::test
