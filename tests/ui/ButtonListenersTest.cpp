// Screens that listen to buttons they do not own: each adds its listener once and, when it goes,
// takes off only its own, so whatever else counts the taps (the web page's tap counter, another
// screen) keeps counting; and a button that went first is simply skipped.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "boosters/OfferWindow.h"
#include "feedback/FeedbackToggles.h"
#include "monetisation/GDPRWindow.h"
#include "monetisation/RateUsWindow.h"
#include "monetisation/SettingsPopup.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "progression/BuyZone.h"
#include "progression/UpgradePanel.h"
#include "TestSupport.h"

namespace ts::test {
namespace {

// Buttons live outside the screen's object, so destroying the screen leaves them standing.
struct Buttons {
    explicit Buttons(Scene& s) : scene(s) {}
    Button* Make(const std::string& name) {
        GameObject& o = scene.CreateObject(name);
        o.AddComponent<Image>();
        Button* b = o.AddComponent<Button>();
        all.push_back(b);
        return b;
    }
    Scene& scene;
    std::vector<Button*> all;
};

struct ScreenCase {
    std::string name;
    // Adds the screen to `host` (still switched off) and points its fields at new buttons.
    std::function<void(GameObject& host, Buttons& buttons)> build;
};
void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

std::vector<ScreenCase> Screens() {
    return {
        {"SettingsMenu",
         [](GameObject& host, Buttons& b) {
             auto* menu = host.AddComponent<SettingsPopup>();
             menu->_privacyPolicy = b.Make("Privacy");
             menu->_rateUs = b.Make("RateUs");
             menu->_openButton = b.Make("Open");
             menu->_hideButton = b.Make("Hide");
         }},
        {"RatingPrompt",
         [](GameObject& host, Buttons& b) {
             auto* prompt = host.AddComponent<RateUsWindow>();
             prompt->_exit = b.Make("Exit");
             prompt->_notVery = b.Make("NotVery");
             prompt->_excellent = b.Make("Excellent");
         }},
        {"ConsentWindow",
         [](GameObject& host, Buttons& b) {
             auto* window = host.AddComponent<GDPRWindow>();
             window->_privacyPolicyButton = b.Make("Privacy");
             window->_termsOfServiceButton = b.Make("Terms");
             window->_acceptButton = b.Make("Accept");
         }},
        {"AdCover",
         [](GameObject& host, Buttons& b) {
             auto* cover = host.AddComponent<AdOverlay>();
             cover->_closeButton = b.Make("Close");
             cover->_adButton = b.Make("Ad");
         }},
        {"UpgradePanel",
         [](GameObject& host, Buttons& b) {
             auto* panel = host.AddComponent<UpgradePanel>();
             panel->_buyButton = b.Make("Buy");
             panel->_buyADSButton = b.Make("BuyForAd");
         }},
        {"BuyZone",
         [](GameObject& host, Buttons& b) { host.AddComponent<BuyZone>()->_buyZoneForAds = b.Make("BuyForAd"); }},
        {"OfferWindow",
         [](GameObject& host, Buttons& b) {
             auto* offer = host.AddComponent<OfferWindow>();
             offer->_getButton = b.Make("Get");
             offer->_exitButton = b.Make("Exit");
         }},
        {"SoundAndVibrationSwitches",
         [](GameObject& host, Buttons& b) {
             auto* toggles = host.AddComponent<FeedbackToggles>();
             toggles->_soundButton = b.Make("Sound");
             toggles->_hapticsButton = b.Make("Vibration");
         }},
    };
}

class ButtonListeners : public ::testing::TestWithParam<ScreenCase> {
protected:
    // Builds the screen, wakes and starts it (some listen from Start).
    GameObject& Woken() {
        GameObject& host = scene.CreateObject("Screen");
        host.SetActive(false);
        GetParam().build(host, buttons);
        host.SetActive(true);
        scene.Step(0.02f);
        scene.Step(0.02f);
        return host;
    }
    Scene scene;
    Buttons buttons{scene};
    LogCapture quiet;  // screens built this bare warn about what they miss
};

TEST_P(ButtonListeners, TheScreenListensOnceAndLeavingTakesOffOnlyItsOwnListener) {
    GameObject& host = Woken();
    ASSERT_FALSE(buttons.all.empty());
    std::vector<int> taps(buttons.all.size(), 0);
    for (size_t i = 0; i < buttons.all.size(); ++i) {
        EXPECT_EQ(buttons.all[i]->onClick.ListenerCount(), 1u) << buttons.all[i]->gameObject().name;
        buttons.all[i]->onClick.Add([&taps, i] { ++taps[i]; });
    }
    // Switched off and on again (menus are), it does not listen twice.
    host.SetActive(false);
    host.SetActive(true);
    scene.Step(0.02f);
    for (Button* b : buttons.all) EXPECT_EQ(b->onClick.ListenerCount(), 2u) << b->gameObject().name;

    scene.Destroy(host);
    scene.FlushDestroyed();
    for (size_t i = 0; i < buttons.all.size(); ++i) {
        Button* b = buttons.all[i];
        EXPECT_EQ(b->onClick.ListenerCount(), 1u) << b->gameObject().name;
        b->onClick.Raise();  // the panel hides its ad button, so not a tap
        EXPECT_EQ(taps[i], 1) << b->gameObject().name << " no longer reaches the other listener";
    }
}

// The screen holds its buttons by reference, not by address: buttons made after the old ones went
// (likely in their memory, their first listener numbered as the screen's was) keep theirs.
TEST_P(ButtonListeners, ButtonsDestroyedFirstAreSkippedWhenTheScreenGoes) {
    GameObject& host = Woken();
    const size_t count = buttons.all.size();
    for (Button* b : buttons.all) scene.Destroy(b->gameObject());
    scene.FlushDestroyed();
    Buttons later(scene);
    int taps = 0;
    for (size_t i = 0; i < count; ++i) later.Make("Later" + std::to_string(i))->onClick.Add([&taps] { ++taps; });
    scene.Destroy(host);
    scene.FlushDestroyed();
    for (Button* b : later.all) b->onClick.Raise();
    EXPECT_EQ(taps, static_cast<int>(count));
}

INSTANTIATE_TEST_SUITE_P(Screens, ButtonListeners, ::testing::ValuesIn(Screens()),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

}  // namespace
}  // namespace ts::test
