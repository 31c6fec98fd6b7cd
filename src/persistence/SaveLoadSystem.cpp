#include "persistence/SaveLoadSystem.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>

#include "constructor/TerminalPopup.h"
#include "constructor/ToyPart.h"
#include "constructor/ToyPartButton.h"
#include "constructor/ToyTemplate.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/ui/Text.h"
#include "progression/BuyZone.h"
#include "progression/UpgradePanel.h"
#include "progression/UpgradesPopup.h"
#include "shopfloor/CashMachineMarker.h"
#include "shopfloor/ContainerZone.h"
#include "shopfloor/ConveyorZone.h"
#include "shopfloor/ShelfMarker.h"
#include "tutorial/TutorialHandler.h"
#include "world/Container.h"
#include "world/Money.h"
#include "world/Player.h"
#include "world/PoolStorage.h"
#include "world/Toy.h"
#include "world/ZonesHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(SaveLoadSystem)

namespace {

// Adds the wall time of its scope to a total.
class WorkTimer {
public:
    explicit WorkTimer(double& total) : total_(total), start_(std::chrono::steady_clock::now()) {}
    ~WorkTimer() { total_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count(); }
    WorkTimer(const WorkTimer&) = delete;
    WorkTimer& operator=(const WorkTimer&) = delete;

private:
    double& total_;
    std::chrono::steady_clock::time_point start_;
};

NumberedKey ShelfKey(int id) { return NumberedKey({}, id); }
NumberedKey PaidKey(int index) { return NumberedKey(PreferenceKeys::BuyZonePaidPrefix, index); }
NumberedKey DeskValueKey(int id) { return NumberedKey(PreferenceKeys::CashMachineValuePrefix, id); }

// What the money on a zone is worth.
int TrayValue(const ContainerZone& zone) {
    long long total = 0;
    if (const Container* tray = zone.ZoneContainer())
        tray->ForEachItem([&total](IPortable* item) {
            if (const auto* money = dynamic_cast<const Money*>(item)) total += money->GetCost();
        });
    return static_cast<int>(std::min<long long>(total, INT_MAX));
}

NumberedKey DeskKey(int id) { return NumberedKey(PreferenceKeys::CashMachinePrefix, id); }

int ShelfIdOf(const ContainerZone& zone) {
    const ShelfMarker* marker = zone.GetComponent<ShelfMarker>();
    return marker ? marker->ShelfId() : 0;
}

}  // namespace

void SaveLoadSystem::Fields(FieldSink& f) {
    f("_maxMoney", _maxMoney);
    f("_damagedSaveNotice", _damagedSaveNotice);
    f("_damagedSaveText", _damagedSaveText);
    f("_noticeSeconds", _noticeSeconds);
}

void SaveLoadSystem::Awake() {
    Scene& s = scene();
    _zonesHandler = s.FindObjectOfType<ZonesHandler>();
    _player = s.FindObjectOfType<Player>();
    _tutorial = s.FindObjectOfType<TutorialHandler>();
    _toyTemplate = s.FindObjectOfType<ToyTemplate>(true);
    _upgradesPopup = s.FindObjectOfType<UpgradesPopup>(true);
    _partButtons.clear();
    for (ToyPartButton* b : s.FindObjectsOfType<ToyPartButton>(true)) _partButtons.emplace_back(b);
    if (GameObject* notice = _damagedSaveNotice.Get(); notice && !_noticeShown) notice->SetActive(false);
}

void SaveLoadSystem::Start() {
    const WorkTimer timer(_restoreWork);
    _started = true;
    _restoreStart = scene().clock().unscaledTime;
    // Money is the first thing any play stores; without it nothing was ever produced either.
    _hadProgress = scene().preferences().HasKey(PreferenceKeys::PlayerMoney);
    WakeConstructorScreen();
    InstallListeners();
    RestoreMoney();
    // Then what was paid into the zones still for sale.
    RestoreBoughtZones();
    RestorePaidIntoZones();
    RestoreTutorial();
    RestoreUnlockedParts();
    StartRoutine(ConveyorChain());
    StartRoutine(UpgradeRestore());
    RestoreCashDesks();
}

void SaveLoadSystem::OnDestroy() { RemoveListeners(); }

// The constructor screen starts switched off, and its part buttons only learn their parts when
// they first wake. The design of each colour is rebuilt from those buttons before the player
// ever opens the screen, so the screen is woken once here (and put back as it was).
void SaveLoadSystem::WakeConstructorScreen() {
    TerminalPopup* terminal = scene().FindObjectOfType<TerminalPopup>(true);
    if (!terminal || terminal->gameObject().activeSelf()) return;
    terminal->gameObject().SetActive(true);
    terminal->gameObject().SetActive(false);
}

// ---- listeners ----

void SaveLoadSystem::InstallListeners() {
    if (ZonesHandler* zones = _zonesHandler.Get()) {
        _registeredHandle = zones->ZoneRegistered.Add([this](Zone* zone) { OnZoneRegistered(zone); });
        // Every purchase is kept, also one that only shows objects or opens an area and so
        // registers no zone of its own.
        _boughtHandle = zones->BuyZoneBought.Add([this](BuyZone* bought) {
            SaveBoughtZones(true);
            // Nothing is left to pay into a bought zone.
            if (ZonesHandler* h = _zonesHandler.Get(); h && bought)
                if (const int index = h->IndexOfBuyZone(*bought); index >= 0) scene().preferences().DeleteKey(PaidKey(index));
        });
        for (const Ref<BuyZone>& z : zones->_allBuyZone)
            if (BuyZone* zone = z.Get())
                _buyZones.push_back({zone, zone->CostLeftChanged.Add([this](BuyZone& changed, int) { SavePaidIntoZone(changed); })});
        // The zones registered before the save woke get their shelf and desk listeners now.
        for (const Ref<Zone>& z : zones->Zones())
            if (Zone* zone = z.Get()) {
                auto* container = dynamic_cast<ContainerZone*>(zone);
                if (container && zone->GetComponent<CashMachineMarker>()) ListenToDesk(*container);
            }
        OnZoneRegistered(nullptr);
    }
    // Money is kept whenever it changes: income, pick-ups, payments into zones, upgrades and
    // parts bought, so a restart gives back exactly what the player had.
    if (Player* player = _player.Get()) _moneyHandle = player->MoneyChanged.Add([this](int) { SaveMoney(); });
    if (TutorialHandler* tutorial = _tutorial.Get())
        _stageHandle = tutorial->AddStageCompletedListener([this](int stage) {
            // The highest stage reached is kept: a step the player did out of order (the
            // constructor's one after the first sale) must not take the stored stage back.
            Preferences& prefs = scene().preferences();
            int stored = 0;
            if (!ReadInt(PreferenceKeys::TutorialStages, stored) || stage > stored)
                prefs.SetInt(PreferenceKeys::TutorialStages, stage);
        });
    size_t listLength = 0;
    for (const Ref<ToyPartButton>& b : _partButtons)
        if (ToyPartButton* button = b.Get()) {
            _buttons.push_back({button, button->Bought.Add([this](ToyPartButton& bought) { SaveUnlockedPart(bought); })});
            listLength += std::to_string(button->SaveId()).size() + 1;
        }
    // Every part once, with what an older save may hold besides.
    _unlockedPartsText.reserve(listLength + scene().preferences().GetString(PreferenceKeys::UnlockedParts).size());
    if (UpgradesPopup* popup = _upgradesPopup.Get()) {
        _panelAddedHandle = popup->PanelAdded.Add([this](UpgradePanel& panel) { ListenToPanel(panel); });
        // The popup may have announced its own panels before the save started.
        for (const Ref<UpgradePanel>& p : popup->UpgradePanels)
            if (UpgradePanel* panel = p.Get()) ListenToPanel(*panel);
    }
}

void SaveLoadSystem::ListenToPanel(UpgradePanel& panel) {
    for (const PanelListener& l : _panels)
        if (l.panel.Get() == &panel) return;
    _panels.push_back({&panel, panel.Upgraded.Add([this](UpgradePanel& upgraded, int level) {
                           scene().preferences().SetInt(UpgradeKey(upgraded), level);
                       })});
}

std::string SaveLoadSystem::UpgradeKey(const UpgradePanel& panel) {
    const Text* owner = panel._upgradesObject.Get();
    return (owner ? owner->text : std::string()) + panel.KindLabel();
}

void SaveLoadSystem::RemoveListeners() {
    if (ZonesHandler* zones = _zonesHandler.Get()) {
        zones->ZoneRegistered.Remove(_registeredHandle);
        zones->BuyZoneBought.Remove(_boughtHandle);
    }
    if (Player* player = _player.Get()) player->MoneyChanged.Remove(_moneyHandle);
    if (TutorialHandler* tutorial = _tutorial.Get()) tutorial->RemoveStageCompletedListener(_stageHandle);
    if (UpgradesPopup* popup = _upgradesPopup.Get()) popup->PanelAdded.Remove(_panelAddedHandle);
    for (PanelListener& l : _panels)
        if (UpgradePanel* panel = l.panel.Get()) panel->Upgraded.Remove(l.handle);
    for (BuyZoneListener& l : _buyZones)
        if (BuyZone* zone = l.zone.Get()) zone->CostLeftChanged.Remove(l.handle);
    _panels.clear();
    _buyZones.clear();
    for (ButtonListener& l : _buttons)
        if (ToyPartButton* button = l.button.Get()) button->Bought.Remove(l.handle);
    for (ShelfListener& l : _shelves)
        if (ContainerZone* zone = l.zone.Get()) zone->RemoveItemsChangedListener(l.handle);
    for (DeskListener& l : _desks)
        if (ContainerZone* zone = l.zone.Get()) {
            zone->RemovePaymentCompletedListener(l.payment);
            zone->RemovePlayerLeftListener(l.left);
            zone->RemovePlayerLeftListener(l.money);
        }
    _buttons.clear();
    _shelves.clear();
    _desks.clear();
}

// `zone` is null for the pass over zones that registered before the save started.
void SaveLoadSystem::OnZoneRegistered(Zone* zone) {
    if (zone && !_restoringZones) {
        SaveMoney();
        SaveBoughtZones(true);
    }
    // One listener per shelf: zones that are gone drop out, new shelves get theirs. Whether a
    // zone is a customer shelf is set in its data, so a registration brings at most one new
    // shelf: itself. The first call, before any, looks at every zone registered so far.
    ZonesHandler* zones = _zonesHandler.Get();
    if (!zones) return;
    std::erase_if(_shelves, [](const ShelfListener& l) { return !l.zone; });
    auto listen = [this](ContainerZone* shelf) {
        const ShelfMarker* marker = shelf->IsAbleToCustomers() ? shelf->GetComponent<ShelfMarker>() : nullptr;
        if (!marker) return;
        // Every listened shelf is alive after the sweep above, so ids compare without resolving.
        const bool listened = std::any_of(_shelves.begin(), _shelves.end(),
                                          [&](const ShelfListener& l) { return l.zone.Id() == shelf->Id(); });
        if (listened) return;
        _shelves.push_back({shelf, shelf->AddItemsChangedListener([this](ContainerZone* z, int n) { SaveShelf(z, n); })});
        // Like a desk's, a shelf's key is made room for when it is first listened to, so that its
        // first count stored mid-play does not allocate.
        if (const int id = marker->ShelfId(); id > 0) scene().preferences().ReserveKey(ShelfKey(id));
    };
    if (!zone) {
        for (ContainerZone* shelf : zones->GetContainerZones(PortableType::Any, true)) listen(shelf);
    } else if (auto* shelf = dynamic_cast<ContainerZone*>(zone)) {
        listen(shelf);
    }
    if (!zone || !zone->GetComponent<CashMachineMarker>()) return;
    if (auto* desk = dynamic_cast<ContainerZone*>(zone)) ListenToDesk(*desk);
}

void SaveLoadSystem::ListenToDesk(ContainerZone& desk) {
    for (const DeskListener& l : _desks)
        if (l.zone.Get() == &desk) return;
    DeskListener& d = _desks.emplace_back();
    d.zone = &desk;
    d.payment = desk.AddPaymentCompletedListener([this](ContainerZone* z, int n) { SaveCashDesk(z, n); });
    d.left = desk.AddPlayerLeftListener([this](ContainerZone* z, int n) { SaveCashDesk(z, n); });
    d.money = desk.AddPlayerLeftListener([this](ContainerZone*, int) { SaveMoney(); });
    // A desk's first payment may come long after it opened: its keys are made room for now, so
    // that storing them then does not allocate. They read as missing until that payment.
    const CashMachineMarker* marker = desk.GetComponent<CashMachineMarker>();
    const int id = marker ? marker->CashDeskId() : 0;
    if (id > 0) {
        Preferences& prefs = scene().preferences();
        prefs.ReserveKey(DeskKey(id));
        prefs.ReserveKey(DeskValueKey(id));
    }
}

// ---- saving ----

void SaveLoadSystem::SaveMoney() {
    if (Player* player = _player.Get()) scene().preferences().SetInt(PreferenceKeys::PlayerMoney, player->GetMoney());
}

void SaveLoadSystem::SaveUnlockedPart(ToyPartButton& button) {
    SaveMoney();
    Preferences& prefs = scene().preferences();
    // Put together in kept text that has room for every part's id already (made when the
    // buttons were listened to): a part bought mid-play does not allocate.
    std::string& list = _unlockedPartsText;
    prefs.GetStringInto(PreferenceKeys::UnlockedParts, list);
    list.append(IntText(button.SaveId()).view());
    list += '-';
    prefs.SetString(PreferenceKeys::UnlockedParts, list);
}

void SaveLoadSystem::SaveBoughtZones(bool flush) {
    ZonesHandler* zones = _zonesHandler.Get();
    // While the stored zones are bought again the list is only part of what the file holds.
    if (!zones || _restoringZones) return;
    Preferences& prefs = scene().preferences();
    prefs.SetString(PreferenceKeys::BoughtZones, FormatList(zones->BoughtZoneIndices()));
    if (flush) prefs.Save();
}

void SaveLoadSystem::SavePaidIntoZone(BuyZone& zone) {
    ZonesHandler* zones = _zonesHandler.Get();
    const int index = zones ? zones->IndexOfBuyZone(zone) : -1;
    if (index < 0 || zone.IsBought()) return;
    scene().preferences().SetInt(PaidKey(index), zone.PaidAmount());
}

void SaveLoadSystem::SaveShelf(ContainerZone* zone, int count) {
    if (!zone) return;
    const int id = ShelfIdOf(*zone);
    if (id > 0) scene().preferences().SetInt(ShelfKey(id), count);
}

void SaveLoadSystem::SaveCashDesk(ContainerZone* zone, int count) {
    const CashMachineMarker* marker = zone ? zone->GetComponent<CashMachineMarker>() : nullptr;
    if (!marker || marker->CashDeskId() <= 0) return;
    Preferences& prefs = scene().preferences();
    prefs.SetInt(DeskKey(marker->CashDeskId()), count);
    prefs.SetInt(DeskValueKey(marker->CashDeskId()), TrayValue(*zone));
}

// ---- restoring ----

bool SaveLoadSystem::ReadInt(std::string_view key, int& out) {
    const Preferences& prefs = scene().preferences();
    if (!prefs.HasKey(key)) return false;
    // Two different defaults tell a stored int from a key that holds text.
    const int a = prefs.GetInt(key, 0);
    const int b = prefs.GetInt(key, 1);
    if (a != b) {
        WarnOnce("notInt:" + std::string(key),
                      "saved \"" + std::string(key) + "\" is not a number; ignored");
        return false;
    }
    out = a;
    return true;
}

void SaveLoadSystem::RestoreMoney() {
    Player* player = _player.Get();
    int money = 0;
    if (!player || !ReadInt(PreferenceKeys::PlayerMoney, money)) return;
    if (money < 0) {
        WarnOnce("negativeMoney", "saved money " + std::to_string(money) +
                                                          " is negative; the game starts with its own money");
        return;
    }
    if (money > _maxMoney) {
        WarnOnce("absurdMoney", "saved money " + std::to_string(money) +
                                                        " is beyond " + std::to_string(_maxMoney) + "; clamped to it");
        money = _maxMoney;
    }
    player->SetMoney(money);
}

void SaveLoadSystem::RestoreBoughtZones() {
    ZonesHandler* zones = _zonesHandler.Get();
    Preferences& prefs = scene().preferences();
    if (!zones || !prefs.HasKey(PreferenceKeys::BoughtZones)) return;
    const std::string text = prefs.GetString(PreferenceKeys::BoughtZones);
    std::vector<int> indices = ParseList(text);
    // A zone is bought once; a repeated index is damage, not a second purchase.
    std::vector<int> unique;
    for (int index : indices) {
        if (std::find(unique.begin(), unique.end(), index) != unique.end()) {
            WarnOnce("repeatedZone", "buy zone " + std::to_string(index) +
                                                             " is saved twice in \"" + text + "\"; bought once");
            continue;
        }
        unique.push_back(index);
    }
    BuyThenStore(*zones, unique);
}

void SaveLoadSystem::BuyThenStore(ZonesHandler& zones, const std::vector<int>& indices) {
    // Written once the list is whole again: a flush of the first zones alone, followed by a
    // kill, would leave the file with fewer zones than the player bought.
    _restoringZones = true;
    zones.RestoreBoughtZones(indices);
    _restoringZones = false;
    SaveMoney();
    SaveBoughtZones(true);
}

void SaveLoadSystem::BuyAsRestored(ZonesHandler& zones, const std::vector<int>& indices) {
    // Before the save has started nothing of it listens to purchases, and the list it is about
    // to read back must not be written over first; during its own restore it writes at the end.
    if (!_started || _restoringZones || &zones != _zonesHandler.Get()) {
        zones.RestoreBoughtZones(indices);
        return;
    }
    BuyThenStore(zones, indices);
}

void SaveLoadSystem::RestorePaidIntoZones() {
    ZonesHandler* zones = _zonesHandler.Get();
    if (!zones) return;
    for (size_t i = 0; i < zones->_allBuyZone.size(); ++i) {
        BuyZone* zone = zones->_allBuyZone[i].Get();
        int paid = 0;
        // Saves from before this key have none: nothing paid.
        if (!zone || zone->IsBought() || !ReadInt(PaidKey(static_cast<int>(i)), paid)) continue;
        const int price = zone->isStarted() ? zone->InitialCost() : zone->_cost;
        if (paid < 0 || paid > price) {
            const int clamped = std::clamp(paid, 0, price);
            WarnOnce("paid:" + std::to_string(i),
                          "saved payment " + std::to_string(paid) + " into buy zone " + std::to_string(i) +
                              " is outside its price " + std::to_string(price) + "; taken as " + std::to_string(clamped));
            paid = clamped;
        }
        if (paid > 0) zone->RestoreCostLeft(price - paid);
    }
}

void SaveLoadSystem::RestoreTutorial() {
    TutorialHandler* tutorial = _tutorial.Get();
    int stage = 0;
    if (!tutorial || !ReadInt(PreferenceKeys::TutorialStages, stage)) return;
    if (stage < 0 || stage > TutorialHandler::kLastStage) {
        const int clamped = std::clamp(stage, 0, TutorialHandler::kLastStage);
        WarnOnce("stage", "saved tutorial stage " + std::to_string(stage) +
                                                  " is outside 0.." + std::to_string(TutorialHandler::kLastStage) +
                                                  "; taken as " + std::to_string(clamped));
        stage = clamped;
    }
    tutorial->RestoreStage(stage);
}

void SaveLoadSystem::RestoreUnlockedParts() {
    Preferences& prefs = scene().preferences();
    if (!prefs.HasKey(PreferenceKeys::UnlockedParts)) return;
    for (int id : ParseList(prefs.GetString(PreferenceKeys::UnlockedParts))) {
        auto it = std::find_if(_partButtons.begin(), _partButtons.end(), [id](const Ref<ToyPartButton>& b) {
            return b && b->SaveId() == id;
        });
        if (it == _partButtons.end()) {
            WarnOnce("unknownPart:" + std::to_string(id),
                          "saved toy part " + std::to_string(id) + " matches no part button; ignored");
            continue;
        }
        (*it)->Unlock(true);
    }
}

void SaveLoadSystem::RestoreCashDesks() {
    ZonesHandler* zones = _zonesHandler.Get();
    if (!zones) return;
    for (ContainerZone* zone : zones->GetContainerZones(PortableType::Money, true)) {
        const CashMachineMarker* marker = zone->GetComponent<CashMachineMarker>();
        int count = 0;
        // A desk keeps a key only once it was paid at or emptied, and customers may well have
        // paid at a later desk only: a desk with nothing stored leaves the others' money alone.
        if (!marker || !ReadInt(DeskKey(marker->CashDeskId()), count)) continue;
        const int capacity = zone->GetCapacity();
        if (count < 0 || count > capacity) {
            const int clamped = std::clamp(count, 0, capacity);
            WarnOnce("deskCount:" + std::to_string(marker->CashDeskId()),
                          "saved cash desk " + std::to_string(marker->CashDeskId()) + " holds " +
                              std::to_string(count) + " money stacks, its tray " + std::to_string(capacity) +
                              "; taken as " + std::to_string(clamped));
            count = clamped;
        }
        PoolStorage* pool = PoolStorage::Instance.Get();
        Money* absorbing = nullptr;  // a stack that can still take on worth
        for (int i = 0; i < count && pool; ++i)
            if (Money* money = pool->GetMoney()) {
                zone->AddInstant(money);
                if (money->GetCost() <= Money::kMaxAbsorbingCost) absorbing = money;
            }
        // What the payments merged into the stacks goes back onto one of them.
        int value = 0;
        if (count > 0 && ReadInt(DeskValueKey(marker->CashDeskId()), value)) {
            const int worth = TrayValue(*zone);
            if (value > worth && absorbing)
                absorbing->AddCost(value - worth);
            else if (value != worth)
                WarnOnce("deskValue:" + std::to_string(marker->CashDeskId()),
                              "saved cash desk " + std::to_string(marker->CashDeskId()) + " was worth " +
                                  std::to_string(value) + ", its " + std::to_string(count) + " restored stacks " +
                                  std::to_string(worth) + "; they keep their own worth");
        }
    }
}

Routine SaveLoadSystem::ConveyorChain() {
    for (PortableType kind : kChainKinds) {
        co_await WaitForSecondsRealtime(kChainWait);
        if (ToyTemplate* t = _toyTemplate.Get()) {
            const WorkTimer timer(_restoreWork);
            t->_currentType = kind;
            t->ResetForConveyor();
        }
        co_await WaitForSecondsRealtime(kChainWait);
        ConveyorRestored.Raise(kind);
        const WorkTimer timer(_restoreWork);
        ZonesHandler* zones = _zonesHandler.Get();
        ToyTemplate* t = _toyTemplate.Get();
        if (zones && t && zones->HasConveyor(kind)) {
            // A first start restarts no conveyor: the first toy is the player's to start, and
            // the free head on display would otherwise go into production unasked.
            if (_hadProgress)
                for (ConveyorZone* conveyor : zones->GetConveyors(kind)) conveyor->StartProduction(t->BuildToy());
            // The shelf copies come from one more template toy, built only when a shelf of
            // this colour has toys stored.
            if (HasStoredShelf(kind)) {
                Toy* shelfTemplate = t->BuildToy();
                RestoreShelves(kind, shelfTemplate);
                if (shelfTemplate) scene().Destroy(shelfTemplate->gameObject());
            }
        }
    }
    _restoreDone = true;
    _restoreEnd = scene().clock().unscaledTime;
}

Routine SaveLoadSystem::UpgradeRestore() {
    co_await WaitForSecondsRealtime(kUpgradeRestoreDelay);
    const WorkTimer timer(_restoreWork);
    if (UpgradesPopup* popup = _upgradesPopup.Get()) {
        // Applying a level may add nothing to the list, but copy it anyway: a panel's value can
        // reach a carrier that asks for more panels.
        const std::vector<Ref<UpgradePanel>> panels = popup->UpgradePanels;
        for (const Ref<UpgradePanel>& p : panels) {
            UpgradePanel* panel = p.Get();
            int level = 0;
            if (!panel) continue;
            const std::string key = UpgradeKey(*panel);
            if (!ReadInt(key, level)) continue;
            // Level 1 is the start; the highest is one past the last bought level.
            const int highest = panel->LevelCount() + 1;
            if (level < 1 || level > highest) {
                const int clamped = std::clamp(level, 1, highest);
                WarnOnce("upgrade:" + key, "saved level " + std::to_string(level) +
                                                                   " of \"" + key + "\" is outside 1.." +
                                                                   std::to_string(highest) + "; taken as " +
                                                                   std::to_string(clamped));
                level = clamped;
            }
            for (int i = panel->_level; i < level; ++i) panel->Apply(true);
        }
    }
    _upgradesRestored = true;
}

bool SaveLoadSystem::HasStoredShelf(PortableType kind) {
    ZonesHandler* zones = _zonesHandler.Get();
    if (!zones) return false;
    const Preferences& prefs = scene().preferences();
    for (ContainerZone* shelf : zones->GetContainerZones(kind, true))
        if (const int id = ShelfIdOf(*shelf); id > 0 && prefs.HasKey(ShelfKey(id))) return true;
    return false;
}

void SaveLoadSystem::RestoreShelves(PortableType kind, Toy* templateToy) {
    ZonesHandler* zones = _zonesHandler.Get();
    if (!zones || !templateToy) return;
    const std::vector<ContainerZone*> shelves = zones->GetContainerZones(kind, true);
    Scene& s = scene();
    std::vector<ToyPart*> parts;
    for (ContainerZone* shelf : shelves) {
        const int id = ShelfIdOf(*shelf);
        int count = 0;
        if (id <= 0 || !ReadInt(ShelfKey(id), count)) continue;
        const int capacity = shelf->GetCapacity();
        if (count < 0 || count > capacity) {
            const int clamped = std::clamp(count, 0, capacity);
            WarnOnce("shelfCount:" + std::to_string(id),
                          "saved shelf " + std::to_string(id) + " holds " + std::to_string(count) +
                              " toys, its room " + std::to_string(capacity) + "; taken as " + std::to_string(clamped));
            count = clamped;
        }
        for (int i = 0; i < count; ++i) {
            GameObject& copy =
                s.Instantiate(templateToy->gameObject(), transform().position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            copy.SetActive(true);
            Toy* toy = copy.GetComponent<Toy>();
            if (!toy) continue;
            parts.clear();
            copy.GetComponentsInChildren<ToyPart>(parts);
            GameObject* holders[3] = {nullptr, nullptr, nullptr};
            for (ToyPart* part : parts) {
                const int type = static_cast<int>(part->_partType);
                Transform* parent = part->transform().parent();
                if (type >= 0 && type < 3 && parent) holders[type] = &parent->gameObject();
            }
            toy->Init(templateToy->GetPortableType(), templateToy->GetPrice(), holders[0], holders[1], holders[2]);
            toy->AssembleParts(0.0f);
            shelf->AddInstant(toy);
        }
    }
}

// ---- the damaged store ----

void SaveLoadSystem::ReportDamagedStore(const std::string& message) {
    if (message.empty() || _noticeShown) return;
    _noticeShown = true;
    // The notice's own words come first; the reason follows.
    if (Text* text = _damagedSaveText.Get()) text->SetText(text->text + "\n" + message);
    GameObject* notice = _damagedSaveNotice.Get();
    if (!notice) return;
    notice->SetActive(true);
    StartRoutine(HideNotice(_noticeSeconds));
}

Routine SaveLoadSystem::HideNotice(float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    if (GameObject* notice = _damagedSaveNotice.Get()) notice->SetActive(false);
}

// ---- list format ----

std::vector<int> SaveLoadSystem::ParseList(std::string_view text) {
    std::vector<int> out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('-', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        int value = 0;
        const auto [ptr, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        if (!piece.empty() && ec == std::errc() && ptr == piece.data() + piece.size()) out.push_back(value);
        if (end == text.size()) break;
        start = end + 1;
    }
    return out;
}

std::string SaveLoadSystem::FormatList(const std::vector<int>& values) {
    std::string out;
    for (int v : values) {
        out += std::to_string(v);
        out += '-';
    }
    return out;
}

}  // namespace ts
