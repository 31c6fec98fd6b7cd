#pragma once
// One upgrade in the upgrades popup: walks up its level table, each level bought with money or,
// when money is short, for a rewarded advertisement. Player panels set the character's speed or
// stack size; carrier panels belong to one carrier.
#include <functional>
#include <string>

#include "platform/Color.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/InlineFunction.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"
#include "world/GameTypes.h"

namespace ts {

class Carrier;
class Player;
class Text;
class UpgradeData;
class ZonesHandler;

class UpgradePanel : public Component {
    TS_COMPONENT(UpgradePanel)
public:
    Ref<UpgradeData> _upgradeData;
    Ref<Button> _buyButton;
    Ref<Button> _buyADSButton;
    Ref<Text> _costText;
    Ref<Text> _upgradesCount;
    Ref<Text> _upgradesObject;
    UpgradeType _upgradeType = UpgradeType::PlayerSpeed;
    Color _unavialibleColor{0.55f, 0.55f, 0.55f, 1.0f};
    Color _avialibleColor = Color::Green();
    std::string _speedLabel = "Speed";
    std::string _stackLabel = "Stack";
    std::string _maxText = "MAX";
    static constexpr float kDefaultAdsPause = 5.0f;
    float _adsPause = kDefaultAdsPause;
    // Fields:
    //   _upgradeData        the level table
    //   _buyButton          buys the next level with money
    //   _buyADSButton       buys it for a rewarded advertisement (shown while money is short)
    //   _costText           cost of the next level, or _maxText
    //   _upgradesCount      the upgrade's name and the number of levels bought
    //   _upgradesObject     whose upgrade it is ("Player", or the carrier and its number)
    //   _upgradeType        what the value sets
    //   _unavialibleColor   buy button while the next level cannot be bought
    //   _avialibleColor     buy button while it can
    //   _speedLabel, _stackLabel  names shown before the level (speed and stack kinds)
    //   _maxText            shown instead of a cost once every level is bought
    //   _adsPause           real seconds after an advertisement purchase before the next one
    //                       is offered (at least 0)

    // Run-time.
    bool _isAffordable = false;
    bool _isPopupOpen = false;
    bool _adsReady = true;
    bool _listenerRoomMade = false;
    int _level = 1;
    int _currentCost = 0;
    Ref<Carrier> _carrier;
    std::string _label;

    Event<UpgradePanel&, int> Upgraded;
    // (kind, level bought, its cost), just before the level rises.
    Event<UpgradeType, int, int> UpgradeBought;
    // (area, placement, onRewarded)
    Event<int, const std::string&, const Callback&> RewardedAdRequested;
    Event<> AvailabilityChanged;

    void Fields(FieldSink& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // Applies the value of _level and moves on one level. The save passes isLoading to restore
    // bought levels: no events then. Does nothing once every level is bought.
    void Apply(bool isLoading);
    // Called where the panel is made or loaded, before its popup first opens: makes room for
    // what its first opening and its purchases add (a listener on each of its buttons, on the
    // money and on the zone registry; for a stack upgrade, the stack's last level), so neither
    // allocates.
    void MakeRoomAhead();
    // Buys the next level with money, if there is one and the wallet holds its cost.
    void BuyWithMoney();
    // The advertisement button: asks for a rewarded advertisement that buys the next level.
    void RequestRewardedAd();

    void UpdateCost();
    void UpdateLevelText();
    void UpdateAvailability();

    bool IsAtMaximum() const;
    int LevelCount() const;
    // Levels bought so far.
    int LevelsBought() const { return _level - 1; }
    // The speed label for speed kinds, the stack label for stack kinds (part of the save key).
    const std::string& KindLabel() const;

private:
    Player* FindPlayer();
    void ApplyValue(float value);

    Ref<Player> _player;
    Ref<ZonesHandler> _zonesHandler;
    ClickListener _adsClick;
    ClickListener _buyClick;
    EventHandle _moneyHandle;
    EventHandle _zoneHandle;
    // Unscaled clock time at which an advertisement purchase is offered again.
    double _adsPauseEnd = 0.0;
};

}  // namespace ts
