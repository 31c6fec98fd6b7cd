/*
 * Leads the player through the first play by events: Awake attaches listeners to the terminal, the
 * constructor, the inventory, the cash desk, the buy zones and the player's money, and the steps
 * they call move the arrows, show texts and report stages 1 to 7 through Announce. One-time steps
 * take their own listener off first. RestoreStage brings a saved game to the same point by
 * replaying the lasting results without the timed texts. It must run after Awake, because it uses
 * the references and handles stored there.
 */
#include "tutorial/TutorialHandler.h"

#include <algorithm>

#include "constructor/ConstructorTutorial.h"
#include "constructor/TerminalPopup.h"
#include "customers/CustomersHandler.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "progression/BuyZone.h"
#include "shopfloor/CashMachineMarker.h"
#include "ui/CamerasHandler.h"
#include "world/Container.h"
#include "world/Player.h"
#include "world/Zone.h"
#include "world/ZonesHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(TutorialHandler)

void TutorialHandler::Fields(FieldSink& f) {
    f("_tutorialZonesToBuy", _tutorialZonesToBuy);
    f("_constructorTutorial", _constructorTutorial);
    f("_terminalPopup", _terminalPopup);
    f("_terminalExitButton", _terminalExitButton);
    f("_playerInventory", _playerInventory);
    f("_zonesHandler", _zonesHandler);
    f("_player", _player);
    f("_tutorialArrows", _tutorialArrows);
    f("_meetCustomersText", _meetCustomersText);
    f("_cashText", _cashText);
    f("_giftBoxText", _giftBoxText);
    f("_giftZoneWorkerUnlock", _giftZoneWorkerUnlock);
    f("_customersHandler", _customersHandler);
    f("_camerasHandler", _camerasHandler);
    f("_upgradesZone", _upgradesZone);
    f("_cashMachineArrow", _cashMachineArrow);
    f("_cashierZone", _cashierZone);
    f("_upgradesMoney", _upgradesMoney);
    f("_textSeconds", _textSeconds);
    f("_upgradesCameraDelay", _upgradesCameraDelay);
    f("_upgradesCameraSeconds", _upgradesCameraSeconds);
    f("_freePlayDelay", _freePlayDelay);
    f("_giftShowDelay", _giftShowDelay);
    f("_giftShowZoom", _giftShowZoom);
}

void TutorialHandler::Awake() {
    Scene& s = scene();
    KeepTuning(_upgradesCameraDelay >= 0.0f, "_upgradesCameraDelay", _upgradesCameraDelay, kDefaultUpgradesCameraDelay, "at least 0");
    KeepTuning(_upgradesCameraSeconds >= 0.0f, "_upgradesCameraSeconds", _upgradesCameraSeconds, kDefaultUpgradesCameraSeconds,
               "at least 0");
    KeepTuning(_freePlayDelay >= 0.0f, "_freePlayDelay", _freePlayDelay, kDefaultFreePlayDelay, "at least 0");
    KeepTuning(_giftShowDelay >= 0.0f, "_giftShowDelay", _giftShowDelay, kDefaultGiftShowDelay, "at least 0");
    KeepTuning(_giftShowZoom > 0.0f, "_giftShowZoom", _giftShowZoom, kDefaultGiftShowZoom, "above 0");
    if (!_zonesHandler) _zonesHandler = s.FindObjectOfType<ZonesHandler>();
    if (!_player) _player = s.FindObjectOfType<Player>();
    if (!_customersHandler) _customersHandler = s.FindObjectOfType<CustomersHandler>();
    if (!_camerasHandler) _camerasHandler = s.FindObjectOfType<CamerasHandler>();
    // Has to follow the player lookup above, whose result it uses.
    if (!_playerInventory)
        if (Player* p = _player.Get()) _playerInventory = p->PlayerInventory;

    // Buy zones of the guided play: each moves the arrows on once.
    _zonesToBuy.clear();
    for (const Ref<BuyZone>& z : _tutorialZonesToBuy)
        if (z) _zonesToBuy.push_back({z, false});
    if (ZonesHandler* zones = _zonesHandler.Get()) {
        // The object listened to is kept apart from the field, so the listeners are later removed
        // from the same one even if the field has changed. The other sources below are stored the
        // same way.
        _zonesHandlerListened = zones;
        if (!_zonesToBuy.empty())
            _zoneBoughtHandle = zones->BuyZoneBought.Add([this](BuyZone* bought) {
                for (BuyZoneListener& l : _zonesToBuy)
                    if (!l.done && l.zone.Get() == bought) {
                        // A zone reported as bought a second time no longer moves the arrows.
                        l.done = true;
                        NextArrow();
                    }
            });
    }
    // 2., 3. The terminal: no way out of the first opening until a toy is in production.
    if (TerminalPopup* terminal = _terminalPopup.Get()) {
        _terminal = terminal;
        _terminalShownHandle = terminal->Shown.Add([this] { OnTerminalShown(); });
        _productionHandle = terminal->StartPressed.Add([this] { OnProductionStarted(); });
    }
    if (ConstructorTutorial* ct = _constructorTutorial.Get()) {
        _constructorTutorialListened = ct;
        _constructorFinishedHandle = ct->Finished.Add([this] { OnConstructorTutorialFinished(); });
    }
    // 5., 6.
    if (Container* inventory = _playerInventory.Get()) {
        _inventory = inventory;
        _addedHandle = inventory->ItemArrived.Add([this](IPortable*, Container*) { OnFirstItemAdded(); });
        _removedHandle = inventory->ItemRemoved.Add([this](IPortable*, Container*) { OnFirstItemRemoved(); });
    }
    // The first cash desk. One that registered before this component woke is taken at once:
    //    waiting for its registration would mean waiting for good.
    if (ZonesHandler* zones = _zonesHandler.Get()) {
        for (const Ref<Zone>& z : zones->Zones())
            if (Zone* zone = z.Get())
                if (auto* desk = zone->GetComponent<CashMachineMarker>()) {
                    ListenToCashDesk(*desk);
                    break;
                }
        // ListenToCashDesk sets _desk, so this wait is set up only when the search above found no
        // desk.
        if (!_desk)
            _zoneRegisteredHandle = zones->ZoneRegistered.Add([this](Zone* zone) {
                if (!zone) return;
                if (auto* desk = zone->GetComponent<CashMachineMarker>()) {
                    // Taken off at the first desk, so that a desk registered later does not
                    // replace it in _desk.
                    if (ZonesHandler* h = _zonesHandlerListened.Get()) h->ZoneRegistered.Remove(_zoneRegisteredHandle);
                    ListenToCashDesk(*desk);
                }
            });
    }
    if (Player* p = _player.Get()) {
        _playerListened = p;
        _moneyCollectedHandle = p->MoneyCollected.Add([this] { OnMoneyCollected(); });
    }
}

void TutorialHandler::Start() {
    if (!_customersHandler)
        WarnOnce("noCustomers", "found no CustomersHandler; no customer will come");
}

// The listeners capture this component, so the ones still attached must go before it does.
void TutorialHandler::OnDestroy() {
    if (ZonesHandler* zones = _zonesHandlerListened.Get()) {
        zones->BuyZoneBought.Remove(_zoneBoughtHandle);
        zones->ZoneRegistered.Remove(_zoneRegisteredHandle);
    }
    StopListeningToTerminal();
    if (ConstructorTutorial* ct = _constructorTutorialListened.Get()) ct->Finished.Remove(_constructorFinishedHandle);
    StopListeningToInventoryAdded();
    StopListeningToInventoryRemoved();
    if (CashMachineMarker* desk = _desk.Get()) desk->RemoveCustomerWaitingListener(_customerWaitingHandle);
    StopListeningToMoney();
}

// ---- interfaces ----

void TutorialHandler::NextArrow() {
    // Hands over from the first visible arrow to the one after it: with arrow 1 showing, 1 goes
    // off and 2 comes on. After the last arrow nothing comes on, and with none showing the call
    // does nothing, so a finished trail stays finished.
    for (size_t i = 0; i < _tutorialArrows.size(); ++i) {
        GameObject* arrow = _tutorialArrows[i].Get();
        if (!arrow || !arrow->activeInHierarchy()) continue;
        arrow->SetActive(false);
        if (i + 1 < _tutorialArrows.size())
            if (GameObject* next = _tutorialArrows[i + 1].Get()) next->SetActive(true);
        // Going on with the loop would find the arrow just switched on and run through the whole
        // trail at once.
        return;
    }
}

void TutorialHandler::UnlockGiftZoneWorker() { ActivateZone(_giftZoneWorkerUnlock); }

void TutorialHandler::ShowGiftZone(Transform* point) {
    if (CamerasHandler* cameras = _camerasHandler.Get()) cameras->StartShowObject(_giftShowDelay, point, _giftShowZoom);
    SetActive(_giftBoxText, true);
    After(_textSeconds, [this] { SetActive(_giftBoxText, false); });
}

// The stages add up: each block applies one stage and the next check decides whether to go on.
// Stage 4, for example, moves the arrows three times, starts the customers, opens the cashier zone
// and announces 1, 2, 3 and 4 before it returns. Stage 0 changes nothing and leaves the guided
// play to run from its beginning.
void TutorialHandler::RestoreStage(int stage) {
    if (stage < 1) return;
    CamerasHandler* cameras = _camerasHandler.Get();
    NextArrow();
    Announce(1);
    // Left attached, the constructor's end would move the arrows and announce stage 1 again.
    if (ConstructorTutorial* ct = _constructorTutorialListened.Get()) ct->Finished.Remove(_constructorFinishedHandle);
    StopListeningToTerminal();
    SetActive(_terminalExitButton ? Ref<GameObject>(&_terminalExitButton->gameObject()) : Ref<GameObject>(), true);
    if (stage < 2) return;
    StopListeningToInventoryAdded();
    Announce(2);
    NextArrow();
    if (stage < 3) return;
    // The guided customer was met: putting a toy down must not bring another one, and the
    //    first money collection must not start the spawner again.
    StopListeningToInventoryRemoved();
    NextArrow();
    if (cameras) cameras->HideShopEntrance();
    SetActive(_meetCustomersText, false);
    StartSpawning();
    _isSpawningStarted = true;
    FreePlayStarted.Raise();
    _isFreePlay = true;
    Announce(3);
    if (stage < 4) return;
    StopListeningToInventoryAdded();
    StopListeningToInventoryRemoved();
    if (cameras) cameras->HideCashMachine();
    SetActive(_cashText, false);
    // The cash desk listener is not removed here; this flag makes OnCustomerWaiting ignore its
    // call instead.
    _isCashStageDone = true;
    ActivateZone(_cashierZone);
    Announce(4);
    if (stage < 5) return;
    // A game restored at stage 3 or 4 keeps this listener, so the player can still earn the way to
    // the upgrades zone.
    StopListeningToMoney();
    if (cameras) cameras->HideUpgrades();
    ActivateZone(_upgradesZone);
    Announce(5);
    if (stage < 6) return;
    Announce(6);
    if (stage < 7) return;
    Announce(7);
    ActivateZone(_cashierZone);
}

// ---- the guided steps ----

void TutorialHandler::OnTerminalShown() {
    // Happens at every opening until production starts, since this listener stays on until then.
    // The button is checked first because taking the object of an empty reference would fail;
    // SetActive ignores the empty Ref passed instead.
    SetActive(_terminalExitButton ? Ref<GameObject>(&_terminalExitButton->gameObject()) : Ref<GameObject>(), false);
    if (TerminalPopup* terminal = _terminal.Get()) terminal->PrepareTutorial();
}

void TutorialHandler::OnProductionStarted() {
    StopListeningToTerminal();
    SetActive(_terminalExitButton ? Ref<GameObject>(&_terminalExitButton->gameObject()) : Ref<GameObject>(), true);
}

void TutorialHandler::OnConstructorTutorialFinished() {
    if (ConstructorTutorial* ct = _constructorTutorialListened.Get()) ct->Finished.Remove(_constructorFinishedHandle);
    NextArrow();
    Announce(1);
}

void TutorialHandler::OnFirstItemAdded() {
    StopListeningToInventoryAdded();
    Announce(2);
    NextArrow();
}

void TutorialHandler::OnFirstItemRemoved() {
    // Taken off first, as each further toy put down would otherwise bring another guided customer.
    StopListeningToInventoryRemoved();
    ActivateZone(_cashierZone);
    NextArrow();
    SetActive(_meetCustomersText, true);
    if (CustomersHandler* customers = _customersHandler.Get()) customers->SpawnCustomer(true, 1);
    if (CamerasHandler* cameras = _camerasHandler.Get()) cameras->ShowShopEntrance();
    // Stage 3 is reported only when the text has gone, so _stage does not reach 3 while the
    // entrance is still being shown.
    After(_textSeconds, [this] {
        if (CamerasHandler* cameras = _camerasHandler.Get()) cameras->HideShopEntrance();
        SetActive(_meetCustomersText, false);
        Announce(3);
    });
}

void TutorialHandler::ListenToCashDesk(CashMachineMarker& desk) {
    _desk = &desk;
    _customerWaitingHandle = desk.AddCustomerWaitingListener([this](CashMachineMarker* marker) {
        // Only the first waiting customer starts the cash step; later ones must not show the text
        // again.
        if (marker) marker->RemoveCustomerWaitingListener(_customerWaitingHandle);
        OnCustomerWaiting();
    });
}

void TutorialHandler::OnCustomerWaiting() {
    if (_isCashStageDone) return;
    SetActive(_cashMachineArrow, true);
    SetActive(_cashText, true);
    if (CamerasHandler* cameras = _camerasHandler.Get()) cameras->ShowCashMachine();
    After(_textSeconds, [this] {
        SetActive(_cashMachineArrow, false);
        SetActive(_cashText, false);
        if (CamerasHandler* cameras = _camerasHandler.Get()) cameras->HideCashMachine();
        Announce(4);
    });
}

void TutorialHandler::OnMoneyCollected() {
    // The regular flow of customers starts with the first money collected, whatever the amount.
    // Until then the guided customer is the only one this component has asked for.
    if (!_isSpawningStarted) {
        StartSpawning();
        _isSpawningStarted = true;
    }
    const Player* p = _playerListened.Get();
    // Reaching the sum exactly is enough. If _upgradesMoney were 100, a collection that brings the
    // player to 60 would stop here, and a later one that reaches 110 would go on and open the
    // zone.
    if (!p || p->GetMoney() < _upgradesMoney) return;
    ActivateZone(_upgradesZone);
    // Without this, each later collection above the sum would start the three timers below again.
    StopListeningToMoney();
    After(_upgradesCameraDelay, [this] {
        if (CamerasHandler* cameras = _camerasHandler.Get()) cameras->ShowUpgrades();
    });
    // All three timers count from this same moment, not one after another. With a camera delay of
    // 1 and camera seconds of 4, the upgrades view lasts 3 seconds.
    After(_upgradesCameraSeconds, [this] {
        if (CamerasHandler* cameras = _camerasHandler.Get()) cameras->HideUpgrades();
        // The last three stages finish together in live play, so _stage goes straight to 7.
        Announce(5);
        Announce(6);
        Announce(7);
    });
    // Free play does not wait for the camera; its own delay alone decides when it begins.
    After(_freePlayDelay, [this] {
        FreePlayStarted.Raise();
        _isFreePlay = true;
    });
}

// ---- helpers ----

void TutorialHandler::Announce(int stage) {
    // The stored stage never goes back: after 4, a late 3 leaves it at 4, though listeners are
    // still told of the 3.
    _stage = std::max(_stage, stage);
    StageCompleted.Raise(stage);
}

void TutorialHandler::StartSpawning() {
    // The spawner keeps one loop however often it is asked.
    if (CustomersHandler* customers = _customersHandler.Get()) customers->StartSpawning();
}

void TutorialHandler::StopListeningToTerminal() {
    if (TerminalPopup* terminal = _terminal.Get()) {
        terminal->Shown.Remove(_terminalShownHandle);
        terminal->StartPressed.Remove(_productionHandle);
    }
}

void TutorialHandler::StopListeningToInventoryAdded() {
    if (Container* inventory = _inventory.Get()) inventory->ItemArrived.Remove(_addedHandle);
}

void TutorialHandler::StopListeningToInventoryRemoved() {
    if (Container* inventory = _inventory.Get()) inventory->ItemRemoved.Remove(_removedHandle);
}

void TutorialHandler::StopListeningToMoney() {
    if (Player* p = _playerListened.Get()) p->MoneyCollected.Remove(_moneyCollectedHandle);
}

// An unset or vanished object is skipped, so a scene without some of the texts or arrows still
// goes through the steps.
void TutorialHandler::SetActive(const Ref<GameObject>& go, bool on) {
    if (GameObject* o = go.Get()) o->SetActive(on);
}

// Only ever switches a zone on, so steps that share one cannot undo each other: a restore to stage
// 7 asks for the cashier zone twice.
void TutorialHandler::ActivateZone(const Ref<Zone>& zone) {
    if (Zone* z = zone.Get()) z->gameObject().SetActive(true);
}

void TutorialHandler::After(float seconds, std::function<void()> action) { StartRoutine(Delayed(seconds, std::move(action))); }

// The action is taken by value so that the routine owns it through the wait; a reference would
// outlive the After call that passed it.
Routine TutorialHandler::Delayed(float seconds, std::function<void()> action) {
    co_await WaitForSecondsRealtime(seconds);
    if (action) action();
}

}  // namespace ts
