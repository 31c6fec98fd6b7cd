/*
 * Sells one upgrade level by level. _level is the next level to buy, not the last one bought, and
 * the cost and label shown derive from it. Both ways of paying, and a restored save, end in Apply,
 * which sets the value on the player or carrier, raises _level and refreshes cost, label and
 * buttons. Changes of money and newly registered zones refresh the buttons from outside.
 */
#include "progression/UpgradePanel.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "progression/UpgradeData.h"
#include "staff/Carrier.h"
#include "world/Container.h"
#include "world/DelayedCall.h"
#include "world/Player.h"
#include "world/ZonesHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(UpgradePanel)

void UpgradePanel::Fields(FieldSink& f) {
    f("_upgradeData", _upgradeData);
    f("_buyButton", _buyButton);
    f("_buyADSButton", _buyADSButton);
    f("_costText", _costText);
    f("_upgradesCount", _upgradesCount);
    f("_upgradesObject", _upgradesObject);
    f("_upgradeType", _upgradeType);
    f("_unavialibleColor", _unavialibleColor);
    f("_avialibleColor", _avialibleColor);
    f("_speedLabel", _speedLabel);
    f("_stackLabel", _stackLabel);
    f("_maxText", _maxText);
    f("_adsPause", _adsPause);
}

void UpgradePanel::Awake() {
    FindPlayer();
    _zonesHandler = scene().FindObjectOfType<ZonesHandler>();
    KeepTuning(_adsPause >= 0.0f, "_adsPause", _adsPause, kDefaultAdsPause, "at least 0");
    _adsClick.Listen(_buyADSButton.Get(), [this] { RequestRewardedAd(); });
    if (!_upgradeData)
        Log::WarnOnce("UpgradePanel.NoData:" + gameObject().Path(),
                      gameObject().Path() + ": UpgradePanel has no _upgradeData; it shows MAX and sells nothing");
}

void UpgradePanel::Start() {
    _label = KindLabel();
    // The cost comes first: _currentCost starts at 0, and an availability check made against that
    // would call the level affordable whatever the wallet held.
    UpdateCost();
    UpdateLevelText();
    UpdateAvailability();
    if (Player* p = FindPlayer()) _moneyHandle = p->MoneyChanged.Add([this](int) { UpdateAvailability(); });
    if (ZonesHandler* zones = _zonesHandler.Get())
        _zoneHandle = zones->ZoneRegistered.Add([this](Zone*) {
            UpdateAvailability();
            UpdateLevelText();
        });
    _buyClick.Listen(_buyButton.Get(), [this] { BuyWithMoney(); });
}

void UpgradePanel::OnDestroy() {
    if (Player* p = _player.Get()) p->MoneyChanged.Remove(_moneyHandle);
    if (ZonesHandler* zones = _zonesHandler.Get()) zones->ZoneRegistered.Remove(_zoneHandle);
    _buyClick.Stop();
    _adsClick.Stop();
}

Player* UpgradePanel::FindPlayer() {
    // A panel of a popup that has not been shown yet has not woken; the save may still restore it.
    if (!_player) _player = scene().FindObjectOfType<Player>();
    return _player.Get();
}

int UpgradePanel::LevelCount() const {
    const UpgradeData* data = _upgradeData.Get();
    return data ? data->LevelCount() : 0;
}

// With 3 levels, _level runs 1, 2, 3 while something is left to buy and reaches 4 at the maximum.
// Without data the count is 0, so _level 1 is already past it; callers rely on this check before
// they dereference _upgradeData.
bool UpgradePanel::IsAtMaximum() const { return LevelCount() < _level; }

const std::string& UpgradePanel::KindLabel() const {
    const bool speed = _upgradeType == UpgradeType::PlayerSpeed || _upgradeType == UpgradeType::CarrierSpeed;
    return speed ? _speedLabel : _stackLabel;
}

void UpgradePanel::UpdateCost() {
    if (IsAtMaximum()) {
        if (Text* t = _costText.Get()) t->SetText(_maxText);
        return;
    }
    _currentCost = _upgradeData->CostAt(_level);
    if (Text* t = _costText.Get()) t->SetText(std::to_string(_currentCost));
}

void UpgradePanel::UpdateLevelText() {
    // Apply can run before Start when a save restores the panel, so the label is filled here too.
    if (_label.empty()) _label = KindLabel();
    if (Text* t = _upgradesCount.Get()) t->SetText(_label + " - Lvl." + std::to_string(_level - 1));
}

void UpgradePanel::UpdateAvailability() {
    // The clock check covers a panel that was inactive when its reward came, since no timer is
    // started for it then.
    if (!_adsReady && scene().clock().unscaledTime >= _adsPauseEnd) _adsReady = true;
    const bool atMaximum = IsAtMaximum();
    Player* p = FindPlayer();
    const int money = p ? p->GetMoney() : 0;
    // After the last purchase _currentCost still holds that level's price, so money alone cannot
    // decide.
    const bool unaffordable = atMaximum || money < _currentCost;
    Image* image = nullptr;
    if (Button* buy = _buyButton.Get()) image = buy->gameObject().GetComponent<Image>();
    if (unaffordable) {
        if (image) image->SetColor(_unavialibleColor);
        _isAffordable = false;
        if (Button* ads = _buyADSButton.Get()) ads->gameObject().SetActive(_adsReady && !atMaximum);
    } else {
        if (image) image->SetColor(_avialibleColor);
        if (Button* ads = _buyADSButton.Get()) ads->gameObject().SetActive(false);
        _isAffordable = true;
    }
    // Raised on every refresh, changed or not; the popup then looks across its panels again.
    AvailabilityChanged.Raise();
}

void UpgradePanel::BuyWithMoney() {
    if (IsAtMaximum()) return;
    Player* p = FindPlayer();
    if (p && p->TrySpend(_currentCost)) Apply(false);
}

void UpgradePanel::RequestRewardedAd() {
    if (!RewardedAdRequested.HasListeners()) return;
    // The reward may arrive after the panel is destroyed, so the callback keeps a Ref and looks
    // the panel up again instead of capturing this.
    const Ref<UpgradePanel> self(this);
    const Callback onRewarded = [self] {
        UpgradePanel* panel = self.Get();
        // The reward may come after the last level was bought some other way: it grants nothing.
        if (!panel || panel->IsAtMaximum()) return;
        // The pause is set before Apply, whose refresh could otherwise show the advertisement
        // button again at once. With the clock at 100 and a pause of 5, the offer returns at 105.
        panel->_adsReady = false;
        panel->_adsPauseEnd = panel->scene().clock().unscaledTime + panel->_adsPause;
        if (panel->gameObject().activeInHierarchy())
            panel->StartRoutine(DelayedCall::Run(
                [self] {
                    if (UpgradePanel* p = self.Get()) {
                        p->_adsReady = true;
                        p->UpdateAvailability();
                    }
                },
                panel->_adsPause));
        panel->Apply(false);
    };
    RewardedAdRequested.Raise(-1, EnumName(_upgradeType), onRewarded);
}

void UpgradePanel::ApplyValue(float value) {
    // Values replace the old setting rather than add to it: levels worth 4 and then 6 leave 6, so
    // a restore that applies them in order ends on the last one bought.
    switch (_upgradeType) {
        case UpgradeType::PlayerSpeed:
            if (Player* p = FindPlayer()) p->SetSpeed(value);
            break;
        // The table is the designer's: a stack size beyond an int's range is held to it.
        case UpgradeType::PlayerStack:
            if (Player* p = FindPlayer()) p->SetStackCapacity(ClampedInt(value));
            break;
        case UpgradeType::CarrierStack:
            if (Carrier* c = _carrier.Get()) c->SetCapacity(ClampedInt(value));
            break;
        case UpgradeType::CarrierSpeed:
            if (Carrier* c = _carrier.Get()) c->SetSpeed(value);
            break;
    }
}

void UpgradePanel::MakeRoomAhead() {
    // Listeners once per panel: room adds up across panels, so a second call would grow the
    // lists again (a panel made for a carrier is asked again when its desk starts).
    if (!_listenerRoomMade) {
        _listenerRoomMade = true;
        // One slot for each listener that Awake and Start add later.
        if (Button* ads = _buyADSButton.Get()) ads->onClick.ReserveMore(1);
        if (Button* buy = _buyButton.Get()) buy->onClick.ReserveMore(1);
        if (Player* p = FindPlayer()) p->MoneyChanged.ReserveMore(1);
        if (!_zonesHandler) _zonesHandler = scene().FindObjectOfType<ZonesHandler>();
        if (ZonesHandler* zones = _zonesHandler.Get()) zones->ZoneRegistered.ReserveMore(1);
    }
    const UpgradeData* data = _upgradeData.Get();
    if (!data) return;
    Container* stack = nullptr;
    if (_upgradeType == UpgradeType::CarrierStack) {
        if (Carrier* c = _carrier.Get()) stack = c->Inventory();
    } else if (_upgradeType == UpgradeType::PlayerStack) {
        if (Player* p = FindPlayer()) stack = p->PlayerInventory.Get();
    }
    if (!stack) return;
    // Room is made for the largest finite value, not the last: {4, 9, 6} reserves 9. The search
    // starts from 0, so negative entries count for nothing.
    float most = 0.0f;
    for (float value : data->_valueOnLevel)
        if (std::isfinite(value)) most = std::max(most, value);
    // Far past any real stack; keeps the conversion in range.
    stack->ReserveRoom(static_cast<int>(std::min(most, 1.0e6f)));
}

void UpgradePanel::Apply(bool isLoading) {
    if (IsAtMaximum()) return;
    ApplyValue(_upgradeData->ValueAt(_level));
    // Raised before _level moves so that it names the level bought; Upgraded comes after and
    // carries the new one. Buying level 2 sends 2 here and 3 there.
    if (!isLoading) UpgradeBought.Raise(_upgradeType, _level, _upgradeData->CostAt(_level));
    _level += 1;
    UpdateCost();
    UpdateLevelText();
    if (!isLoading) Upgraded.Raise(*this, _level);
    UpdateAvailability();
}

}  // namespace ts
