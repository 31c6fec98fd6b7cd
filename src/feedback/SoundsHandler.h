#pragma once
// Plays a sound for each game event the player should hear. Most events play a fixed audio
// source of the scene; picking up money, which can happen many times in a row, goes through the
// audio manager's pool so that overlapping pick-ups do not cut each other off.
#include <vector>

#include "platform/Component.h"
#include "feedback/Subscriptions.h"
#include "platform/Object.h"

namespace ts {

class AudioManager;
class AudioSource;
class CarriersHandler;
class ConstructorStates;
class CustomersHandler;
class Player;
class SimpleAudioData;
class TerminalPopup;
class ToyPartButton;
class UpgradePanel;
class UpgradesPopup;
class ZonesHandler;

class SoundsHandler : public Component {
    TS_COMPONENT(SoundsHandler)
public:
    // The scene's audio sources, one per sound (any may be missing: that sound is skipped).
    // _pickMoney and _payMoney have no event of their own: money picked up plays through the pool.
    Ref<AudioSource> _pickMoney;
    Ref<AudioSource> _payMoney;
    Ref<AudioSource> _zoneBought;
    Ref<AudioSource> _pickToy;
    Ref<AudioSource> _putToy;
    Ref<AudioSource> _openConstructor;
    Ref<AudioSource> _swipeConstructor;
    Ref<AudioSource> _switchStateConstructor;
    Ref<AudioSource> _toyPartBought;
    Ref<AudioSource> _startProduction;
    Ref<AudioSource> _upgradeBought;
    Ref<AudioSource> _customerSpawned;
    // _moneyPickData: the money pick-up sound, played through _audioManager's pool.
    Ref<SimpleAudioData> _moneyPickData;
    Ref<AudioManager> _audioManager;
    // Whose events are heard.
    Ref<Player> _player;
    std::vector<Ref<ToyPartButton>> _toyPartButtons;
    Ref<UpgradesPopup> _upgradesPopup;
    Ref<TerminalPopup> _terminalPopup;
    Ref<ZonesHandler> _zonesHandler;
    Ref<ConstructorStates> _constructorStates;
    Ref<CustomersHandler> _customersHandler;
    // No carrier event has a sound of its own yet.
    Ref<CarriersHandler> _carriersHandler;

    // Run-time: the upgrade panels the upgrades popup announced so far.
    std::vector<Ref<UpgradePanel>> _upgradePanels;

    // Pitch range of picking up and putting down a toy.
    static constexpr float kToyPitchMin = 0.9f;
    static constexpr float kToyPitchMax = 1.1f;

    void Fields(FieldSink& f) override;
    void Awake() override;
    void OnDestroy() override;

    // Plays `source` at `pitch` if it exists.
    void PlaySource(const Ref<AudioSource>& source, float pitch);

private:
    // Plays the source as it is set up, pitch untouched.
    void PlaySource(const Ref<AudioSource>& source);
    void OnMoneyCollected();
    void OnPanelAdded(UpgradePanel& panel);
    // Constructor sounds are heard only while its screen is open, not while a saved design is
    // put back behind the scenes.
    bool ConstructorSoundOn() const;
    void WarnMissingSources();

    Subscriptions _subscriptions;
};

}  // namespace ts
