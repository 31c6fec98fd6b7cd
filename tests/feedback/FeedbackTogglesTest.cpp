// The settings menu's sound and vibration switches: a tap flips the setting, the label follows,
// and the choice survives a restart of the game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/GameSession.h"
#include "app/SqlitePreferences.h"
#include "feedback/FeedbackSettings.h"
#include "feedback/FeedbackToggles.h"
#include "monetisation/SettingsPopup.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "TestSupport.h"

namespace ts::test {
namespace {

namespace fs = std::filesystem;

// The smallest menu that works: two buttons and two labels under one object. It is switched on
// only after all four fields are set, so the labels are right from the start. The pointers belong
// to the scene, which must outlive the menu.
struct Menu {
    explicit Menu(Scene& scene) {
        GameObject& o = scene.CreateObject("Settings");
        o.SetActive(false);
        sound = scene.CreateObject("Sound", &o.transform()).AddComponent<Button>();
        soundLabel = scene.CreateObject("SoundLabel", &o.transform()).AddComponent<Text>();
        haptics = scene.CreateObject("Vibration", &o.transform()).AddComponent<Button>();
        hapticsLabel = scene.CreateObject("VibrationLabel", &o.transform()).AddComponent<Text>();
        toggles = o.AddComponent<FeedbackToggles>();
        toggles->_soundButton = sound;
        toggles->_soundLabel = soundLabel;
        toggles->_hapticsButton = haptics;
        toggles->_hapticsLabel = hapticsLabel;
        o.SetActive(true);
    }
    Button* sound;
    Text* soundLabel;
    Button* haptics;
    Text* hapticsLabel;
    FeedbackToggles* toggles;
};

// Both settings start on. The middle checks show that the switches are independent, and the last
// tap that a second press turns the sound back on. Labels are compared with the component's own
// texts, so the wording can change without touching the test.
TEST(FeedbackToggles, ATapFlipsTheSettingAndTheLabelFollows) {
    Scene scene;
    Menu menu(scene);
    EXPECT_EQ(menu.soundLabel->text, menu.toggles->_soundOnText);
    EXPECT_EQ(menu.hapticsLabel->text, menu.toggles->_hapticsOnText);
    menu.sound->onClick.Raise();
    EXPECT_FALSE(FeedbackSettings::IsSoundOn(scene.preferences()));
    EXPECT_TRUE(FeedbackSettings::IsHapticsOn(scene.preferences()));
    EXPECT_EQ(menu.soundLabel->text, menu.toggles->_soundOffText);
    menu.haptics->onClick.Raise();
    EXPECT_FALSE(FeedbackSettings::IsHapticsOn(scene.preferences()));
    EXPECT_EQ(menu.hapticsLabel->text, menu.toggles->_hapticsOffText);
    menu.sound->onClick.Raise();
    EXPECT_TRUE(FeedbackSettings::IsSoundOn(scene.preferences()));
    EXPECT_EQ(menu.soundLabel->text, menu.toggles->_soundOnText);
}

TEST(FeedbackToggles, TheChoiceIsRememberedAcrossARestart) {
    // The process number keeps test runs going on at the same time out of each other's file.
    const fs::path file = fs::temp_directory_path() / ("toyshop-toggles-" + std::to_string(::getpid()) + ".db");
    // A file left behind would begin with both settings off, and the taps below would then turn
    // them on again.
    fs::remove(file);
    {
        // The inner block ends the first scene, and its hold on the preferences, before the second
        // one opens the same file.
        Scene scene;
        scene.SetPreferences(SqlitePreferences::Open(file.string(), nullptr));
        Menu menu(scene);
        menu.sound->onClick.Raise();
        menu.haptics->onClick.Raise();
        scene.Step(0.02f);  // the frame's writes are committed at its end
    }
    {
        Scene scene;
        scene.SetPreferences(SqlitePreferences::Open(file.string(), nullptr));
        // Nothing is tapped this time: the labels must come from the stored values when the menu
        // is switched on.
        Menu menu(scene);
        EXPECT_FALSE(FeedbackSettings::IsSoundOn(scene.preferences()));
        EXPECT_FALSE(FeedbackSettings::IsHapticsOn(scene.preferences()));
        EXPECT_EQ(menu.soundLabel->text, menu.toggles->_soundOffText);
        EXPECT_EQ(menu.hapticsLabel->text, menu.toggles->_hapticsOffText);
    }
    // SQLite can leave -wal and -shm files beside the database, so these go as well. Removing a
    // file that does not exist is not an error.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(file.string() + suffix);
}

TEST(FeedbackToggles, AMenuWithoutButtonsSaysSoOnceAndRuns) {
    // Made before the scene, so warnings given while the component is being added are counted.
    const LogCapture warnings(LogLevel::Warning);
    Scene scene;
    auto* t = scene.CreateObject("Settings").AddComponent<FeedbackToggles>();
    // Called directly, as there is no button to press. The setting must still flip, which shows
    // that it does not depend on the buttons or labels.
    t->ToggleSound();
    t->Refresh();
    EXPECT_FALSE(FeedbackSettings::IsSoundOn(scene.preferences()));
    // The count covers start-up, the toggle and the refresh together, so a warning repeated on
    // each call would break it.
    EXPECT_EQ(warnings.Total(), 2);
}

}  // namespace
}  // namespace ts::test

namespace ts::test {
namespace {

// Runs on the game's real scene rather than the small menu above, so it fails when a button or
// label is not wired there.
TEST(FeedbackToggles, TheShopsSettingsMenuHasBothSwitches) {
    Options options;
    options.noSave = true;
    std::string error;
    auto session = StartGameSession(options, error);
    ASSERT_TRUE(session) << error;
    // The session owns the scene, so this reference is good only while the session is alive.
    Scene& scene = *session->scene;
    // The argument includes inactive objects; the menu is still closed here, and a plain search
    // could miss it.
    FeedbackToggles* toggles = scene.FindObjectOfType<FeedbackToggles>(true);
    ASSERT_NE(toggles, nullptr);
    // The menu opens with its own button, as the player opens it.
    SettingsPopup* menu = scene.FindObjectOfType<SettingsPopup>(true);
    ASSERT_TRUE(menu && menu->_openButton);
    menu->_openButton->onClick.Raise();
    // Checked after opening and before the tap, since a press on a menu that is not active would
    // prove nothing about what the player gets.
    ASSERT_TRUE(toggles->isActiveAndEnabled());
    ASSERT_TRUE(toggles->_soundButton && toggles->_hapticsButton);
    ASSERT_TRUE(toggles->_soundLabel && toggles->_hapticsLabel);
    toggles->_soundButton->onClick.Raise();
    EXPECT_FALSE(FeedbackSettings::IsSoundOn(scene.preferences()));
    EXPECT_EQ(toggles->_soundLabel->text, toggles->_soundOffText);
}

}  // namespace
}  // namespace ts::test
