// What the player hears: money picked up plays through a pool that grows instead of cutting
// sounds off, every other game event plays its own source, constructor sounds only while its
// screen is open, and missing sources are skipped quietly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameSession.h"
#include "constructor/ConstructorStates.h"
#include "constructor/TerminalPopup.h"
#include "constructor/ToyPartButton.h"
#include "constructor/ToyTemplate.h"
#include "customers/CustomersHandler.h"
#include "feedback/AudioController.h"
#include "feedback/AudioManager.h"
#include "feedback/SimpleAudioData.h"
#include "feedback/SoundsHandler.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/media/AudioSource.h"
#include "progression/UpgradePanel.h"
#include "progression/UpgradesPopup.h"
#include "world/Container.h"
#include "world/Player.h"
#include "world/PoolStorage.h"
#include "world/Money.h"
#include "world/ZonesHandler.h"
#include "TestSupport.h"

namespace ts::test {
namespace {

// Every clip a source starts, in order.
struct StartLog {
    // The listener captures this, so a log must stay where it was built until its destructor
    // unsubscribes. It hears each start in the scene, not only those of one source.
    explicit StartLog(Scene& scene) : clips_(scene.System<AudioClips>()) {
        handle_ = clips_.Started.Add([this](AudioSource& s, std::string_view clip, bool) {
            // Clip and pitch are copied at the moment of the start. A source is reused and its
            // pitch set again, so reading the pitch later would give the value of the latest
            // start.
            started.push_back({&s, std::string(clip), s.pitch});
        });
    }
    // Without this the scene's clip system would keep calling a lambda whose log is gone. The
    // scene must outlive the log, which holds because the tests build the log as a local while the
    // scene belongs to the fixture.
    ~StartLog() { clips_.Started.Remove(handle_); }
    // The source pointer is not owned. It stays usable only while the scene keeps that object
    // alive.
    struct Start {
        AudioSource* source;
        std::string clip;
        float pitch;
    };
    int Count(std::string_view clip) const {
        int n = 0;
        for (const Start& s : started) n += s.clip == clip;
        return n;
    }
    std::vector<Start> started;

private:
    AudioClips& clips_;
    EventHandle handle_;
};

// The game's own shop, loaded the way the game loads it (sound lengths from its files).
class SoundsInTheShop : public ::testing::Test {
protected:
    // Google Test does not allow ASSERT macros in a constructor, so a failed start is recorded
    // with ADD_FAILURE. That is not fatal and the test body still runs, which is why the tests
    // check the session first.
    SoundsInTheShop() {
        Options options;
        options.noSave = true;
        std::string error;
        session = StartGameSession(options, error);
        if (!session) ADD_FAILURE() << error;
    }
    // Dereferences the session unchecked, so call it only after ASSERT_TRUE(session).
    Scene& scene() { return *session->scene; }
    std::unique_ptr<GameSession> session;
};

// Drives real pick-ups through the player and counts both the starts and the pool's players.
// Starting with five players and playing ten overlapping sounds forces the pool to add exactly
// five.
TEST_F(SoundsInTheShop, TenMoneyPickUpsInAFractionOfASecondAllPlayAndThePoolHoldsTen) {
    ASSERT_TRUE(session);
    scene().Step(1.0f / 60.0f);
    SoundsHandler* sounds = scene().FindObjectOfType<SoundsHandler>();
    ASSERT_NE(sounds, nullptr);
    AudioManager* manager = sounds->_audioManager.Get();
    ASSERT_NE(manager, nullptr);
    // The later expectations rest on this number. With ten or more players at the start, the burst
    // would pass without any growth.
    ASSERT_EQ(manager->startAudioControllerCount, 5);
    EXPECT_EQ(manager->ControllerCount(), 5u);
    const std::string coin = sounds->_moneyPickData->audioClip;
    // The burst takes 10 x 0.02 = 0.2 s before isPlaying is checked, so the first clip must last
    // longer than that. The 0.25 s bound leaves a margin of 0.05 s.
    ASSERT_GT(scene().System<AudioClips>().Length(coin), 0.25f) << "the pick-up clip is shorter than the burst";

    Player* player = scene().FindObjectOfType<Player>();
    PoolStorage* pool = scene().FindObjectOfType<PoolStorage>();
    ASSERT_TRUE(player && pool);
    StartLog log(scene());
    // Ten pick-ups 20 ms apart: the first still sounds when the last starts.
    for (int i = 0; i < 10; ++i) {
        player->CollectMoney(pool->GetMoney());
        scene().Step(0.02f);
    }
    EXPECT_EQ(log.Count(coin), 10);
    EXPECT_EQ(manager->ControllerCount(), 10u);
    std::vector<AudioSource*> playing;
    // Looks at the sources after the whole burst, so a sound that was stopped early drops out of
    // the list. Starts of other clips are left out.
    for (const auto& s : log.started)
        if (s.clip == coin && s.source->isPlaying()) playing.push_back(s.source);
    EXPECT_EQ(playing.size(), 10u) << "a later pick-up cut an earlier one off";
    // The count of ten alone is not enough: a source started twice is logged twice, and both
    // entries report that it is playing. Sorting puts equal pointers side by side, which
    // std::unique needs to find them.
    std::sort(playing.begin(), playing.end());
    EXPECT_EQ(std::unique(playing.begin(), playing.end()), playing.end()) << "two pick-ups shared one player";

    // Once they have died away the same players serve again: the pool does not grow further,
    // and it never shrinks.
    for (int i = 0; i < 4; ++i) scene().Step(0.25f);
    // These pick-ups are spaced 0.05 s apart, wider than before, and there are again ten of them,
    // so the ten existing players suffice provided the earlier sounds have ended.
    for (int i = 0; i < 10; ++i) {
        player->CollectMoney(pool->GetMoney());
        scene().Step(0.05f);
    }
    // The log was not cleared, so this is the ten of the first burst plus ten more.
    EXPECT_EQ(log.Count(coin), 20);
    EXPECT_EQ(manager->ControllerCount(), 10u);
}

// Checks the wiring of the loaded shop rather than behaviour. The list is written by hand, so a
// source field added to the handler is covered only once it is added here as well.
TEST_F(SoundsInTheShop, EverySourceOfTheShopHasAClipWithALength) {
    ASSERT_TRUE(session);
    SoundsHandler* sounds = scene().FindObjectOfType<SoundsHandler>();
    ASSERT_NE(sounds, nullptr);
    const Ref<AudioSource>* all[] = {&sounds->_pickMoney,       &sounds->_payMoney,       &sounds->_zoneBought,
                                     &sounds->_pickToy,         &sounds->_putToy,         &sounds->_openConstructor,
                                     &sounds->_swipeConstructor, &sounds->_switchStateConstructor, &sounds->_toyPartBought,
                                     &sounds->_startProduction, &sounds->_upgradeBought,  &sounds->_customerSpawned};
    for (const Ref<AudioSource>* ref : all) {
        AudioSource* s = ref->Get();
        // Fatal on purpose, since the next lines dereference the source. The check therefore stops
        // at the first unset one.
        ASSERT_NE(s, nullptr);
        SCOPED_TRACE(s->gameObject().Path());
        EXPECT_GT(scene().System<AudioClips>().Length(s->clip), 0.05f);
        EXPECT_LT(scene().System<AudioClips>().Length(s->clip), 2.0f) << "a feedback sound should be short";
    }
    // Passing true makes the search include buttons on inactive objects, so buttons on a closed
    // screen count too.
    EXPECT_EQ(sounds->_toyPartButtons.size(), scene().FindObjectsOfType<ToyPartButton>(true).size())
        << "the sounds hear every part button of the constructor";
}

// A handler built by hand, with sources for the sounds a test names.
class SoundsHandlerTest : public ::testing::Test {
protected:
    // The once-only log keys outlive a single test. Unless they are reset, a warning already given
    // by an earlier test would be swallowed here and the tests that expect exactly one line would
    // fail.
    SoundsHandlerTest() {
        Log::ResetOnceKeys();
        for (const char* clip : {"coin", "pickup", "putdown", "purchase", "open", "swipe", "switch", "production", "customer"})
            scene.System<AudioClips>().Set(clip, 0.3f);
        GameObject& p = scene.CreateObject("Player");
        p.SetActive(false);
        stack = p.AddComponent<Container>();
        player = p.AddComponent<Player>();
        // The handler is given only the player and reaches the container's events through this
        // field, so it has to be set before MakeHandler wakes the handler.
        player->PlayerInventory = stack;
    }

    // Gives each call its own source, even for a clip already in use, so tests can tell sources
    // apart by pointer.
    AudioSource* Source(const char* clip) {
        auto* s = scene.CreateObject(std::string("Sound-") + clip).AddComponent<AudioSource>();
        s->clip = clip;
        return s;
    }
    // Inactive publishers: their events work without waking them.
    template <class T>
    T* Dormant(const char* name) {
        // The object is switched off before the component is added. The other way round, the
        // component would wake at once, with its fields still unset.
        GameObject& o = scene.CreateObject(name);
        o.SetActive(false);
        return o.AddComponent<T>();
    }
    // Keeps the object inactive while setUp fills in the fields, then activates it. The handler
    // thus wakes with its publishers and sources in place, which is when it subscribes to them;
    // publishers assigned afterwards would not be heard through this path.
    SoundsHandler* MakeHandler(const std::function<void(SoundsHandler&)>& setUp) {
        GameObject& o = scene.CreateObject("Sounds");
        o.SetActive(false);
        auto* h = o.AddComponent<SoundsHandler>();
        setUp(*h);
        o.SetActive(true);
        return h;
    }

    Scene scene;
    Container* stack;
    Player* player;
    // Begins capturing before the constructor body runs, so warnings from the set-up and from
    // waking the handler are counted too.
    LogCapture logged{LogLevel::Warning};
    // Refers to the capture's own lines, so it must stay declared after it and always shows the
    // current contents.
    std::vector<std::string>& warnings = logged.lines;
};

// Raises each event directly on its publisher and checks which source started and at what pitch.
// Sources are compared by pointer because two of them, part and zone, share the clip "purchase".
TEST_F(SoundsHandlerTest, EachEventPlaysItsSourceAtItsPitch) {
    auto* button = Dormant<ToyPartButton>("Button");
    auto* terminal = Dormant<TerminalPopup>("Terminal");
    auto* zones = Dormant<ZonesHandler>("Zones");
    auto* customers = Dormant<CustomersHandler>("Customers");
    AudioSource* pick = Source("pickup");
    AudioSource* put = Source("putdown");
    AudioSource* part = Source("purchase");
    AudioSource* start = Source("production");
    AudioSource* zone = Source("purchase");
    AudioSource* customer = Source("customer");
    customer->pitch = 0.8f;  // as the scene sets it: the handler leaves it alone
    // Starts away from 1 so that the expected pitch of 1 proves the handler sets it, rather than
    // finding it there already.
    part->pitch = 1.3f;
    MakeHandler([&](SoundsHandler& h) {
        h._player = player;
        h._pickToy = pick;
        h._putToy = put;
        h._toyPartBought = part;
        h._startProduction = start;
        h._zoneBought = zone;
        h._customerSpawned = customer;
        h._toyPartButtons = {button};
        h._terminalPopup = terminal;
        h._zonesHandler = zones;
        h._customersHandler = customers;
    });
    StartLog log(scene);
    struct Case {
        const char* what;
        std::function<void()> raise;
        AudioSource* source;
        float minPitch, maxPitch;
    };
    const std::vector<Case> cases = {
        {"a toy landing on the back plays the pick-up, pitch 0.9 to 1.1", [&] { stack->ItemArrived.Raise(nullptr, stack); }, pick, 0.9f, 1.1f},
        {"a toy leaving the back plays the put-down, pitch 0.9 to 1.1", [&] { stack->ItemRemoved.Raise(nullptr, stack); }, put, 0.9f, 1.1f},
        {"a part bought plays at pitch 1", [&] { button->Bought.Raise(*button); }, part, 1.0f, 1.0f},
        {"start pressed plays at pitch 1", [&] { terminal->StartPressed.Raise(); }, start, 1.0f, 1.0f},
        {"a zone bought plays at pitch 1", [&] { zones->BuyZoneBought.Raise(nullptr); }, zone, 1.0f, 1.0f},
        {"a guided customer arriving keeps the source's own pitch", [&] { customers->CustomerSpawned.Raise(); }, customer, 0.8f, 0.8f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Toy pitches are random, so one draw could fall inside the range by luck. No frame passes
        // between the repeats, which also shows that each event starts its sound even while the
        // last one is still playing.
        for (int i = 0; i < 20; ++i) {
            log.started.clear();
            c.raise();
            // Fatal because the lines below index the first entry. It also catches an event that
            // starts two sounds.
            ASSERT_EQ(log.started.size(), 1u);
            EXPECT_EQ(log.started[0].source, c.source);
            EXPECT_GE(log.started[0].pitch, c.minPitch);
            EXPECT_LE(log.started[0].pitch, c.maxPitch);
        }
    }
    EXPECT_TRUE(warnings.size() <= 1) << "only the one line naming the sources this scene lacks";
}

TEST_F(SoundsHandlerTest, EveryPanelTheUpgradesPopupAnnouncesIsHeardOnce) {
    auto* popup = Dormant<UpgradesPopup>("Upgrades");
    // The set lies under the prefab root and serves as the template from which AddCarrierPanels
    // makes a carrier's panels.
    GameObject& set = scene.CreateObject("CarrierPanels", &scene.PrefabRoot());
    set.AddComponent<UpgradePanel>()->_upgradeType = UpgradeType::CarrierSpeed;
    popup->_carrierUpgradePanelPref = &set;
    auto* editorPanel = Dormant<UpgradePanel>("PlayerSpeed");
    AudioSource* upgraded = Source("purchase");
    // A pitch other than 1, so the check at the end shows that the handler sets it.
    upgraded->pitch = 0.7f;
    SoundsHandler* h = MakeHandler([&](SoundsHandler& s) {
        s._upgradesPopup = popup;
        s._upgradeBought = upgraded;
    });
    // The handler takes on panels as the popup announces them. The editor panel comes first and
    // gets index 0, and the hired carrier's panel gets index 1.
    popup->PanelAdded.Raise(*editorPanel);
    popup->PanelAdded.Raise(*editorPanel);  // announced again: still one listener
    popup->AddCarrierPanels(1, nullptr);    // a carrier hired later in the game
    // Three announcements give two entries, because the repeated editor panel is not added again.
    ASSERT_EQ(h->_upgradePanels.size(), 2u);
    UpgradePanel* carrierPanel = h->_upgradePanels[1].Get();
    ASSERT_NE(carrierPanel, nullptr);
    EXPECT_NE(carrierPanel, editorPanel);
    StartLog log(scene);
    editorPanel->Upgraded.Raise(*editorPanel, 2);
    carrierPanel->Upgraded.Raise(*carrierPanel, 2);
    // Two upgrades, two starts. A second listener on the editor panel would make it three.
    ASSERT_EQ(log.started.size(), 2u);
    for (const auto& s : log.started) {
        EXPECT_EQ(s.source, upgraded);
        EXPECT_FLOAT_EQ(s.pitch, 1.0f);
    }
}

TEST_F(SoundsHandlerTest, ToyPitchesVaryAcrossTheirRange) {
    AudioSource* pick = Source("pickup");
    MakeHandler([&](SoundsHandler& h) {
        h._player = player;
        h._pickToy = pick;
    });
    // Both start outside the range on the wrong side, so the first draw replaces them.
    float low = 2.0f, high = 0.0f;
    for (int i = 0; i < 200; ++i) {
        stack->ItemArrived.Raise(nullptr, stack);
        low = std::min(low, pick->pitch);
        high = std::max(high, pick->pitch);
    }
    EXPECT_LT(low, 0.93f);
    EXPECT_GT(high, 1.07f);
}

TEST_F(SoundsHandlerTest, MissingSourcesAreSkippedWithOneLineNotAStorm) {
    auto* button = Dormant<ToyPartButton>("Button");
    auto* terminal = Dormant<TerminalPopup>("Terminal");
    AudioSource* gone = Source("pickup");
    MakeHandler([&](SoundsHandler& h) {
        h._player = player;
        h._pickToy = gone;  // destroyed below, after the handler woke
        // The null entry stands for a button reference left empty in the scene; the handler has to
        // pass over it and still hear the real button.
        h._toyPartButtons = {button, nullptr};
        h._terminalPopup = terminal;
    });
    EXPECT_EQ(warnings.size(), 1u) << "one line naming what the scene lacks";
    // Destroy only marks the object, and the flush carries it out. From here on the handler holds
    // a reference whose target is gone, unlike the other sources, which were never set.
    scene.Destroy(gone->gameObject());
    scene.FlushDestroyed();
    StartLog log(scene);
    // 500 rounds of five events cover 5 s of game time. A warning per event or per frame would
    // show up in the count below.
    for (int i = 0; i < 500; ++i) {
        stack->ItemArrived.Raise(nullptr, stack);
        stack->ItemRemoved.Raise(nullptr, stack);
        button->Bought.Raise(*button);
        terminal->StartPressed.Raise();
        player->MoneyCollected.Raise();
        scene.Step(0.01f);
    }
    EXPECT_TRUE(log.started.empty());
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(SoundsHandlerTest, AHandlerWithNothingSetRunsAndPlaysNothing) {
    SoundsHandler* h = MakeHandler([](SoundsHandler&) {});
    StartLog log(scene);
    for (int i = 0; i < 60; ++i) scene.Step(1.0f / 60.0f);
    // Calls the shared play path directly with an empty reference, which must return without
    // starting anything.
    h->PlaySource(Ref<AudioSource>(), 1.0f);
    EXPECT_TRUE(log.started.empty());
    // No expectation follows: the point is that tearing down a handler that never had a publisher
    // does not crash.
    scene.Destroy(h->gameObject());
    scene.Step(0.1f);
}

// The handler must look at the open flag when each event arrives, because the test flips the flag
// without raising anything or letting a frame pass.
TEST_F(SoundsHandlerTest, ConstructorSoundsOnlyWhileItsScreenIsOpen) {
    auto* constructor = Dormant<ConstructorStates>("Constructor");
    auto* preview = Dormant<ToyTemplate>("Template");
    // The handler is given only the constructor and finds the preview through this field, so it
    // must be set before the handler wakes.
    constructor->ToyTemplate = preview;
    AudioSource* open = Source("open");
    AudioSource* swipe = Source("swipe");
    AudioSource* switched = Source("switch");
    MakeHandler([&](SoundsHandler& h) {
        h._constructorStates = constructor;
        h._openConstructor = open;
        h._swipeConstructor = swipe;
        h._switchStateConstructor = switched;
    });
    StartLog log(scene);
    // The order matters: opened, state switched, selection changed. The log entries 0, 1 and 2 are
    // matched against it further down.
    auto raiseAll = [&] {
        constructor->Opened.Raise();
        constructor->StateSwitched.Raise();
        preview->SelectionChanged.Raise();
    };
    // A saved design is put back while the screen is closed: nothing is heard.
    constructor->_isOpen = false;
    raiseAll();
    EXPECT_TRUE(log.started.empty());
    constructor->_isOpen = true;
    raiseAll();
    ASSERT_EQ(log.started.size(), 3u);
    EXPECT_EQ(log.started[0].source, open);
    EXPECT_EQ(log.started[1].source, switched);
    EXPECT_EQ(log.started[2].source, swipe);
    for (const auto& s : log.started) EXPECT_FLOAT_EQ(s.pitch, 1.0f);
}

TEST_F(SoundsHandlerTest, DestroyedHandlerStopsListening) {
    auto* terminal = Dormant<TerminalPopup>("Terminal");
    SoundsHandler* h = MakeHandler([&](SoundsHandler& s) {
        s._player = player;
        s._terminalPopup = terminal;
        s._startProduction = Source("production");
    });
    // Shows that the handler really was listening, without which the zeros after its destruction
    // would prove nothing.
    EXPECT_EQ(terminal->StartPressed.ListenerCount(), 1u);
    EXPECT_EQ(stack->ItemArrived.ListenerCount(), 1u);
    scene.Destroy(h->gameObject());
    // Destruction is deferred, so the listeners are counted only after it has been carried out.
    scene.FlushDestroyed();
    EXPECT_EQ(terminal->StartPressed.ListenerCount(), 0u);
    EXPECT_EQ(stack->ItemArrived.ListenerCount(), 0u);
    EXPECT_EQ(player->MoneyCollected.ListenerCount(), 0u);
}

TEST(ConstructorStartButton, SwitchesStateOnlyWhenItLightsUp) {
    Scene scene;
    GameObject& o = scene.CreateObject("Constructor");
    o.SetActive(false);
    auto* constructor = o.AddComponent<ConstructorStates>();
    int switches = 0;
    constructor->StateSwitched.Add([&] { ++switches; });
    // The calls on, on, off, on bring the count to 1, 1, 1 and 2: only a change from unlit to lit
    // raises StateSwitched.
    constructor->SetStartHighlight(true);
    constructor->SetStartHighlight(true);
    EXPECT_EQ(switches, 1) << "lighting a lit button again is no switch";
    constructor->SetStartHighlight(false);
    EXPECT_EQ(switches, 1);
    constructor->SetStartHighlight(true);
    EXPECT_EQ(switches, 2);
}

// The pool on its own.
class AudioManagerTest : public ::testing::Test {
protected:
    // Builds a manager with a one-source player template. The manager's object is activated only
    // once the template is set, and each test then picks a player count and calls Init itself.
    AudioManagerTest() {
        Log::ResetOnceKeys();
        scene.System<AudioClips>().Set("coin", 0.5f);
        GameObject& prefab = scene.CreateObject("AudioController", &scene.PrefabRoot());
        auto* source = prefab.AddComponent<AudioSource>();
        controller = prefab.AddComponent<AudioController>();
        controller->source = source;
        data = scene.CreateObject("CoinData", &scene.PrefabRoot()).AddComponent<SimpleAudioData>();
        data->audioClip = "coin";
        GameObject& m = scene.CreateObject("Audio");
        m.SetActive(false);
        manager = m.AddComponent<AudioManager>();
        manager->audioControllerPrefab = controller;
        m.SetActive(true);
    }
    Scene scene;
    // The scene owns the objects behind these pointers, so none of them is deleted here.
    AudioController* controller;
    SimpleAudioData* data;
    AudioManager* manager;
    LogCapture logged{LogLevel::Warning};
    std::vector<std::string>& warnings = logged.lines;
};

TEST_F(AudioManagerTest, TakesTheFirstFreePlayerInTheOrderTheyWereMade) {
    manager->startAudioControllerCount = 3;
    manager->Init();
    ASSERT_EQ(manager->ControllerCount(), 3u);
    // No frame passes between the two plays, so the first player is still busy and the second call
    // has to take another one.
    const int a = manager->Play(data);
    const int b = manager->Play(data);
    EXPECT_NE(a, b);
    for (int i = 0; i < 4; ++i) scene.Step(0.2f);  // both ended
    // Four steps of 0.2 s make 0.8 s, longer than the 0.5 s clip, so both players are free.
    // Getting the same number back shows that it names the player, not the single playback.
    EXPECT_EQ(manager->Play(data), a) << "the first player made serves first again";
    AudioController* made = manager->Find(a);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->transform().parent(), &manager->transform()) << "players live under the manager without a sourceParent";
    EXPECT_EQ(made->source->clip, "coin");
}

// Covers both ways the pool changes size: Play adds a player when none is free, and Init drops
// what was there. The last count is 2 and not 3, because the player made on demand does not
// survive the second Init.
TEST_F(AudioManagerTest, InitStartsAfreshAndZeroPlayersStillPlay) {
    manager->startAudioControllerCount = 0;
    manager->Init();
    EXPECT_EQ(manager->ControllerCount(), 0u);
    // Zero is the answer for nothing played, so any other number means that a player was made and
    // started.
    EXPECT_NE(manager->Play(data), 0);
    EXPECT_EQ(manager->ControllerCount(), 1u);
    manager->startAudioControllerCount = 2;
    manager->Init();
    EXPECT_EQ(manager->ControllerCount(), 2u);
}

TEST_F(AudioManagerTest, NothingToPlayWithReturnsZeroAndSaysSoOnce) {
    manager->Init();
    EXPECT_EQ(manager->Play(nullptr), 0);
    manager->audioControllerPrefab = nullptr;
    // Calling Init again discards the players made from the template. Otherwise Play could still
    // use one of them and would not return 0.
    manager->Init();
    for (int i = 0; i < 50; ++i) EXPECT_EQ(manager->Play(data), 0);
    // One line is the total for the null data, the Init without a template and all fifty failed
    // plays.
    EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(AudioManagerTest, APlayerDestroyedByOthersIsPassedOver) {
    manager->startAudioControllerCount = 2;
    manager->Init();
    const int first = manager->Play(data);
    // Removes the first player behind the manager's back while it is playing. Being first in
    // order, it is also the one the next Play would try first.
    scene.Destroy(manager->Find(first)->gameObject());
    scene.FlushDestroyed();
    for (int i = 0; i < 4; ++i) scene.Step(0.2f);
    const int next = manager->Play(data);
    EXPECT_NE(next, 0);
    // A number alone could still belong to the destroyed player; Find must lead to a live one.
    EXPECT_NE(manager->Find(next), nullptr);
}

TEST(SimpleAudioData, AppliesClipVolumeAndAPitchFromItsRange) {
    Scene scene;
    auto* source = scene.CreateObject("Source").AddComponent<AudioSource>();
    auto* data = scene.CreateObject("Data").AddComponent<SimpleAudioData>();
    data->audioClip = "coin";
    struct Case {
        const char* what;
        float volume, minPitch, maxPitch;
        // The expected results, kept apart from the raw settings above because volume is clamped
        // to 0 to 1 and the pitch bounds may be given in reverse: 1.2 and 0.8 must yield pitches
        // from 0.8 to 1.2.
        float wantVolume, low, high;
    };
    const Case cases[] = {
        {"the default range", 1.0f, 0.9f, 1.1f, 1.0f, 0.9f, 1.1f},
        {"a reversed range reads the right way round", 0.5f, 1.2f, 0.8f, 0.5f, 0.8f, 1.2f},
        {"a single pitch", 0.3f, 1.0f, 1.0f, 0.3f, 1.0f, 1.0f},
        {"a volume above one is full volume", 3.0f, 0.9f, 1.1f, 1.0f, 0.9f, 1.1f},
        {"a negative volume is silence", -1.0f, 0.9f, 1.1f, 0.0f, 0.9f, 1.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data->volume = c.volume;
        data->_minPitch = c.minPitch;
        data->_maxPitch = c.maxPitch;
        // The pitch is drawn anew on each call, so a single application would not test the range.
        for (int i = 0; i < 100; ++i) {
            data->ApplyTo(*source);
            EXPECT_EQ(source->clip, "coin");
            EXPECT_FLOAT_EQ(source->volume, c.wantVolume);
            // The bounds are compared without tolerance. With both set to 1.0, the result must be
            // exactly 1.0.
            EXPECT_GE(source->pitch, c.low);
            EXPECT_LE(source->pitch, c.high);
        }
    }
}

}  // namespace
}  // namespace ts::test
