// The autopilot's answers to ads and the windows around them, and its detours to the boosters
// lying in the shop. Like the rest of the bot it only looks at the screen and taps.
#include <algorithm>

#include "autopilot/Autopilot.h"
#include "boosters/InGameBooster.h"
#include "boosters/InGameBoosters.h"
#include "boosters/OfferWindow.h"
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
#include "platform/ui/RectTransform.h"

namespace ts {
namespace {

constexpr float kTakeOfferChance = 0.75f;    // the rest of the offers are turned down
constexpr float kRateExcellentChance = 0.3f;
constexpr float kBoosterDetourDistance = 4.0f;
constexpr double kBoosterDetourGiveUp = 6.0;
constexpr size_t kBoostersRemembered = 16;

bool Settled(Scene& scene, const Transform* panel) { return !panel || scene.tweens().CountOn(*panel) == 0; }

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
    // An offer can open over the constructor's screen (the boosters offer themselves): it is
    // answered first, since it covers whatever is below.
    if (view_.IsOfferOpen()) {
        Stop();
        if (const OfferWindow* offer = view_.offerWindow(); offer && canTap)
            if (Button* button = OfferAnswer(*offer))
                if (const RectTransform* rt = button->GetComponent<RectTransform>()) Press(*rt);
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

}  // namespace ts
