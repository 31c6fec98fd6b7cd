// The autopilot's answers to ads and the windows around them, and its detours to the boosters
// lying in the shop. Like the rest of the bot it only looks at the screen and taps.
#include <algorithm>

#include "autopilot/Autopilot.h"
#include "boosters/InGameBooster.h"
#include "boosters/InGameBoosters.h"
#include "boosters/OfferWindow.h"
#include "constructor/ToyPartButton.h"
#include "constructor/ToyTemplate.h"
#include "monetisation/GDPRWindow.h"
#include "monetisation/RateUsWindow.h"
#include "monetisation/SettingsPopup.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/Tween.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "progression/BuyZone.h"

namespace ts {
namespace {

constexpr float kTakeOfferChance = 0.75f;    // the rest of the offers are turned down
constexpr float kRateExcellentChance = 0.3f;
constexpr float kBoosterDetourDistance = 4.0f;
constexpr double kBoosterDetourGiveUp = 6.0;
constexpr size_t kBoostersRemembered = 16;
// Offers it cannot afford: a part now and then, a zone it stands on out of money less often
// (an ad to watch costs a quarter minute of play).
constexpr float kTakePartAdChance = 0.35f;
constexpr float kTakeZoneAdChance = 0.25f;
// Between visits to the next zone made for its advertisement: the first comes once the shop
// runs, the next ones several minutes apart.
constexpr double kFirstZoneAdAfter = 240.0;
constexpr double kZoneAdEvery = 420.0;
constexpr double kZoneAdTapSettle = 0.25;

bool Settled(Scene& scene, const Transform* panel) { return !panel || scene.tweens().CountOn(*panel) == 0; }

bool Shown(const GameObject* go) { return go && go->activeInHierarchy(); }

bool OffersAd(const ToyPartButton& part) {
    const Button* buy = part.BuyButton.Get();
    return part.gameObject().activeInHierarchy() && part._adsPanel && Shown(&part._adsPanel->gameObject()) && buy &&
           Shown(&buy->gameObject()) && ShopView::IsPressable(buy);
}

// What a finger at `point` would press first: the button itself or something inside it.
bool OnTopAt(Scene& scene, const Button& button, glm::vec2 point, std::vector<RaycastResult>& hits) {
    const ScreenInfo& screen = scene.screen();
    if (point.x < 0 || point.y < 0 || point.x > static_cast<float>(screen.width) || point.y > static_cast<float>(screen.height))
        return false;
    scene.System<EventSystem>().RaycastAll(point, hits);
    if (hits.empty() || !hits.front().gameObject) return false;
    for (const Transform* t = &hits.front().gameObject->transform(); t; t = t->parent())
        if (&t->gameObject() == &button.gameObject()) return true;
    return false;
}

}  // namespace

bool Autopilot::HandleAdScreens() {
    if (!adScreensLooked_) {
        adScreensLooked_ = true;
        adOverlay_ = scene_.FindObjectOfType<AdOverlay>(true);
        consent_ = scene_.FindObjectOfType<GDPRWindow>(true);
        rateUs_ = scene_.FindObjectOfType<RateUsWindow>(true);
        settings_ = scene_.FindObjectOfType<SettingsPopup>(true);
        shopBoosters_ = scene_.FindObjectOfType<InGameBoosters>(true);
    }
    const bool canTap = !fingers_.Busy() && Now() >= uiWaitUntil_;
    auto press = [this, canTap](Button* button) {
        if (!canTap || !ShopView::IsPressable(button)) return;
        if (const RectTransform* rt = button->GetComponent<RectTransform>()) Press(*rt);
    };

    // An ad covers the screen: wait for its close button and close it.
    if (const AdOverlay* overlay = adOverlay_.Get(); overlay && overlay->IsPresented()) {
        Stop();
        press(overlay->_closeButton.Get());
        return true;
    }
    if (const GDPRWindow* consent = consent_.Get(); consent && consent->IsShown()) {
        Stop();
        // Once: the window fades out after the tap.
        if (const CanvasGroup* group = consent->_canvasGroup.Get(); !group || (group->alpha >= 1.0f && scene_.tweens().CountOn(*group) == 0))
            press(consent->_acceptButton.Get());
        return true;
    }
    if (const RateUsWindow* rate = rateUs_.Get(); rate && rate->IsOpen()) {
        Stop();
        if (Settled(scene_, rate->_rateUsPopUp.Get()))
            press(random_.Chance(kRateExcellentChance) ? rate->_excellent.Get() : rate->_notVery.Get());
        return true;
    }
    if (const SettingsPopup* settings = settings_.Get()) {
        const GameObject* menu = settings->_settingsPopup.Get();
        if (menu && menu->activeInHierarchy()) {
            Stop();
            press(settings->_hideButton.Get());
            return true;
        }
    }
    // An offer can open over the constructor's screen (the boosters offer themselves): it is
    // answered before that screen, but after the windows that lie over it (the rating prompt, the
    // settings menu), which a tap would hit first.
    if (view_.IsOfferOpen()) {
        Stop();
        if (const OfferWindow* offer = view_.offerWindow(); offer && canTap)
            if (Button* button = OfferAnswer(*offer))
                if (const RectTransform* rt = button->GetComponent<RectTransform>()) Press(*rt);
        return true;
    }
    return false;
}

Button* Autopilot::OfferAnswer(const OfferWindow& offer) {
    if (!offerAnswered_) {
        offerAnswered_ = true;
        offerTaken_ = random_.Chance(kTakeOfferChance);
    }
    Button* first = offerTaken_ ? offer._getButton.Get() : offer._exitButton.Get();
    Button* second = offerTaken_ ? offer._exitButton.Get() : offer._getButton.Get();
    if (ShopView::IsPressable(first)) return first;
    return ShopView::IsPressable(second) ? second : nullptr;
}

bool Autopilot::DetourToShopBooster() {
    const InGameBoosters* boosters = shopBoosters_.Get();
    if (!boosters) return false;
    const glm::vec3 pos = view_.PlayerPosition();
    InGameBooster* target = detour_.Get();
    if (target && (target->IsDismissed() || Now() - detourSince_ > kBoosterDetourGiveUp)) target = nullptr;
    if (!target) {
        detour_ = nullptr;
        float best = kBoosterDetourDistance * kBoosterDetourDistance;
        for (const Ref<InGameBooster>& ref : boosters->spawned()) {
            InGameBooster* b = ref.Get();
            if (!b || b->IsDismissed()) continue;
            if (std::any_of(boostersVisited_.begin(), boostersVisited_.end(), [b](const Ref<InGameBooster>& v) { return v.Get() == b; }))
                continue;
            const glm::vec3 d = b->transform().position() - pos;
            const float distance = d.x * d.x + d.z * d.z;
            if (distance < best) {
                best = distance;
                target = b;
            }
        }
        if (!target) return false;
        detour_ = target;
        detourSince_ = Now();
        // Each booster is walked into once; the list forgets the oldest ones.
        std::erase_if(boostersVisited_, [](const Ref<InGameBooster>& v) { return !v; });
        if (boostersVisited_.size() >= kBoostersRemembered) boostersVisited_.erase(boostersVisited_.begin());
        boostersVisited_.push_back(target);
    }
    Walk(target->transform().position());
    return true;
}

ToyPartButton* Autopilot::PartForAd(PortableType colour) {
    const ToyTemplate* tpl = view_.toyTemplate();
    if (!tpl) return nullptr;
    if (!partAdDecided_) {
        ToyPartButton* offered = nullptr;
        for (const auto* list : {&tpl->HeadButtons, &tpl->BodyButtons, &tpl->LegButtons})
            for (const Ref<ToyPartButton>& ref : *list)
                if (ToyPartButton* part = ref.Get(); !offered && part && part->_portableType == colour && OffersAd(*part))
                    offered = part;
        if (!offered) return nullptr;
        partAdDecided_ = true;
        partAdTarget_ = random_.Chance(kTakePartAdChance) ? offered : nullptr;
    }
    ToyPartButton* target = partAdTarget_.Get();
    if (!target || !OffersAd(*target)) {
        partAdTarget_ = nullptr;
        return nullptr;
    }
    return target;
}

bool Autopilot::BuyZoneForAd(BuyZone& zone) {
    // The tap goes down one frame and up the next; the zone stays the goal until then.
    if (Now() - zoneAdTappedAt_ < kZoneAdTapSettle) return true;
    Button* ads = zone._buyZoneForAds.Get();
    if (!ads || !Shown(&ads->gameObject()) || !ShopView::IsPressable(ads)) return false;
    if (!zoneAdDecided_) {
        zoneAdDecided_ = true;
        // A visit made for the advertisement takes it; on other visits it is taken now and then.
        zoneAdTaken_ = ZoneAdDue() || random_.Chance(kTakeZoneAdChance);
    }
    if (!zoneAdTaken_) return false;
    if (fingers_.Busy() || Now() < uiWaitUntil_) return true;
    const RectTransform* rt = ads->GetComponent<RectTransform>();
    // Still growing in, or not where a finger can reach it: left alone.
    if (!rt || ads->transform().localScale().x < 0.99f) return true;
    const glm::vec2 point = rt->UiCenter();
    zoneAdTaken_ = false;
    if (!OnTopAt(scene_, *ads, point, hits_)) return false;
    Stop();
    uiWaitUntil_ = Now() + kZoneAdTapSettle;
    zoneAdTappedAt_ = Now();
    fingers_.Tap(point, &ads->gameObject());
    ++zoneAdsTapped_;
    zoneAdDueAt_ = Now() + kZoneAdEvery * static_cast<double>(random_.Range(0.75f, 1.25f));
    return true;
}

bool Autopilot::ZoneAdDue() const { return Now() >= (zoneAdDueAt_ < 0.0 ? kFirstZoneAdAfter : zoneAdDueAt_); }

}  // namespace ts
