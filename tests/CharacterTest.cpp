// The third-person controller: walking, sliding along static solids, turning and jumping.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/camera/Camera.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/ShapeMath.h"
#include "platform/physics/StarterAssetsInputs.h"
#include "platform/physics/ThirdPersonController.h"
#include "TestSupport.h"

namespace ts::test {
namespace {

constexpr float kFrame = 1 / 60.f;
// Has to equal the radius the controller collides with, since resting places are worked out from
// it: a wall face at 0.9 stops the centre at 0.9 - 0.3 = 0.6.
constexpr float kRadius = 0.3f;

class CharacterTest : public ::testing::Test {
public:
    // Messages logged only once are forgotten before each test. Otherwise one already logged by an
    // earlier test in the same process would be missing when a test counts its warnings.
    void SetUp() override { Log::ResetOnceKeys(); }

    // A character on a large floor slab whose top is at y = 0.
    void Build(Json controller = Json::object(), glm::vec3 start = {0, 0, 0}) {
        controller["type"] = "ThirdPersonController";
        // Unless a test asks for the camera, stick x means world +X and stick y world +Z, so the
        // expected positions need no camera.
        if (!controller.contains("_cameraRelative")) controller["_cameraRelative"] = false;
        LoadSceneJson(*scene,
                      Json{{"objects",
                            {{{"id", "player"},
                              {"name", "Player"},
                              {"position", {start.x, start.y, start.z}},
                              {"components", {{{"type", "StarterAssetsInputs"}}, controller}}}}}},
                      "character.json");
        player = scene->FindObjectByStableId("player");
        ASSERT_NE(player, nullptr);
        input = player->GetComponent<StarterAssetsInputs>();
        tpc = player->GetComponent<ThirdPersonController>();
        // The centre at -0.5 plus half the height of 1 puts the top at 0. The slab is made before
        // the obstacles, and CharacterSlides counts on that to find its obstacle last.
        Solid<BoxCollider>({0, -0.5f, 0}).size({40, 1, 40});
    }

    // Lets a test shape a new solid in one chained expression. It only points at the collider, so
    // it must not be used after Reset. The cast in size is unchecked: call it for box colliders
    // only.
    struct SolidRef {
        Collider* c;
        SolidRef& size(glm::vec3 s) {
            static_cast<BoxCollider*>(c)->SetSize(s);
            return *this;
        }
        SolidRef& yaw(float degrees) {
            c->transform().SetRotation(glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)));
            return *this;
        }
    };
    template <class C>
    SolidRef Solid(glm::vec3 pos) {
        GameObject& o = scene->CreateObject("Solid");
        o.transform().SetPosition(pos);
        auto* c = o.AddComponent<C>();
        c->SetStatic(true);
        return {c};
    }

    glm::vec3 pos() const { return player->transform().position(); }
    void Run(float seconds, float dt = kFrame) {
        // Rounded, not cut off: 1/60 isn't exact in a float, and 1 / dt can come out just under
        // 60, which truncation would turn into 59 steps.
        const int frames = static_cast<int>(std::lround(seconds / dt));
        for (int i = 0; i < frames; ++i) scene->Step(dt);
    }
    // Table cases each start from an empty scene->
    void Reset() {
        // The player goes away with its scene. input and tpc aren't cleared, so Build has to run
        // again before either is used.
        player = nullptr;
        scene = std::make_unique<Scene>();
    }

    std::unique_ptr<Scene> scene = std::make_unique<Scene>();
    GameObject* player = nullptr;
    StarterAssetsInputs* input = nullptr;
    ThirdPersonController* tpc = nullptr;
};

// ---------------------------------------------------------------- sliding

struct SlideCase {
    const char* name;
    void (*obstacle)(CharacterTest&);
    glm::vec2 stick;
    glm::vec3 along;    // the way it should keep moving
    float minProgress;  // metres along `along` after three seconds at 2 m/s
};

class CharacterSlides : public CharacterTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(CharacterSlides, KeepsMovingAlongTheObstacleAndNeverEntersIt) {
    Build();
    GetParam().obstacle(*this);
    // The obstacle is taken to be the collider made last, after the floor slab, so a case has to
    // create exactly one.
    Collider* obstacle = scene->FindObjectsOfType<Collider>().back();
    const shapes::FloorShape outline = shapes::FloorOutline(obstacle->worldShape());
    input->MoveInput(GetParam().stick);
    float worst = 0;
    for (int frame = 0; frame < 180; ++frame) {
        scene->Step(kFrame);
        glm::vec2 push;
        // The deepest overlap over all frames is kept, so a dip into the obstacle that is pushed
        // out again later still fails the test.
        worst = std::max(worst, shapes::FloorPenetration(outline, {pos().x, pos().z}, kRadius, push));
    }
    EXPECT_LT(worst, 1e-3f);
    EXPECT_GT(glm::dot(pos(), GetParam().along), GetParam().minProgress);
    EXPECT_NEAR(pos().y, 0, 1e-6);  // the floor under it never pushed it about
}

// The turned wall's length points along (sin 30, 0, cos 30) = (0.5, 0, 0.866). Walking at 2 m/s
// toward +X has 2 * 0.5 = 1 m/s of that, about 3 m in three seconds, so 1.5 leaves a margin.
INSTANTIATE_TEST_SUITE_P(
    Character, CharacterSlides,
    ::testing::Values(
        // Diagonally into a wall at x = 1: the z half of the move goes on (2 * 0.707 * 3 = 4.2).
        SlideCase{"DiagonalIntoWall", [](CharacterTest& t) { t.Solid<BoxCollider>({1, 1, 0}).size({0.2f, 2, 20}); },
                  {1, 1}, {0, 0, 1}, 4.0f},
        // Straight into a wall turned 30 degrees: it slides along the wall's length.
        SlideCase{"IntoTurnedWall",
                  [](CharacterTest& t) { t.Solid<BoxCollider>({1, 1, 0}).size({0.2f, 2, 20}).yaw(30); },
                  {1, 0}, {0.5f, 0, 0.866f}, 1.5f},
        // Off-centre into a round pillar: it slips round and carries on.
        SlideCase{"RoundPillar",
                  [](CharacterTest& t) {
                      // The centre is 0.2 off the walking line, less than the joined radii of 0.5
                      // + 0.3 = 0.8. So the character does hit the pillar, but off-centre, and can
                      // slip past on the -Z side.
                      auto s = t.Solid<CapsuleCollider>({1.5f, 1, 0.2f});
                      static_cast<CapsuleCollider*>(s.c)->SetRadius(0.5f);
                  },
                  {1, 0}, {1, 0, 0}, 3.0f},
        SlideCase{"Ball",
                  [](CharacterTest& t) {
                      auto s = t.Solid<SphereCollider>({1.5f, 0.5f, -0.2f});
                      static_cast<SphereCollider*>(s.c)->SetRadius(0.6f);
                  },
                  {1, 0}, {1, 0, 0}, 3.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CharacterTest, WedgedInACornerStaysOutOfBothWalls) {
    Build();
    Solid<BoxCollider>({1, 1, 0}).size({0.2f, 2, 4});
    Solid<BoxCollider>({0, 1, 1}).size({4, 2, 0.2f});
    input->MoveInput({1, 1});
    Run(2);
    // Both inner wall faces are at 0.9, so the centre rests at 0.6 on each axis. Being pushed out
    // of one wall must not leave the body inside the other.
    EXPECT_NEAR(pos().x, 1 - 0.1f - kRadius, 2e-3);
    EXPECT_NEAR(pos().z, 1 - 0.1f - kRadius, 2e-3);
    // The reported velocity has to be what the body really does, not the 2 m/s the stick still
    // asks for.
    EXPECT_LT(glm::length(tpc->velocity()), 0.05f);
}

TEST_F(CharacterTest, StopsAtAGapNarrowerThanItselfInsteadOfSqueezingIn) {
    Build();
    // Two posts 0.4 apart (the body is 0.6 wide), straight ahead.
    auto a = Solid<BoxCollider>({2, 1, -0.45f}).size({0.5f, 2, 0.5f});
    auto b = Solid<BoxCollider>({2, 1, 0.45f}).size({0.5f, 2, 0.5f});
    const shapes::FloorShape outlines[] = {shapes::FloorOutline(a.c->worldShape()),
                                           shapes::FloorOutline(b.c->worldShape())};
    input->MoveInput({1, 0});
    float worst = 0;
    for (int frame = 0; frame < 120; ++frame) {
        scene->Step(kFrame);
        glm::vec2 push;
        for (const auto& o : outlines)
            worst = std::max(worst, shapes::FloorPenetration(o, {pos().x, pos().z}, kRadius, push));
    }
    EXPECT_LT(worst, 1e-3f);
    // Touching both front corners at z = -0.2 and 0.2, x = 1.75, the centre is at 1.75 - sqrt(0.09
    // - 0.04), about 1.53. Without the posts two seconds would take it to 4.
    EXPECT_LT(pos().x, 2.0f);
}

// Each step asks for 10 * 0.1 = 1 m, twenty times the wall's thickness, so testing only where a
// step ends could miss the wall. It has to stop at 2 - 0.025 - 0.3 = 1.675.
TEST_F(CharacterTest, DoesNotTunnelThroughAThinWallAtSpeedTenInTenthSecondFrames) {
    Build({{"_moveSpeed", 10}});
    Solid<BoxCollider>({2, 1, 0}).size({0.05f, 2, 4});
    input->MoveInput({1, 0});
    for (int i = 0; i < 10; ++i) scene->Step(0.1f);
    EXPECT_NEAR(pos().x, 2 - 0.025f - kRadius, 1e-3);
}

TEST_F(CharacterTest, WalksOverLowThingsAndUnderHighOnes) {
    Build();
    Solid<BoxCollider>({1, 0.1f, 0}).size({0.5f, 0.2f, 4});  // a mat, lower than the step
    Solid<BoxCollider>({2, 3.5f, 0}).size({0.5f, 1, 4});     // a sign overhead
    input->MoveInput({1, 0});
    Run(2);
    // The full 4 m of two seconds at 2 m/s: neither the mat, whose top is at 0.2, nor the sign,
    // whose underside is at 3, may cost any distance.
    EXPECT_NEAR(pos().x, 4, 1e-3);
}

// ---------------------------------------------------------------- speed

struct SpeedCase {
    float moveSpeed;
    glm::vec2 stick;
    float expectedSpeed;
};

TEST_F(CharacterTest, SpeedIsMoveSpeedTimesStickClampedWithADeadZone) {
    // A stick of length 1, such as (0.6, 0.8), gives full speed and a longer one no more. 0.005
    // falls in the dead zone, and NaN counts as no input, so it can't spread into the position.
    const SpeedCase cases[] = {
        {2, {0, 1}, 2},     {5, {0, 1}, 5},      {2, {0, 0.5f}, 1},   {2, {0, 3}, 2},
        {2, {0.6f, 0.8f}, 2}, {2, {0, 0.005f}, 0}, {2, {NAN, 1}, 0},
    };
    for (const auto& c : cases) {
        Reset();
        Build({{"_moveSpeed", c.moveSpeed}});
        input->MoveInput(c.stick);
        Run(1);
        const glm::vec3 p = pos();
        EXPECT_NEAR(glm::length(glm::vec2(p.x, p.z)), c.expectedSpeed, 1e-3) << c.moveSpeed << " " << c.stick.y;
        EXPECT_NEAR(glm::length(tpc->velocity()), c.expectedSpeed, 1e-3);
    }
}

TEST_F(CharacterTest, ChangedMoveSpeedAppliesFromTheNextFrame) {
    Build();
    input->MoveInput({0, 1});
    Run(1);
    EXPECT_FLOAT_EQ(tpc->MoveSpeed(), 2);
    tpc->SetMoveSpeed(4.5f);
    EXPECT_FLOAT_EQ(tpc->MoveSpeed(), 4.5f);
    Run(1);
    EXPECT_NEAR(pos().z, 2 + 4.5f, 1e-3);
}

TEST_F(CharacterTest, BadMoveSpeedStandsStillAndWarnsOnce) {
    const LogCapture logged(LogLevel::Warning, LogCapture::Only::ThisLevel);
    const std::vector<std::string>& warnings = logged.lines;
    Build({{"_moveSpeed", -3}});
    input->MoveInput({0, 1});
    Run(0.5f);
    EXPECT_NEAR(pos().z, 0, 1e-6);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("_moveSpeed"), std::string::npos);
}

// ---------------------------------------------------------------- direction

struct CameraCase {
    const char* what;
    glm::vec3 cameraEuler;  // degrees
    glm::vec2 stick;
    glm::vec3 expectedDir;
};

TEST_F(CharacterTest, StickIsReadRelativeToTheMainCameraOnTheFloor) {
    // Only the camera's heading counts. Yaw 90 turns stick up into +X and stick right into -Z.
    // Looking straight down, forward has no part on the floor, yet the heading still has to be the
    // yaw's.
    const CameraCase cases[] = {
        {"looking +Z", {30, 0, 0}, {0, 1}, {0, 0, 1}},
        {"looking +X, stick up", {45, 90, 0}, {0, 1}, {1, 0, 0}},
        {"looking +X, stick right", {45, 90, 0}, {1, 0}, {0, 0, -1}},
        {"looking -Z, stick up", {60, 180, 0}, {0, 1}, {0, 0, -1}},
        {"straight down, yaw 90", {90, 90, 0}, {0, 1}, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        Reset();
        Build({{"_cameraRelative", true}});
        GameObject& cam = scene->CreateObject("Camera");
        cam.AddComponent<Camera>();
        cam.transform().SetPosition({0, 10, -10});
        cam.transform().SetEulerAngles(c.cameraEuler);
        input->MoveInput(c.stick);
        Run(1);
        const glm::vec3 d = glm::normalize(pos());
        EXPECT_NEAR(glm::dot(d, c.expectedDir), 1, 1e-4) << c.what;
    }
}

TEST_F(CharacterTest, WithoutAMainCameraTheStickMeansWorldAxes) {
    Build({{"_cameraRelative", true}});
    input->MoveInput({0, 1});
    Run(1);
    EXPECT_NEAR(pos().z, 2, 1e-3);
}

TEST_F(CharacterTest, TurnsSmoothlyTowardWhereItWalks) {
    Build();
    input->MoveInput({1, 0});
    scene->Step(kFrame);
    const glm::vec3 f1 = player->transform().forward();
    // Partway round after one frame, neither still facing +Z nor already at +X.
    EXPECT_GT(f1.x, 0.01f);
    EXPECT_LT(f1.x, 0.9f);
    Run(1);
    EXPECT_NEAR(player->transform().forward().x, 1, 1e-4);
    // Moving goes the asked way at once, whatever the facing.
    EXPECT_NEAR(pos().z, 0, 1e-5);
}

// ---------------------------------------------------------------- jumping

TEST_F(CharacterTest, JumpFlagLiftsToJumpHeightAndGravityLandsItWhereItStarted) {
    // Starts half a metre above the slab and still counts as grounded: the ground is the height it
    // started at, not the collider below.
    Build({}, {0, 0.5f, 0});
    EXPECT_TRUE(tpc->isGrounded());
    input->JumpInput(true);
    scene->Step(kFrame);
    EXPECT_FALSE(tpc->isGrounded());
    // Let go in the air, or landing would start the next jump.
    input->JumpInput(false);
    float peak = 0;
    // Starts at 1 for the take-off step above. The cap of 600 steps, 10 s, ends the loop if it
    // never lands.
    int airborne = 1;
    while (!tpc->isGrounded() && airborne < 600) {
        scene->Step(kFrame);
        peak = std::max(peak, pos().y);
        ++airborne;
    }
    EXPECT_NEAR(peak, 0.5f + 1.2f, 0.01f);
    // Up and down at g = 15: 2 * sqrt(2 * 1.2 / 15) = 0.8 s.
    EXPECT_NEAR(airborne * kFrame, 0.8f, 0.05f);
    EXPECT_FLOAT_EQ(pos().y, 0.5f);
    Run(0.5f);
    EXPECT_FLOAT_EQ(pos().y, 0.5f);
    EXPECT_TRUE(tpc->isGrounded());
}

TEST_F(CharacterTest, HeldJumpFlagKeepsJumping) {
    Build();
    input->JumpInput(true);
    int takeoffs = 0;
    bool wasGrounded = true;
    for (int i = 0; i < 120; ++i) {
        scene->Step(kFrame);
        if (wasGrounded && !tpc->isGrounded()) ++takeoffs;
        wasGrounded = tpc->isGrounded();
    }
    // Take-offs come at about 0, 0.8 and 1.6 s; the third hop is still in the air when the two
    // seconds end.
    EXPECT_EQ(takeoffs, 3);  // 0.8 s a hop, two seconds
}

}  // namespace
}  // namespace ts::test
