/*
 * Builds a whole booster screen from JSON and drives it frame by frame, so that a test can play
 * both the shopper and the advertisement provider. Build turns the options into a scene, loads it
 * and looks up the parts under test; the helpers then find objects through the ids that the JSON
 * builders give them. Taps go through the scene's own buttons, and the rewarded requests that
 * follow wait in a list until a test answers them. Seconds moves time on in fixed frames. Build
 * has to run before the other helpers, because the scene is empty and the pointers are null until
 * then.
 */
#pragma once
// A small booster screen written as a scene file: a player, one screen button per timed kind
// with its look, the offer window and the coordinator. Built as JSON so that every designer
// field is loaded under its scene-file name. A fake shop object stands in for the boosters that
// lie on the shop floor.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "boosters/Booster.h"
#include "boosters/BoosterVisual.h"
#include "boosters/Boosters.h"
#include "boosters/IInGameBooster.h"
#include "boosters/OfferWindow.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/SceneLoader.h"
#include "platform/TweenAnimation.h"
#include "platform/physics/ThirdPersonController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/Text.h"
#include "world/Container.h"
#include "world/Player.h"
#include "TestSupport.h"

namespace ts::test {

// A booster object lying in the shop: records what the offer side does to it.
class FakeShopBooster : public Component, public IInGameBooster {
    TS_COMPONENT(FakeShopBooster)
public:
    BoosterType type = BoosterType::SpeedBooster;
    // Minus one earns the same instant money as area 1, as the bonus cases show.
    int area = -1;
    // A count rather than a flag, so that a second dismissal would show up in a test.
    int dismissed = 0;
    BoosterType GetBoosterType() const override { return type; }
    int GetAreaNumber() const override { return area; }
    void Dismiss() override { ++dismissed; }
};

struct BoostersRigOptions {
    // Equal bounds take chance out of the delay: a draw between 4 and 4 is 4, so tests can name
    // the second at which a button moves.
    float minDelay = 4.0f;
    float maxDelay = 4.0f;
    float timeToShow = 6.0f;
    // With the default boost of 1.5 this gives the 6.0 that the speed tests expect.
    float startMoveSpeed = 4.0f;
    int stackCapacity = 5;
    bool withAdditionalText = true;
    // More of the shop: objects beside the booster screen, and templates they copy.
    Json extraObjects = Json::array();
    Json prefabs = Json::array();
};

inline constexpr float kDt = 0.125f;  // exact in binary, so waits end on a frame
inline constexpr float kShowX = 80.0f;
inline constexpr float kHideX = -200.0f;
// The order matters: the scene lists its buttons in this order, the first one makes the automatic
// offer, and the auto-offer cases start running buttons from the front.
inline constexpr BoosterType kTimedKinds[] = {BoosterType::SpeedBooster, BoosterType::MoneyBooster, BoosterType::StackBooster};
inline const Color kMainOrange{1.0f, 0.5f, 0.0f, 1.0f};
inline const Color kDarkOrange{0.5f, 0.25f, 0.0f, 1.0f};
inline const Color kMainBlue{0.0f, 0.5f, 1.0f, 1.0f};
inline const Color kDarkBlue{0.0f, 0.25f, 0.5f, 1.0f};

struct RewardedRequest {
    // Minus one for screen buttons and for instant money alike, whatever area the touched object
    // reports.
    int area;
    std::string placement;
    // Held by value, so a test can call it long after the window has closed, or even after the
    // coordinator is destroyed.
    std::function<void()> onRewarded;
};

class BoostersRig : public ::testing::Test {
protected:
    // Returns nothing because ASSERT_TRUE needs a void function. Tests that change designer fields
    // of the coordinator or a button do so after this call, on the loaded components.
    void Build(const BoostersRigOptions& options = {}) {
        // Once-only warnings are remembered across tests in one process; without this reset, a
        // warning given by an earlier test would be missing from this one's capture.
        Log::ResetOnceKeys();
        // A fixed seed makes the drawn delays the same on each run when the bounds differ.
        Random::Global().Seed(7);
        // Must come before SceneJson, which reads opts and not the argument.
        opts = options;
        LoadSceneJson(scene, SceneJson(), "boosters-rig.json");
        boosters = scene.FindObjectOfType<Boosters>();
        window = scene.FindObjectOfType<OfferWindow>();
        player = scene.FindObjectOfType<Player>();
        controller = scene.FindObjectOfType<ThirdPersonController>();
        // The guard lets a missing player reach the assertion below as a plain failure instead of
        // a null access.
        stack = player ? player->PlayerInventory.Get() : nullptr;
        ASSERT_TRUE(boosters && window && player && controller && stack);
        window->Closed.Add([this](const std::string& title) { closedTitles.push_back(title); });
    }

    // Answers every rewarded request by keeping it; the test decides whether it is watched.
    void ListenForAds() {
        boosters->AddRewardedAdRequestListener([this](int area, const std::string& placement, const std::function<void()>& cb) {
            requests.push_back({area, placement, cb});
        });
    }

    void Seconds(float s) {
        // Runs whole frames, so a length between two frames is rounded up: 7.5 gives 60 frames and
        // 0.2 gives 2. The small tolerance keeps a length that lies a hair above a frame boundary
        // from costing one more frame.
        for (float t = 0; t < s - 1e-4f; t += kDt) scene.Step(kDt);
    }

    // Booster, look and tappable button are components of one object, so these three lookups share
    // an id and differ only in the component type.
    Booster* Button(BoosterType type) const { return Find<Booster>("btn-" + EnumName(type)); }
    BoosterVisual* Visual(BoosterType type) const { return Find<BoosterVisual>("btn-" + EnumName(type)); }
    // The ts:: prefix is needed because the member function Button hides the class of that name
    // inside this fixture.
    ts::Button* Tappable(BoosterType type) const { return Find<ts::Button>("btn-" + EnumName(type)); }
    float X(BoosterType type) const { return Button(type)->transform().localPosition().x; }
    Text* Label(const std::string& id) const { return Find<Text>(id); }
    GameObject* Object(const std::string& id) const { return scene.FindObjectByStableId(id); }
    ts::Button* GetButton() const { return Find<ts::Button>("offer-get"); }
    ts::Button* ExitButton() const { return Find<ts::Button>("offer-exit"); }
    std::string OfferTitle() const { return Label("offer-title")->text; }
    std::string OfferDuration() const { return Label("offer-duration")->text; }
    std::string OfferLabel() const { return Label("offer-label")->text; }
    std::string OfferIcon() const { return Find<Image>("offer-icon")->sprite; }

    FakeShopBooster* ShopBooster(BoosterType type, int area = -1) {
        // Made at run time and owned by the scene; the coordinator learns of it only when a test
        // passes it to OnInGameBoosterTouched.
        auto* fake = scene.CreateObject("shop-" + EnumName(type)).AddComponent<FakeShopBooster>();
        fake->type = type;
        fake->area = area;
        return fake;
    }

    // A tap on a screen button (the rig's buttons start untappable, as hidden ones are).
    void Tap(BoosterType type) {
        Tappable(type)->SetInteractable(true);
        Tappable(type)->Click();
    }
    // Tap on the screen button, then get, then watch the advertisement.
    void TakeOffer(BoosterType type) {
        Tap(type);
        GetButton()->Click();
        // A missing request stops here; back() on an empty vector would be undefined behaviour.
        ASSERT_FALSE(requests.empty());
        // Answers the newest request, so earlier ones may stay unanswered in the list.
        requests.back().onRewarded();
    }

    template <class T>
    T* Find(const std::string& id) const {
        // A missing object gives null, which lets Build test all its lookups in one assertion.
        GameObject* o = scene.FindObjectByStableId(id);
        return o ? o->GetComponent<T>() : nullptr;
    }

    // ---- scene file ----


    Json ScreenButton(BoosterType type, int row) const {
        // The same prefix as in the lookup helpers above; the parts add a suffix, such as
        // btn-SpeedBooster-timer, which tests read by name.
        const std::string id = "btn-" + EnumName(type);
        Json children = Json::array();
        // The sprite name carries the kind, so an offer test can tell whose icon the window took
        // over. Auto-play is off, so loading alone does not start the pulse.
        children.push_back(SceneObject(id + "-icon", {{{"type", "Image"}, {"_sprite", "icon-" + EnumName(type)}},
                                              {{"type", "TweenAnimation"},
                                               {"_animationType", "Scale"},
                                               {"_endValue", {1.2, 1.2, 1.2}},
                                               {"_duration", 0.5},
                                               {"_autoPlay", false}}}));
        children.push_back(SceneObject(id + "-reward", {{{"type", "Image"}}}));
        children.push_back(SceneObject(id + "-timer", {{{"type", "Text"}, {"_text", "0:00"}}}, Json::array(), {}, false));
        children.push_back(SceneObject(id + "-refresh", {{{"type", "Image"}}}, Json::array(), {}, false));
        children.push_back(SceneObject(id + "-label", {{{"type", "Text"}, {"_text", "FREE " + EnumName(type)}}}));
        // References are written as object ids. The main image and the shadow name the button
        // itself, because those components sit on the same object as the visual.
        Json visual = {{"type", "BoosterVisual"},
                       {"_boosterImage", id + "-icon"},
                       {"_boosterIcon", id + "-icon"},
                       {"_rewardicon", id + "-reward"},
                       {"_timerText", id + "-timer"},
                       {"_refreshButton", id + "-refresh"},
                       {"_boosterText", id + "-label"},
                       {"_mainImage", id},
                       {"_shadow", id},
                       {"_mainOrange", ColorJson(kMainOrange)},
                       {"_darkOrange", ColorJson(kDarkOrange)},
                       {"_mainBlue", ColorJson(kMainBlue)},
                       {"_darkBlue", ColorJson(kDarkBlue)}};
        // When the option is off, both the object and the reference are left out, so the field
        // stays unassigned rather than naming an id that does not exist.
        if (opts.withAdditionalText) {
            children.push_back(SceneObject(id + "-extra", {{{"type", "Text"}, {"_text", "no ads"}}}));
            visual["_additionalBoosterText"] = id + "-extra";
        }
        // Starts off screen and untappable, so a test that finds it at kShowX or tappable knows
        // that something moved or enabled it. The 2 minutes are behind the 120 seconds in the
        // countdown tests and the growth from 2 to 4. Rows only spread the buttons in height: 0,
        // 100, 200.
        return SceneObject(id,
                   {{{"type", "Image"}, {"_color", ColorJson(kMainOrange)}},
                    {{"type", "Shadow"}, {"_effectColor", ColorJson(kDarkOrange)}},
                    {{"type", "Button"}, {"_interactable", false}},
                    {{"type", "Booster"}, {"_boosterVisual", id}, {"_boosterType", EnumName(type)}, {"_durationMinutes", 2}},
                    visual},
                   children, {kHideX, 100.0f * static_cast<float>(row), 0.0f});
    }

    Json SceneJson() const {
        Json objects = Json::array();
        // All the player's parts sit on one object, which is why its references name the object
        // itself.
        objects.push_back(SceneObject("player", {{{"type", "Container"}, {"_isPlayerContainer", true}, {"_maxItems", opts.stackCapacity}},
                                         {{"type", "StarterAssetsInputs"}},
                                         {{"type", "ThirdPersonController"}, {"_moveSpeed", opts.startMoveSpeed}},
                                         {{"type", "Player"},
                                          {"PlayerInventory", "player"},
                                          {"_thirdPersonController", "player"},
                                          {"_starterAssetsInputs", "player"}}}));
        Json buttons = Json::array();
        Json ids = Json::array();
        int row = 0;
        // Buttons and ids are filled in one pass, so that the coordinator's list keeps the order
        // of kTimedKinds.
        for (BoosterType type : kTimedKinds) {
            buttons.push_back(ScreenButton(type, row++));
            ids.push_back("btn-" + EnumName(type));
        }
        Json panel = SceneObject("offer-panel", Json::array(),
                         {SceneObject("offer-icon", {{{"type", "Image"}}}), SceneObject("offer-title", {{{"type", "Text"}}}),
                          SceneObject("offer-duration", {{{"type", "Text"}}}), SceneObject("offer-label", {{{"type", "Text"}}}),
                          SceneObject("offer-get", {{{"type", "Image"}}, {{"type", "Button"}}}),
                          SceneObject("offer-exit", {{{"type", "Image"}}, {{"type", "Button"}}})});
        // The panel starts shrunk to nothing, as a closed window has it.
        panel["scale"] = {0, 0, 0};
        Json dim = SceneObject("offer-dim", {{{"type", "Image"}, {"_color", {0, 0, 0, 0}}}}, Json::array(), {}, false);
        // Added to the canvas children but not to ids, so the coordinator does not take the window
        // for a booster button. Field names, _hidePositon included, have to be spelled as the
        // component declares them.
        buttons.push_back(SceneObject("offer",
                              {{{"type", "OfferWindow"},
                                {"_hidePositon", {0, 0, 0}},
                                {"_popup", "offer-panel"},
                                {"_darkBG", "offer-dim"},
                                {"_icon", "offer-icon"},
                                {"_offerText", "offer-title"},
                                {"_durationText", "offer-duration"},
                                {"_mainButtonText", "offer-label"},
                                {"_getButton", "offer-get"},
                                {"_exitButton", "offer-exit"}}},
                              {dim, panel}));
        objects.push_back(SceneObject("canvas", Json::array(), buttons));
        objects.push_back(SceneObject("boosters", {{{"type", "Boosters"},
                                            {"_uiBoosters", ids},
                                            {"_moneyRackIcon", "money-rack"},
                                            {"_minTimeDelay", opts.minDelay},
                                            {"_maxTimeDelay", opts.maxDelay},
                                            {"_timeToShowBooster", opts.timeToShow},
                                            {"_showOffset", {kShowX, 0, 0}},
                                            {"_hideOffset", {kHideX, 0, 0}},
                                            {"_offerWindow", "offer"}}}));
        // Extra objects go in at the top level, beside the player and the canvas, so their ids
        // must not clash with the rig's.
        for (const Json& o : opts.extraObjects) objects.push_back(o);
        return {{"objects", objects}, {"prefabs", opts.prefabs}};
    }

    // Owns the objects that the pointers below refer to; a pointer is good only until its object
    // is destroyed or the scene ends.
    Scene scene;
    BoostersRigOptions opts;
    Boosters* boosters = nullptr;
    OfferWindow* window = nullptr;
    Player* player = nullptr;
    ThirdPersonController* controller = nullptr;
    Container* stack = nullptr;
    std::vector<RewardedRequest> requests;
    std::vector<std::string> closedTitles;
    // Created with the fixture and so before Build, which means that warnings given while the
    // scene loads are captured too.
    LogCapture logged{LogLevel::Warning};
    // Refers into logged and therefore has to be declared after it.
    std::vector<std::string>& warnings = logged.lines;
};

}  // namespace ts::test
