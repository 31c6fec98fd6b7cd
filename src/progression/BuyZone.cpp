#include "progression/BuyZone.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/TweenAnimation.h"
#include "platform/media/ParticleSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "progression/NewArea.h"
#include "ui/CamerasHandler.h"
#include "world/DelayedCall.h"
#include "world/Player.h"
#include "world/ZonesHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(BuyZone)

void BuyZone::Fields(FieldSink& f) {
    Zone::Fields(f);
    f("_zonesToUnlock", _zonesToUnlock);
    f("_cost", _cost);
    f("_zoneToSpawn", _zoneToSpawn);
    f("_objectsToShow", _objectsToShow);
    f("_areaToOpen", _areaToOpen);
    f("_objectsToHide", _objectsToHide);
    f("_spawnPoint", _spawnPoint);
    f("_costText", _costText);
    f("_buyFX", _buyFX);
    f("_needToShowNextZone", _needToShowNextZone);
    f("_nextZoneToShow", _nextZoneToShow);
    f("_preDelayToShow", _preDelayToShow);
    f("_zoomValue", _zoomValue);
    f("_buyZoneForAds", _buyZoneForAds);
}

void BuyZone::Start() {
    _camerasHandler = scene().FindObjectOfType<CamerasHandler>();
    _adsClick.Listen(_buyZoneForAds.Get(), [this] { RequestRewardedAd(); });
    if (_cost < 0) {
        Log::WarnOnce("BuyZone.Cost:" + gameObject().Path(),
                      gameObject().Path() + ": BuyZone _cost " + std::to_string(_cost) + " is negative; using 0");
        _cost = 0;
    }
    WriteCost();
    // Computed in floating point, as a fraction of the price.
    _payPerTick = static_cast<int>(std::ceil(std::max(static_cast<double>(_cost) / kPortions, 1.0)));
    _initialCost = _cost;
    if (_pendingCostLeft >= 0) {
        const int left = _pendingCostLeft;
        _pendingCostLeft = -1;
        RestoreCostLeft(left);
    }
}

void BuyZone::OnDestroy() {
    _adsClick.Stop();
    Zone::OnDestroy();
}

void BuyZone::DoAction(int) {
    // One portion per call, whatever the count: the price is paid at the zone's own pace.
    PayTick();
}

void BuyZone::PayTick() {
    Player* player = CurrentPlayer();
    if (!player || _isBought) return;
    if (_cost < _payPerTick) _payPerTick = _cost;
    if (player->TrySpend(_payPerTick)) {
        ShowAdsButton();
        _paidThisVisit = true;
        _cost -= _payPerTick;
    } else {
        const int all = player->GetMoney();
        if (all <= 0) return;
        if (!player->TrySpend(all)) return;
        ShowAdsButton();
        // Paying what is left in the wallet is not a full portion: leaving after it is not
        // leaving unpaid.
        _cost -= all;
    }
    WriteCost();
    CostLeftChanged.Raise(*this, _cost);
    if (_cost <= 0) Buy(false);
}

void BuyZone::OnPlayerExit(Player* player) {
    Zone::OnPlayerExit(player);
    if (_paidThisVisit && !_isBought) LeftUnpaid.Raise();
    _paidThisVisit = false;
}

void BuyZone::ShowAdsButton() {
    Button* button = _buyZoneForAds.Get();
    if (!button || button->gameObject().activeSelf()) return;
    GameObject& object = button->gameObject();
    object.SetActive(true);
    Transform& t = object.transform();
    t.SetLocalScale(glm::vec3(0.0f));
    scene().tweens().Kill(t);
    const Ref<TweenAnimation> pulse = object.GetComponent<TweenAnimation>();
    scene().tweens().Scale(t, glm::vec3(1.0f), kAdsButtonGrowSeconds).OnComplete([pulse] {
        if (TweenAnimation* p = pulse.Get()) p->DOPlay();
    });
}

std::string BuyZone::PlacementName() const {
    std::string placement = gameObject().name;
    // The engine's text form of an object: its name, then its type in parentheses.
    if (const Zone* spawn = _zoneToSpawn.Get())
        placement += " (" + spawn->gameObject().name + " (" + spawn->TypeName() + "))";
    return placement;
}

void BuyZone::RequestRewardedAd() {
    // The reward may come long after, or never, or after the zone was paid with money: it buys
    // only a zone that still exists and is not bought yet.
    const Ref<BuyZone> self(this);
    const Callback onRewarded = [self] {
        BuyZone* zone = self.Get();
        if (!zone || zone->_isBought || zone->isDestroyed()) return;
        zone->Buy(false);
    };
    RewardedAdRequested.Raise(AreaNumber(), PlacementName(), onRewarded);
    if (Button* button = _buyZoneForAds.Get()) button->gameObject().SetActive(false);
}

void BuyZone::Buy(bool isLoading) {
    if (_isBought) return;
    _isBought = true;
    Bought.Raise(*this);
    if (ZonesHandler* handler = zonesHandler()) handler->OnBuyZoneBought(*this);
    if (Zone* original = _zoneToSpawn.Get()) {
        const Transform* point = _spawnPoint.Get();
        const glm::vec3 at = point ? point->position() : transform().position();
        if (!point)
            Log::WarnOnce("BuyZone.SpawnPoint:" + gameObject().Path(),
                          gameObject().Path() + ": BuyZone has _zoneToSpawn but no _spawnPoint; spawning at the zone");
        GameObject& copy = scene().Instantiate(original->gameObject(), at, transform().rotation(), transform().parent());
        if (Zone* spawned = copy.GetComponent<Zone>()) {
            spawned->SetAreaNumber(AreaNumber());
            spawned->OnSpawned(isLoading);
        }
    }
    for (const Ref<GameObject>& o : _objectsToShow)
        if (GameObject* go = o.Get()) go->SetActive(true);
    for (const Ref<GameObject>& o : _objectsToHide)
        if (GameObject* go = o.Get()) go->SetActive(false);
    if (NewArea* area = _areaToOpen.Get()) area->Open(isLoading);
    if (!isLoading) {
        CamerasHandler* cameras = _camerasHandler.Get();
        if (!cameras) cameras = scene().FindObjectOfType<CamerasHandler>();
        // Owned by the cameras handler, so the show outlives this zone. A next zone that is
        // gone was bought first (zones can be revealed out of the chain's order): nothing to show.
        if (_needToShowNextZone && cameras && _nextZoneToShow)
            cameras->StartRoutine(cameras->ShowObject(_preDelayToShow, _nextZoneToShow.Get(), _zoomValue));
        BoughtByPlayer.Raise();
        if (ParticleSystem* fx = _buyFX.Get()) {
            GameObject& copy = scene().Instantiate(fx->gameObject(), transform().position(), glm::quat(1, 0, 0, 0));
            if (auto* played = copy.GetComponent<ParticleSystem>()) {
                played->Play();
                Scene* s = &scene();
                const Ref<GameObject> ref(&copy);
                played->StartRoutine(DelayedCall::Run(
                    [s, ref] {
                        if (GameObject* go = ref.Get()) s->Destroy(*go);
                    },
                    kBuyFXSeconds));
            }
        }
    }
    for (const Ref<Zone>& z : _zonesToUnlock)
        if (Zone* zone = z.Get()) zone->gameObject().SetActive(true);
    if (!isLoading && _zoneToSpawn) BoughtWithCost.Raise(_zoneToSpawn.Get(), _initialCost);
    scene().Destroy(gameObject());
}

void BuyZone::RestoreCostLeft(int costLeft) {
    if (_isBought) return;
    if (costLeft < 0) {
        Log::WarnOnce("BuyZone.RestoreCostLeft:" + gameObject().Path(),
                      gameObject().Path() + ": amount left to pay " + std::to_string(costLeft) +
                          " is negative; the zone keeps its price");
        return;
    }
    if (!isStarted()) {
        // The price is only known once the zone starts; keep the value until then.
        _pendingCostLeft = costLeft;
        return;
    }
    const int left = std::clamp(costLeft, 0, _cost);
    if (left == _cost) return;
    _cost = left;
    WriteCost();
    CostLeftChanged.Raise(*this, _cost);
}

void BuyZone::WriteCost() {
    if (Text* text = _costText.Get()) text->SetText(std::to_string(_cost));
}

}  // namespace ts
