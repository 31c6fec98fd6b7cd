#pragma once
// A floor zone with a price. While the character stands on it, money flows from the wallet into
// the zone in small portions; paid in full (or for a rewarded advertisement) it is bought: it
// disappears and zones, objects and whole areas appear in its place. Its position in the
// registry's _allBuyZone is its identity in the save.
#include <functional>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/InlineFunction.h"
#include "platform/Object.h"
#include "platform/ui/Button.h"
#include "world/Zone.h"

namespace ts {

class CamerasHandler;
class GameObject;
class NewArea;
class ParticleSystem;
class Text;
class Transform;

class BuyZone : public Zone {
    TS_COMPONENT(BuyZone)
public:
    std::vector<Ref<Zone>> _zonesToUnlock;
    int _cost = 0;
    Ref<Zone> _zoneToSpawn;
    std::vector<Ref<GameObject>> _objectsToShow;
    Ref<NewArea> _areaToOpen;
    std::vector<Ref<GameObject>> _objectsToHide;
    Ref<Transform> _spawnPoint;
    Ref<Text> _costText;
    Ref<ParticleSystem> _buyFX;
    bool _needToShowNextZone = false;
    Ref<Transform> _nextZoneToShow;
    float _preDelayToShow = 0.0f;
    float _zoomValue = 60.0f;
    Ref<Button> _buyZoneForAds;
    // Fields:
    //   _zonesToUnlock       zones (inactive in the scene) switched on when bought
    //   _cost                price; during play the amount still to pay
    //   _zoneToSpawn         zone template copied at _spawnPoint when bought (may be empty)
    //   _objectsToShow       switched on when bought
    //   _areaToOpen          area opened when bought (may be empty)
    //   _objectsToHide       switched off when bought (walls, barriers)
    //   _spawnPoint          where the _zoneToSpawn copy goes
    //   _costText            shows the amount still to pay
    //   _buyFX               effect template played where the zone was, when the player buys it
    //   _needToShowNextZone  fly the camera to _nextZoneToShow after a purchase
    //   _nextZoneToShow      the point the camera show looks at
    //   _preDelayToShow      real seconds before the camera show starts
    //   _zoomValue           field of view (degrees) at the end of the show
    //   _buyZoneForAds       world-space button that buys the zone for an advertisement
    //                        (inactive at start; may be empty)

    // Seconds an effect copy stays before it is removed.
    static constexpr float kBuyFXSeconds = 2.0f;
    static constexpr float kAdsButtonGrowSeconds = 0.5f;
    // A zone is paid in about this many portions.
    static constexpr float kPortions = 40.0f;

    Event<BuyZone&> Bought;
    // (the _zoneToSpawn template, not the copy; the price at start)
    Event<Zone*, int> BoughtWithCost;
    Event<> BoughtByPlayer;
    Event<> LeftUnpaid;
    // (area, placement, onRewarded)
    Event<int, const std::string&, const Callback&> RewardedAdRequested;
    // (zone, amount still to pay) after every payment into the zone and after a restore of it.
    Event<BuyZone&, int> CostLeftChanged;

    void Fields(FieldSink& f) override;
    void Start() override;
    void OnDestroy() override;

    void DoAction(int times) override;
    void OnPlayerExit(Player* player) override;

    // Completes the purchase; isLoading while a saved game is restored (no effects, camera
    // show or purchase events then). Runs once: later calls do nothing.
    void Buy(bool isLoading);
    bool IsBought() const { return _isBought; }

    // What the zone costs and what is left to pay. Money paid into an unbought zone is part of
    // the player's progress: the save keeps CostLeft() and hands it back with RestoreCostLeft.
    int InitialCost() const { return _initialCost; }
    int CostLeft() const { return _cost; }
    int PaidAmount() const { return _initialCost - _cost; }
    int PayPerTick() const { return _payPerTick; }
    // Lowers the amount still to pay to `costLeft` (a larger value never raises it; a negative
    // one is refused with a log line). A restored 0 leaves the zone for the next tick to buy.
    void RestoreCostLeft(int costLeft);

    // The advertisement button's click: asks for a rewarded advertisement that buys the zone.
    void RequestRewardedAd();
    // The placement text of the advertisement request.
    std::string PlacementName() const;

private:
    void PayTick();
    void ShowAdsButton();
    void WriteCost();

    int _payPerTick = 1;
    int _initialCost = 0;
    bool _isBought = false;
    bool _paidThisVisit = false;
    // A cost left restored before the zone started; applied once the price is known.
    int _pendingCostLeft = -1;
    Ref<CamerasHandler> _camerasHandler;
    ClickListener _adsClick;
};

}  // namespace ts
