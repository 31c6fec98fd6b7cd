/*
 * Subscribes to game events and answers each with a sound. Awake prepares the money pool, reports
 * missing sources and adds the listeners; most of these call PlaySource on a fixed source, while
 * money goes to the AudioManager. Upgrade panels are hooked up one by one as the upgrades popup
 * announces them. The listeners share one Subscriptions list, which OnDestroy clears because they
 * capture this handler.
 */
#include "feedback/SoundsHandler.h"

#include <string>

#include "constructor/ConstructorStates.h"
#include "constructor/TerminalPopup.h"
#include "constructor/ToyPartButton.h"
#include "constructor/ToyTemplate.h"
#include "customers/CustomersHandler.h"
#include "feedback/AudioManager.h"
#include "feedback/SimpleAudioData.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/media/AudioSource.h"
#include "progression/UpgradePanel.h"
#include "progression/UpgradesPopup.h"
#include "staff/CarriersHandler.h"
#include "world/Container.h"
#include "world/Player.h"
#include "world/ZonesHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(SoundsHandler)

void SoundsHandler::Fields(FieldSink& f) {
    f("_pickMoney", _pickMoney);
    f("_payMoney", _payMoney);
    f("_zoneBought", _zoneBought);
    f("_pickToy", _pickToy);
    f("_putToy", _putToy);
    f("_openConstructor", _openConstructor);
    f("_swipeConstructor", _swipeConstructor);
    f("_switchStateConstructor", _switchStateConstructor);
    f("_toyPartBought", _toyPartBought);
    f("_startProduction", _startProduction);
    f("_upgradeBought", _upgradeBought);
    f("_customerSpawned", _customerSpawned);
    f("_moneyPickData", _moneyPickData);
    f("_audioManager", _audioManager);
    f("_player", _player);
    f("_toyPartButtons", _toyPartButtons);
    f("_upgradesPopup", _upgradesPopup);
    f("_terminalPopup", _terminalPopup);
    f("_zonesHandler", _zonesHandler);
    f("_constructorStates", _constructorStates);
    f("_customersHandler", _customersHandler);
    f("_carriersHandler", _carriersHandler);
}

void SoundsHandler::Awake() {
    // The pool is filled before any listener is added, so the first money event already finds its
    // players.
    if (AudioManager* manager = _audioManager.Get()) manager->Init();
    WarnMissingSources();

    if (Player* player = _player.Get()) {
        _subscriptions.Listen(player, &Player::MoneyCollected, [this] { OnMoneyCollected(); });
        if (Container* stack = player->PlayerInventory.Get()) {
            // The source is looked up when the event fires, not now. The pitch is drawn before
            // that lookup, so a missing source still uses up one draw.
            _subscriptions.Listen(stack, &Container::ItemArrived, [this](IPortable*, Container*) {
                PlaySource(_pickToy, SimpleAudioData::RandomPitch(kToyPitchMin, kToyPitchMax));
            });
            _subscriptions.Listen(stack, &Container::ItemRemoved, [this](IPortable*, Container*) {
                PlaySource(_putToy, SimpleAudioData::RandomPitch(kToyPitchMin, kToyPitchMax));
            });
        }
    }
    // Listen skips empty entries in the list, so gaps in the scene's setup do no harm here.
    for (const Ref<ToyPartButton>& ref : _toyPartButtons)
        _subscriptions.Listen(ref.Get(), &ToyPartButton::Bought, [this](ToyPartButton&) { PlaySource(_toyPartBought, 1.0f); });
    _subscriptions.Listen(_upgradesPopup.Get(), &UpgradesPopup::PanelAdded, [this](UpgradePanel& panel) { OnPanelAdded(panel); });
    _subscriptions.Listen(_terminalPopup.Get(), &TerminalPopup::StartPressed, [this] { PlaySource(_startProduction, 1.0f); });
    _subscriptions.Listen(_zonesHandler.Get(), &ZonesHandler::BuyZoneBought, [this](BuyZone*) { PlaySource(_zoneBought, 1.0f); });
    if (ConstructorStates* constructor = _constructorStates.Get()) {
        // Opened passes through the same check as the other constructor sounds, so it is heard
        // only if _isOpen is already true when the event fires.
        _subscriptions.Listen(constructor, &ConstructorStates::Opened, [this] {
            if (ConstructorSoundOn()) PlaySource(_openConstructor, 1.0f);
        });
        _subscriptions.Listen(constructor, &ConstructorStates::StateSwitched, [this] {
            if (ConstructorSoundOn()) PlaySource(_switchStateConstructor, 1.0f);
        });
        // The swipe sound hangs on the constructor's own toy template; if that reference is empty,
        // Listen adds nothing and the two listeners above still work.
        _subscriptions.Listen(constructor->ToyTemplate.Get(), &ToyTemplate::SelectionChanged, [this] {
            if (ConstructorSoundOn()) PlaySource(_swipeConstructor, 1.0f);
        });
    }
    _subscriptions.Listen(_customersHandler.Get(), &CustomersHandler::CustomerSpawned, [this] { PlaySource(_customerSpawned); });
}

void SoundsHandler::OnDestroy() {
    _subscriptions.Clear();
}

void SoundsHandler::PlaySource(const Ref<AudioSource>& source, float pitch) {
    AudioSource* s = source.Get();
    if (!s) return;
    s->pitch = pitch;
    s->Play();
}

// Used for customer arrivals, whose pitch comes from the source's own setup in the scene.
void SoundsHandler::PlaySource(const Ref<AudioSource>& source) {
    if (AudioSource* s = source.Get()) s->Play();
}

// Pitch and volume are not set here: the data object goes to the pool along with the request.
void SoundsHandler::OnMoneyCollected() {
    if (AudioManager* manager = _audioManager.Get()) manager->Play(_moneyPickData.Get());
}

void SoundsHandler::OnPanelAdded(UpgradePanel& panel) {
    // A panel announced twice is heard once.
    for (const Ref<UpgradePanel>& known : _upgradePanels)
        if (known.Get() == &panel) return;
    // Remembering the panel is what lets the check above work; without it a second announcement
    // would add a second listener and one upgrade would play the sound twice.
    _upgradePanels.emplace_back(&panel);
    _subscriptions.Listen(&panel, &UpgradePanel::Upgraded, [this](UpgradePanel&, int) { PlaySource(_upgradeBought, 1.0f); });
}

// A missing constructor counts as closed, so the answer is false.
bool SoundsHandler::ConstructorSoundOn() const {
    const ConstructorStates* constructor = _constructorStates.Get();
    return constructor && constructor->_isOpen;
}

void SoundsHandler::WarnMissingSources() {
    // One line for all of them, once: a scene without some sounds is allowed, not an error.
    std::string missing;
    // Collects names separated by commas: with both toy sources empty the text becomes "_pickToy,
    // _putToy". _pickMoney and _payMoney are not checked, since no event here plays them.
    auto check = [&](const char* name, const Ref<AudioSource>& source) {
        if (source.Get()) return;
        missing += missing.empty() ? "" : ", ";
        missing += name;
    };
    check("_zoneBought", _zoneBought);
    check("_pickToy", _pickToy);
    check("_putToy", _putToy);
    check("_openConstructor", _openConstructor);
    check("_swipeConstructor", _swipeConstructor);
    check("_switchStateConstructor", _switchStateConstructor);
    check("_toyPartBought", _toyPartBought);
    check("_startProduction", _startProduction);
    check("_upgradeBought", _upgradeBought);
    check("_customerSpawned", _customerSpawned);
    // The money sound needs both the pool and its data, so lacking either one silences it and adds
    // a single name.
    if (!_audioManager.Get() || !_moneyPickData.Get()) {
        missing += missing.empty() ? "" : ", ";
        missing += _audioManager.Get() ? "_moneyPickData" : "_audioManager";
    }
    if (!missing.empty())
        WarnOnce("MissingSources", "no " + missing + "; those sounds are skipped");
}

}  // namespace ts
