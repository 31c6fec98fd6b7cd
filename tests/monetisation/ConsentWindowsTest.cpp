// The consent window, the rating prompt and the settings menu, and the browser opener behind
// their links.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "AdsRig.h"
#include "app/SqlitePreferences.h"
#include "monetisation/GDPRWindow.h"
#include "monetisation/RateUsWindow.h"
#include "monetisation/SettingsPopup.h"
#include "platform/GameObject.h"
#include "platform/Preferences.h"
#include "platform/sdk/Browser.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "TestSupport.h"

namespace ts::test {
namespace {

// Builds the consent, rating and settings windows from JSON, taps their buttons by id, and checks
// what is shown, stored, passed to the ad SDK and opened in the browser. WindowObjects feeds both
// the WindowsRig fixture and the restart test, which loads it into a bare Scene. The last tests
// call Browser::OpenUrl directly, with no scene. The browser launcher is shared by the whole
// program, so each fixture or test that installs a fake one sets it back to null at the end.
Json ButtonObject(const std::string& id) {
    return SceneObject(id, {{{"type", "RectTransform"}, {"_sizeDelta", {100, 40}}}, {{"type", "Image"}}, {{"type", "Button"}}});
}

// The three screens as the game's content lays them out, reduced to what they do.
Json WindowObjects() {
    // The windows name their parts by id, and the tests tap and look up the same ids, so a renamed
    // id has to change in every place. The screens begin closed: the consent canvas is disabled,
    // the dim layer and the menu are inactive, and the rating panel has zero scale.
    return Json::array({
        {{"id", "consent"},
         {"name", "ConsentWindow"},
         {"components",
          {{{"type", "Canvas"}, {"enabled", false}},
           {{"type", "CanvasGroup"}},
           {{"type", "GDPRWindow"},
            {"_canvas", "consent"},
            {"_canvasGroup", "consent"},
            {"_privacyPolicyButton", "consent-privacy"},
            {"_termsOfServiceButton", "consent-terms"},
            {"_acceptButton", "consent-accept"}}}},
         {"children", {ButtonObject("consent-privacy"), ButtonObject("consent-terms"), ButtonObject("consent-accept")}}},
        {{"id", "rate"},
         {"name", "RateUsWindow"},
         {"components",
          {{{"type", "Canvas"}},
           {{"type", "RateUsWindow"},
            {"_darkBG", "rate-dim"},
            {"_rateUsPopUp", "rate-panel"},
            {"_exit", "rate-exit"},
            {"_notVery", "rate-not-very"},
            {"_excellent", "rate-excellent"}}}},
         {"children",
          {{{"id", "rate-dim"}, {"name", "Dim"}, {"active", false}, {"components", {{{"type", "RectTransform"}}, {{"type", "Image"}}}}},
           {{"id", "rate-panel"},
            {"name", "Panel"},
            {"scale", {0, 0, 0}},
            {"components", {{{"type", "RectTransform"}}}},
            {"children", {ButtonObject("rate-exit"), ButtonObject("rate-not-very"), ButtonObject("rate-excellent")}}}}}},
        {{"id", "settings"},
         {"name", "Settings"},
         {"components",
          {{{"type", "Canvas"}},
           {{"type", "SettingsPopup"},
            {"_settingsPopup", "settings-menu"},
            {"_rateUs", "settings-rate"},
            {"_privacyPolicy", "settings-privacy"},
            {"_openButton", "settings-open"},
            {"_hideButton", "settings-hide"},
            {"_GDPRWindow", "consent"},
            {"_rateUsWindow", "rate"}}}},
         {"children",
          {ButtonObject("settings-open"),
           {{"id", "settings-menu"},
            {"name", "Menu"},
            {"active", false},
            {"components", {{{"type", "RectTransform"}}}},
            {"children", {ButtonObject("settings-rate"), ButtonObject("settings-privacy"), ButtonObject("settings-hide")}}}}}},
    });
}

class WindowsRig : public AdsRig {
protected:
    // The launcher set in BuildWindows captures this fixture, so it has to go before the list it
    // writes to is destroyed.
    ~WindowsRig() override { Browser::SetLauncher(nullptr); }
    void BuildWindows(const std::string& consent) {
        // Installed before the scene is built, so an address opened during start-up would be
        // recorded too. Returning true reports a successful launch.
        Browser::SetLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        AdsRigOptions options;
        options.consent = consent;
        options.extraObjects = WindowObjects();
        Build(options);
        // Lets the windows run their start code before a test looks at them or taps them.
        Step(2);
    }
    GDPRWindow& consentWindow() { return Get<GDPRWindow>("consent"); }
    RateUsWindow& rateUs() { return Get<RateUsWindow>("rate"); }
    // Calls Click on the button itself, with no pointer position involved, so a test that cares
    // whether the button can be seen has to check that separately.
    void Tap(std::string_view id) { Get<Button>(id).Click(); }
    // Takes the parents into account: a button that is switched on still counts as inactive inside
    // a closed menu. The id has to exist in the scene.
    bool Active(std::string_view id) { return scene.FindObjectByStableId(id)->activeInHierarchy(); }
    // Addresses in the order they were opened, repeats included.
    std::vector<std::string> opened;
};

// ---- consent ----

struct ConsentCase {
    // Becomes the last part of the test's name, so it has to be unique and hold only characters
    // GoogleTest allows there.
    const char* name;
    const char* state;
    // Whether the accepted key is written before the scene starts; if not, the key is absent
    // rather than 0.
    bool stored;
    bool shown;
    bool passesToSdk;
    // GoogleTest finds this by argument lookup and prints the name in messages, instead of the raw
    // bytes of the struct.
    friend void PrintTo(const ConsentCase& c, std::ostream* os) { *os << c.name; }
};

// Uses WithParamInterface because WindowsRig is already a test fixture; TestWithParam would bring
// in a second Test base.
class ConsentOnStart : public WindowsRig, public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentOnStart, TheWindowShowsOnlyWhenConsentIsStillToBeAsked) {
    // Has to come before BuildWindows, because the window decides during start-up whether to show
    // itself.
    if (GetParam().stored) scene.preferences().SetInt(GDPRWindow::kAcceptedKey, 1);
    BuildWindows(GetParam().state);
    EXPECT_EQ(consentWindow().IsShown(), GetParam().shown);
    EXPECT_EQ(consentWindow().passesConsentToSdk(), GetParam().passesToSdk);
}

// Three rule states times two stored values give six rows. The window is expected only where
// nothing is stored and the rules apply or are unknown. Passing consent on is expected to be off
// only where an answer is stored and the rules do not apply or are unknown.
INSTANTIATE_TEST_SUITE_P(
    States, ConsentOnStart,
    ::testing::Values(ConsentCase{"RulesApplyAndConsentStoredShowsNoWindow", "Applies", true, false, true},
                      ConsentCase{"RulesApplyAndNoConsentShowsTheWindow", "Applies", false, true, true},
                      ConsentCase{"RulesDoNotApplyWithConsentStoredHidesIt", "DoesNotApply", true, false, false},
                      ConsentCase{"RulesDoNotApplyWithoutConsentChangesNothing", "DoesNotApply", false, false, true},
                      ConsentCase{"UnknownRulesWithConsentStoredHideIt", "Unknown", true, false, false},
                      ConsentCase{"UnknownRulesWithoutConsentShowIt", "Unknown", false, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowsRig, AcceptingPassesConsentToTheSdkStoresItAndFadesTheWindowOut) {
    BuildWindows("Applies");
    ASSERT_TRUE(consentWindow().IsShown());
    Tap("consent-accept");
    // The SDK call and the stored answer are checked before time moves on, so neither may wait for
    // the fade to end.
    EXPECT_TRUE(network().HasUserConsent());
    EXPECT_EQ(scene.preferences().GetInt(GDPRWindow::kAcceptedKey), 1);
    EXPECT_TRUE(consentWindow().IsShown());  // fading
    // Has to outlast the fade; a fade longer than 0.75 seconds would fail the two checks below.
    StepSeconds(0.75f);
    EXPECT_FALSE(consentWindow().IsShown());
    // An exact comparison, so the fade has to land on 0 and not merely come close.
    EXPECT_EQ(Get<CanvasGroup>("consent").alpha, 0.0f);
}

TEST_F(WindowsRig, ReopenedFromTheSettingsMenuItFadesInAndAcceptingOnlyStoresTheAnswer) {
    // With this answer stored the window stays closed at start, so its appearance below can only
    // come from the menu.
    scene.preferences().SetInt(GDPRWindow::kAcceptedKey, 1);
    BuildWindows("Applies");
    Tap("settings-open");
    Tap("settings-privacy");
    EXPECT_TRUE(consentWindow().IsShown());
    StepSeconds(0.75f);
    EXPECT_EQ(Get<CanvasGroup>("consent").alpha, 1.0f);
    Tap("consent-accept");
    // The first row of the table expects consent to be passed on in this same state at start, yet
    // after reopening from the menu the tap must leave the SDK alone.
    EXPECT_EQ(network().consentCalls(), 0);
    StepSeconds(0.75f);
    EXPECT_FALSE(consentWindow().IsShown());
}

TEST_F(WindowsRig, BothLinksOpenThePrivacyPolicyPage) {
    BuildWindows("Applies");
    Tap("consent-privacy");
    Tap("consent-terms");
    // Two equal entries are expected, one for each tap; a dead button would leave just one.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://toyshop.example/privacy", "https://toyshop.example/privacy"}));
}

// ---- rating ----

TEST_F(WindowsRig, ALowerAnswerOrClosingLetsThePromptOpenAgain) {
    // In this state, with nothing stored, the consent window stays closed and only the rating
    // prompt is in play.
    BuildWindows("DoesNotApply");
    // Both answers run in one scene, so the second round's Show also proves that the first answer
    // did not block the prompt.
    for (const char* answer : {"rate-not-very", "rate-exit"}) {
        SCOPED_TRACE(answer);
        rateUs().Show();
        EXPECT_TRUE(rateUs().IsOpen());
        EXPECT_TRUE(Active("rate-dim"));
        StepSeconds(0.75f);
        Tap(answer);
        StepSeconds(0.75f);
        EXPECT_FALSE(rateUs().IsOpen());
        EXPECT_FALSE(Active("rate-dim"));
    }
    // Checks that the key is absent, which is stricter than reading a 0.
    EXPECT_FALSE(scene.preferences().HasKey(RateUsWindow::kRatedKey));
    EXPECT_TRUE(opened.empty());
}

TEST_F(WindowsRig, TheTopAnswerOpensTheStorePageAndThePromptNeverOpensAgain) {
    BuildWindows("DoesNotApply");
    rateUs().Show();
    StepSeconds(0.75f);
    Tap("rate-excellent");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://toyshop.example/store"}));
    EXPECT_EQ(scene.preferences().GetInt(RateUsWindow::kRatedKey), 1);
    // Lets the first opening close; otherwise the last check could see that one and not the result
    // of the second Show.
    StepSeconds(0.75f);
    rateUs().Show();
    EXPECT_FALSE(rateUs().IsOpen());
}

TEST(RatingAcrossRestarts, TheTopAnswerHidesTheSettingsMenusRatingButtonAlsoAfterARestart) {
    const std::string file = std::string(TOYSHOP_TEST_BINARY_DIR) + "/rating-restart-test.db";
    // SQLite may keep -wal and -shm files beside the database. Leftovers from an aborted run could
    // carry an old rating into the first start; removing a file that is not there does no harm.
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
    Browser::SetLauncher([](const std::string&) { return true; });
    // Plays one session in a fresh Scene and returns whether the rating button is visible at its
    // end. Only the database file links one session to the next.
    auto play = [&file](bool rate) {
        Scene scene;
        // Set before the scene loads, so the windows read the stored rating when they start.
        scene.SetPreferences(SqlitePreferences::Open(file));
        LoadSceneJson(scene, Json{{"objects", WindowObjects()}}, "windows.json");
        scene.Step(0.1f);
        if (rate) {
            scene.FindObjectByStableId("settings-open")->GetComponent<Button>()->Click();
            // Proves the button was visible before the rating, without which finding it hidden
            // later would mean little.
            EXPECT_TRUE(scene.FindObjectByStableId("settings-rate")->activeInHierarchy());
            scene.FindObjectByStableId("settings-rate")->GetComponent<Button>()->Click();
            scene.FindObjectByStableId("rate-excellent")->GetComponent<Button>()->Click();
            scene.Step(0.1f);
            scene.preferences().Save();
        } else {
            // The menu starts inactive and hides everything in it, so without opening it the
            // result would be false whatever the rating did.
            scene.FindObjectByStableId("settings-open")->GetComponent<Button>()->Click();
        }
        return scene.FindObjectByStableId("settings-rate")->activeInHierarchy();
    };
    EXPECT_FALSE(play(true));   // hidden at once
    EXPECT_FALSE(play(false));  // and on the next start
    Browser::SetLauncher(nullptr);
    for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(file + suffix);
}

// ---- the browser opener ----

struct AddressCase {
    const char* name;
    // May be empty but not null, since the test reads its first character.
    const char* url;
    bool accepted;
    friend void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.name; }
};

class BrowserOpener : public ::testing::TestWithParam<AddressCase> {
protected:
    // The launcher refers to a local list of the test body, which is gone by now.
    ~BrowserOpener() override { Browser::SetLauncher(nullptr); }
};

TEST_P(BrowserOpener, OnlyWebAddressesReachTheLauncherAndARefusalDoesNotRepeatTheAddress) {
    std::vector<std::string> launched;
    Browser::SetLauncher([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    // Has to exist before OpenUrl runs, or the refusal line would not be captured.
    const LogCapture logged;
    const std::vector<std::string>& lines = logged.lines;
    EXPECT_EQ(Browser::OpenUrl(GetParam().url), GetParam().accepted);
    if (GetParam().accepted) {
        // The address has to arrive unchanged, so HTTPS in capitals stays in capitals.
        EXPECT_EQ(launched, (std::vector<std::string>{GetParam().url}));
        EXPECT_TRUE(lines.empty());
    } else {
        EXPECT_TRUE(launched.empty());
        // Stops the test here if there is no line, because the next checks read lines[0].
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find("refused"), std::string::npos);
        // Searching for an empty string succeeds at position 0, so this check would fail for the
        // empty address whatever was logged.
        if (*GetParam().url) {
            EXPECT_EQ(lines[0].find(GetParam().url), std::string::npos);
        }
    }
}

// The ShellCommand and NewLine rows begin with a good scheme and host, so they have to be refused
// for what follows. SchemeOnly and NoHost show that the scheme alone is not enough.
INSTANTIATE_TEST_SUITE_P(
    Addresses, BrowserOpener,
    ::testing::Values(AddressCase{"Https", "https://toyshop.example/privacy", true},
                      AddressCase{"HttpWithQuery", "http://toyshop.example/store?id=7", true},
                      AddressCase{"UpperCaseScheme", "HTTPS://toyshop.example/", true},
                      AddressCase{"FileAddress", "file:///etc/passwd", false},
                      AddressCase{"JavascriptAddress", "javascript:alert(1)", false},
                      AddressCase{"CommandLineOption", "--help", false},
                      AddressCase{"ShellCommand", "https://x.example/;rm -rf ~", false},
                      AddressCase{"NewLine", "https://x.example/\nsecond", false},
                      AddressCase{"SchemeOnly", "https://", false},
                      AddressCase{"NoHost", "https:///path", false},
                      AddressCase{"Empty", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ts::test
