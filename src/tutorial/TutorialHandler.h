#pragma once
// The guided first play. A chain of arrows points at the next thing to do, texts and camera cuts
// explain the shop, and a few zones are only revealed when their moment comes. Progress is a
// stage from 1 to 7 announced by StageCompleted; the save stores the highest one and hands it
// back to RestoreStage on the next start, which reveals at once what the stages revealed.
#include <functional>
#include <vector>

#include "customers/IGiftZoneTutorial.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"

namespace ts {

class BuyZone;
class CamerasHandler;
class CashMachineMarker;
class ConstructorTutorial;
class Container;
class CustomersHandler;
class GameObject;
class Player;
class TerminalPopup;
class Button;
class Zone;
class ZonesHandler;

class TutorialHandler : public Component, public IGiftZoneTutorial {
    TS_COMPONENT(TutorialHandler)
public:
    // _tutorialZonesToBuy: buy zones whose purchase moves the arrows on.
    // _constructorTutorial, _terminalPopup: the constructor's own guided steps and its screen;
    //   _terminalExitButton is hidden until the first toy is put into production.
    // _playerInventory: the player's stack. _zonesHandler, _player, _customersHandler,
    //   _camerasHandler: the scene's ones (looked up when not set).
    // _tutorialArrows: guidance arrows in their order of use; the first one is up at the start.
    // _meetCustomersText, _cashText, _giftBoxText: the explanatory texts.
    // _giftZoneWorkerUnlock: purchase zone of the gift counter's worker, revealed on demand.
    // _upgradesZone: revealed at stage 5. _cashMachineArrow: arrow over the cash desk.
    // _cashierZone: purchase zone of the cashier, revealed with the first customer.
    // _upgradesMoney: money that ends the guided part. _textSeconds: how long a hint stays up.
    // Real seconds from the money that ends the guided part: _upgradesCameraDelay until the
    //   upgrades camera cuts in, _upgradesCameraSeconds until it cuts back (stages 5 to 7), and
    //   _freePlayDelay until free play starts. _giftShowDelay and _giftShowZoom: the wait before
    //   the gift counter's camera show and its field of view. Delays are at least 0, the field
    //   of view above 0.
    std::vector<Ref<BuyZone>> _tutorialZonesToBuy;
    Ref<ConstructorTutorial> _constructorTutorial;
    Ref<TerminalPopup> _terminalPopup;
    Ref<Button> _terminalExitButton;
    Ref<Container> _playerInventory;
    Ref<ZonesHandler> _zonesHandler;
    Ref<Player> _player;
    std::vector<Ref<GameObject>> _tutorialArrows;
    Ref<GameObject> _meetCustomersText;
    Ref<GameObject> _cashText;
    Ref<GameObject> _giftBoxText;
    Ref<Zone> _giftZoneWorkerUnlock;
    Ref<CustomersHandler> _customersHandler;
    Ref<CamerasHandler> _camerasHandler;
    Ref<Zone> _upgradesZone;
    Ref<GameObject> _cashMachineArrow;
    Ref<Zone> _cashierZone;
    int _upgradesMoney = 50;
    float _textSeconds = 3.0f;
    float _upgradesCameraDelay = kDefaultUpgradesCameraDelay;
    float _upgradesCameraSeconds = kDefaultUpgradesCameraSeconds;
    float _freePlayDelay = kDefaultFreePlayDelay;
    float _giftShowDelay = kDefaultGiftShowDelay;
    float _giftShowZoom = kDefaultGiftShowZoom;

    // Run-time.
    bool _isCashStageDone = false;
    bool _isFreePlay = false;
    bool _isSpawningStarted = false;

    Event<int> StageCompleted;
    Event<> FreePlayStarted;

    static constexpr int kLastStage = 7;
    // What the timings fall back to when out of range.
    static constexpr float kDefaultGiftShowDelay = 0.0f;
    static constexpr float kDefaultGiftShowZoom = 40.0f;
    static constexpr float kDefaultUpgradesCameraDelay = 1.0f;
    static constexpr float kDefaultUpgradesCameraSeconds = 4.0f;
    static constexpr float kDefaultFreePlayDelay = 5.0f;

    void Fields(FieldSink& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    EventHandle AddStageCompletedListener(std::function<void(int)> action) { return StageCompleted.Add(std::move(action)); }
    void RemoveStageCompletedListener(EventHandle& handle) { StageCompleted.Remove(handle); }
    EventHandle AddFreePlayStartedListener(std::function<void()> action) { return FreePlayStarted.Add(std::move(action)); }
    void RemoveFreePlayStartedListener(EventHandle& handle) { FreePlayStarted.Remove(handle); }

    // Reveals at once what stages 1..stage revealed (the save calls it at start).
    void RestoreStage(int stage);
    void UnlockGiftZoneWorker() override;
    void ShowGiftZone(Transform* point) override;
    void NextArrow();

    // Highest stage announced so far (0 before the first).
    int Stage() const { return _stage; }
    // The guided customer has been met: from here on the shop runs as in free play.
    bool IsCustomersStepPassed() const { return _stage >= 3; }

private:
    void Announce(int stage);
    void StopListeningToTerminal();
    void StopListeningToInventoryAdded();
    void StopListeningToInventoryRemoved();
    void StopListeningToMoney();
    void ListenToCashDesk(CashMachineMarker& desk);
    void StartSpawning();
    void SetActive(const Ref<GameObject>& go, bool on);
    void ActivateZone(const Ref<Zone>& zone);

    void OnTerminalShown();
    void OnProductionStarted();
    void OnConstructorTutorialFinished();
    void OnFirstItemAdded();
    void OnFirstItemRemoved();
    void OnCustomerWaiting();
    void OnMoneyCollected();

    // The shared delayed action: waits real seconds, then runs it.
    void After(float seconds, std::function<void()> action);
    Routine Delayed(float seconds, std::function<void()> action);

    int _stage = 0;

    struct BuyZoneListener {
        Ref<BuyZone> zone;
        bool done = false;
    };
    std::vector<BuyZoneListener> _zonesToBuy;
    EventHandle _zoneBoughtHandle;
    Ref<ZonesHandler> _zonesHandlerListened;
    EventHandle _zoneRegisteredHandle;
    Ref<TerminalPopup> _terminal;
    EventHandle _terminalShownHandle, _productionHandle;
    Ref<ConstructorTutorial> _constructorTutorialListened;
    EventHandle _constructorFinishedHandle;
    Ref<Container> _inventory;
    EventHandle _addedHandle, _removedHandle;
    Ref<CashMachineMarker> _desk;
    EventHandle _customerWaitingHandle;
    Ref<Player> _playerListened;
    EventHandle _moneyCollectedHandle;
};

}  // namespace ts
