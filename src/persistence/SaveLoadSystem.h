#pragma once
// Keeps the player's progress in the preferences and rebuilds the shop from them when the scene
// starts. Saving happens in small pieces as things change, never on a timer; every key the game
// stores is listed in PreferenceKeys below.
#include <string>
#include <string_view>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "world/GameTypes.h"

namespace ts {

class BuyZone;
class ContainerZone;
class GameObject;
class Player;
class Text;
class Toy;
class ToyPartButton;
class ToyTemplate;
class TutorialHandler;
class UpgradePanel;
class UpgradesPopup;
class Zone;
class ZonesHandler;

// Every preference key of the game. Stored files depend on the spelling; never rename one.
namespace PreferenceKeys {
inline constexpr std::string_view PlayerMoney = "Player_money";
inline constexpr std::string_view BoughtZones = "Bought_zones";
inline constexpr std::string_view TutorialStages = "Tutorial_stages";
inline constexpr std::string_view UnlockedParts = "Unlocked_parts";
// + cash-desk id
inline constexpr std::string_view CashMachinePrefix = "CashMachine-";
// + cash-desk id: the money the desk's stacks are worth together (a full tray merges payments
// into its stacks, so the count alone loses money). Saves without it read as the stacks' own worth.
inline constexpr std::string_view CashMachineValuePrefix = "CashMachineValue-";
// + index in ZonesHandler::_allBuyZone: money already paid into a zone not bought yet. Saves
// made before this key existed simply have none, which reads as nothing paid.
inline constexpr std::string_view BuyZonePaidPrefix = "BuyZonePaid-";
// Owned by other subsystems, listed here so that the registry is whole.
inline constexpr std::string_view FirstBoughtConveyorPrefix = "FirstBoughtConveyor";
inline constexpr std::string_view FirstOpenConveyorOfNumberPrefix = "FirstOpenConveyorOfNumber";
inline constexpr std::string_view IsTutorialFinished = "IsTutorialFinished";
inline constexpr std::string_view IsRedTutorialFinished = "IsRedTutorialFinished";
inline constexpr std::string_view IsBlueTutorialFinished = "IsBlueTutorialFinished";
inline constexpr std::string_view IsPrivacyAccept = "IsPrivacyAccept";
inline constexpr std::string_view RateUsDone = "RateUsDone";
inline constexpr std::string_view SpendTimeSpan = "SpendTimeSpan";
// Int 1 or 0: sound and vibration switched on or off in the settings (missing: on).
inline constexpr std::string_view IsSoundOn = "IsSoundOn";
inline constexpr std::string_view IsHapticsOn = "IsHapticsOn";
// Shelves are stored under their id in decimal ("1", "2", ...), booster durations under the
// booster kind's name ("SpeedBooster", ...), upgrade levels under the panel's label text
// followed by its kind label.
}  // namespace PreferenceKeys

class SaveLoadSystem : public Component {
    TS_COMPONENT(SaveLoadSystem)
public:
    // _maxMoney: a stored money value above this is taken as damage and clamped to it.
    // _damagedSaveNotice: shown for _noticeSeconds when the store had to be started afresh;
    //   _damagedSaveText (inside it) gets the reason.
    int _maxMoney = 1000000000;
    Ref<GameObject> _damagedSaveNotice;
    Ref<Text> _damagedSaveText;
    float _noticeSeconds = 6.0f;

    // Raised once per toy kind by the start-up chain; the loading screen follows it.
    Event<PortableType> ConveyorRestored;

    // The chain's kinds, in order, and its two waits per link (real seconds).
    static constexpr PortableType kChainKinds[] = {PortableType::BlueToy, PortableType::RedToy, PortableType::YellowToy,
                                                   PortableType::GreenToy, PortableType::PurpleToy};
    static constexpr float kChainWait = 0.4f;
    static constexpr float kUpgradeRestoreDelay = 2.0f;

    void Fields(FieldSink& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Buys the zones of `zones`' _allBuyZone at these indices as a restore does (no price, no
    // effects) and stores the list once they all are, instead of at each zone their purchases
    // register: a shop laid out as already played through buys hundreds at once.
    void BuyAsRestored(ZonesHandler& zones, const std::vector<int>& indices);
    void SaveMoney();
    void SaveUnlockedPart(ToyPartButton& button);
    void OnZoneRegistered(Zone* zone);

    // Tells the player once, in the window, that the store was damaged and started afresh (the
    // store itself logs it). An empty message does nothing.
    void ReportDamagedStore(const std::string& message);

    // True once the conveyor chain has run its five links.
    bool IsRestoreDone() const { return _restoreDone; }
    // True once the upgrade levels have been applied again.
    bool IsUpgradeRestoreDone() const { return _upgradesRestored; }
    // The preference key of an upgrade panel: its owner's label followed by its kind label.
    static std::string UpgradeKey(const UpgradePanel& panel);
    // Unscaled seconds the restore took from Start to the last link; negative until done.
    double RestoreSeconds() const { return _restoreDone ? _restoreEnd - _restoreStart : -1.0; }

    // Wall seconds spent in the restore's own work so far (start-up steps, the colour links,
    // the upgrade levels), without the frames around it; for benchmarks and reports.
    double RestoreWorkSeconds() const { return _restoreWork; }

    // "0-3-5-" <-> {0, 3, 5}; pieces that are not integers are dropped.
    static std::vector<int> ParseList(std::string_view text);
    static std::string FormatList(const std::vector<int>& values);

private:
    struct ShelfListener {
        Ref<ContainerZone> zone;
        EventHandle handle;
    };
    struct DeskListener {
        Ref<ContainerZone> zone;
        EventHandle payment, left, money;
    };
    struct ButtonListener {
        Ref<ToyPartButton> button;
        EventHandle handle;
    };
    struct PanelListener {
        Ref<UpgradePanel> panel;
        EventHandle handle;
    };
    struct BuyZoneListener {
        Ref<BuyZone> zone;
        EventHandle handle;
    };

    void WakeConstructorScreen();
    void InstallListeners();
    void RemoveListeners();
    void SaveBoughtZones(bool flush);
    void ListenToDesk(ContainerZone& desk);
    void SaveCashDesk(ContainerZone* zone, int count);
    void SaveShelf(ContainerZone* zone, int count);

    void RestoreMoney();
    void RestoreBoughtZones();
    // Buys these zones as a restore does and stores the list and the money once, after the last.
    void BuyThenStore(ZonesHandler& zones, const std::vector<int>& indices);
    void RestoreTutorial();
    void RestoreUnlockedParts();
    void RestoreCashDesks();
    void RestorePaidIntoZones();
    void ListenToPanel(UpgradePanel& panel);
    void SavePaidIntoZone(BuyZone& zone);
    bool HasStoredShelf(PortableType kind);
    void RestoreShelves(PortableType kind, Toy* templateToy);
    // False when the key is missing; a key that holds no int is logged once and reads as missing.
    bool ReadInt(std::string_view key, int& out);

    Routine ConveyorChain();
    Routine UpgradeRestore();
    Routine HideNotice(float seconds);

    Ref<ZonesHandler> _zonesHandler;
    Ref<Player> _player;
    Ref<TutorialHandler> _tutorial;
    Ref<ToyTemplate> _toyTemplate;
    Ref<UpgradesPopup> _upgradesPopup;
    std::vector<Ref<ToyPartButton>> _partButtons;

    EventHandle _registeredHandle, _boughtHandle, _moneyHandle, _stageHandle, _panelAddedHandle;
    std::vector<PanelListener> _panels;
    std::vector<BuyZoneListener> _buyZones;
    std::vector<ShelfListener> _shelves;
    std::vector<DeskListener> _desks;
    std::vector<ButtonListener> _buttons;
    std::string _unlockedPartsText;  // the unlocked list as last written, its room kept

    bool _started = false;
    bool _restoringZones = false;
    bool _hadProgress = false;
    bool _upgradesRestored = false;
    double _restoreWork = 0.0;
    bool _restoreDone = false;
    double _restoreStart = 0.0;
    double _restoreEnd = 0.0;
    bool _noticeShown = false;
};

}  // namespace ts
