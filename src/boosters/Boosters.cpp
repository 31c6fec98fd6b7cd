/*
 * Runs the screen's booster buttons: each gets a ButtonState in Awake and an endless Cycle that
 * slides it in, offers it and slides it out again. A tap, the cycle and a touched shop booster all
 * lead to ShowOffer; accepting calls Activate, which asks for an advertisement, and the reward
 * callback enters OnRewarded to start the effect and the button's countdown. When that countdown
 * ends, Expired leads to OnBoosterExpired, which hides the button. Windows and advertisements
 * answer later, so their callbacks hold Refs and check them again before acting.
 */
#include "boosters/Boosters.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <utility>

#include "boosters/Booster.h"
#include "boosters/OfferWindow.h"
#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Scene.h"
#include "platform/Transform.h"
#include "platform/ui/Button.h"
#include "world/Player.h"

namespace ts {

TS_REGISTER_COMPONENT(Boosters)

void Boosters::Fields(FieldSink& f) {
    f("_uiBoosters", _uiBoosters);
    f("_moneyRackIcon", _moneyRackIcon);
    f("_minTimeDelay", _minTimeDelay);
    f("_maxTimeDelay", _maxTimeDelay);
    f("_timeToShowBooster", _timeToShowBooster);
    f("_showOffset", _showOffset);
    f("_hideOffset", _hideOffset);
    f("_offerWindow", _offerWindow);
    f("_speedBoost", _speedBoost);
    f("_moneyBoost", _moneyBoost);
    f("_refreshMinutes", _refreshMinutes);
    f("_instantMoneyBase", _instantMoneyBase);
    f("_instantMoneyPerArea", _instantMoneyPerArea);
}

// Checked at each use rather than once in Awake, so a value set later is held to the range too.
// ShowOffer takes its label from here and Activate its minutes.
int Boosters::RefreshMinutes() {
    return KeepTuning(_refreshMinutes >= 1, "_refreshMinutes", _refreshMinutes, kDefaultRefreshMinutes,
                      "a number of minutes from 1 up");
}

void Boosters::Awake() {
    _player = scene().FindObjectOfType<Player>(true);
    if (!_player)
        WarnOnce("NoPlayer", "found no Player; speed and stack boosters do nothing");

    _states.reserve(_uiBoosters.size());
    for (size_t i = 0; i < _uiBoosters.size(); ++i) {
        Booster* booster = _uiBoosters[i].Get();
        if (!booster) {
            WarnOnce("NullButton:" + std::to_string(i), "_uiBoosters[" + std::to_string(i) + "] is not set; skipped");
            continue;
        }
        // A second state for the same button would give it two click handlers, each opening an
        // offer, and two cycles sliding it against each other.
        if (StateOf(booster)) {
            WarnOnce("DuplicateButton:" + booster->gameObject().Path(), booster->gameObject().Path() + " is listed twice in _uiBoosters; it cycles once");
            continue;
        }
        ButtonState& state = _states.emplace_back();
        state.booster = booster;
        Ref<Booster> ref = booster;
        // A button without a Button component still gets a state and an expiry handler, so it
        // cycles and is offered automatically; it just cannot open the offer by a tap.
        if (Button* button = booster->GetComponent<Button>()) {
            state.button = button;
            state.clickHandle = button->onClick.Add([this, ref] {
                if (Booster* b = ref.Get()) ShowOffer(*b);
            });
        } else {
            booster->WarnOnce("NoButton", "no Button; it cannot be tapped");
        }
        state.expiredHandle = booster->Expired.Add([this](Booster* b) { OnBoosterExpired(b); });
    }
}

void Boosters::Start() {
    // Needs the states Awake built. Each routine gets an index instead of a reference and looks
    // its state up again after each wait.
    for (size_t i = 0; i < _states.size(); ++i) StartRoutine(Cycle(i));
}

void Boosters::OnDestroy() {
    // The click and expiry handlers capture this object, so they must be gone before it is.
    // Buttons may be destroyed first, hence the checks through their Refs.
    for (ButtonState& state : _states) {
        if (Button* button = state.button.Get()) button->onClick.Remove(state.clickHandle);
        if (Booster* booster = state.booster.Get()) booster->Expired.Remove(state.expiredHandle);
        state.slide.Kill();
    }
    _states.clear();
}

EventHandle Boosters::AddRewardedAdRequestListener(
    std::function<void(int, const std::string&, const Callback&)> listener) {
    // The listener gets -1, a placement name and a callback. Calling that callback is what grants
    // the reward; if the advertisement is not watched, it should simply not be called.
    return RewardedAdRequested.Add(std::move(listener));
}

bool Boosters::IsBoosterActive(BoosterType type) const {
    // A kind whose bit does not fit the set reads as not running; the places that set and clear
    // bits make the same check.
    const size_t bit = Bit(type);
    return bit < _activeBoosters.size() && _activeBoosters.test(bit);
}

bool Boosters::AreAllBoostersActive() const {
    // Unset entries are skipped, so an empty list counts as all running and no automatic offer
    // opens. A booster without a visual never reports itself active and keeps the answer false.
    for (const Ref<Booster>& ref : _uiBoosters)
        if (const Booster* booster = ref.Get(); booster && !booster->IsActive()) return false;
    return true;
}

bool Boosters::IsShown(const Booster& booster) const {
    const ButtonState* state = StateOf(&booster);
    return state && state->shown;
}

int Boosters::InstantMoneyBonus(int areaNumber) const {
    // Area 1 and anything below it pay the plain base; later areas add one step each. With a base
    // of 100 and 50 per area, area 3 pays 100 + 2 * 50 = 200. The sum is taken in long long and
    // held to INT_MAX, so a large area number cannot wrap to a negative amount.
    if (areaNumber <= 1) return _instantMoneyBase;
    const long long bonus =
        _instantMoneyBase + (static_cast<long long>(areaNumber) - 1) * static_cast<long long>(_instantMoneyPerArea);
    return static_cast<int>(std::min<long long>(bonus, INT_MAX));
}

// ---- the cycle of one button ----

Routine Boosters::Cycle(size_t index) {
    // One pass is a random delay plus the time on offer, repeated until the button is gone. The
    // booster is fetched again after each wait because it may have been destroyed, or started, in
    // the meantime.
    while (true) {
        // 1. Wait a random delay.
        co_await WaitForSeconds(NextDelay());
        Booster* booster = _states[index].booster.Get();
        if (!booster) co_return;
        // 2. Slide the button in if it is on offer.
        SlideInIfOffered(_states[index]);
        // 3. Offer it, unless every booster already runs.
        if (_isOfferAllowed && !AreAllBoostersActive()) ShowOffer(*booster);
        // 4. Leave the offer on screen for its time.
        const float showTime = std::isfinite(_timeToShowBooster) ? std::max(0.0f, _timeToShowBooster) : 0.0f;
        // A negative or non-finite setting has become 0 here, so the offer is not held for any
        // extra time.
        co_await WaitForSeconds(showTime);
        // 5. Only an offer that was on screen and passed over grows; a running one stays.
        booster = _states[index].booster.Get();
        if (!booster) co_return;
        // A button that stayed off screen because no advertisement was available does not grow.
        // With the defaults of Booster, 2 minutes become 4, 6, 8, 10 and 12 over five passed-over
        // offers and then stay at 12. A running button is left in place; OnBoosterExpired slides
        // it out.
        if (!booster->IsActive() && _states[index].shown) {
            booster->GrowDuration();
            Slide(_states[index], _hideOffset.x, false);
        }
    }
}

float Boosters::NextDelay() {
    // Works on copies, so the bounds are sorted out anew for each delay and the fields keep what
    // was set.
    float lo = _minTimeDelay;
    float hi = _maxTimeDelay;
    if (!std::isfinite(lo) || !std::isfinite(hi) || lo > hi) {
        WarnOnce("BadDelays", "_minTimeDelay " + std::to_string(lo) + " and _maxTimeDelay " + std::to_string(hi) + "; using the valid bound(s)");
        // A bad bound takes the value of the good one: 30 and NaN give a fixed delay of 30 s. If
        // both are bad, both become 0 and there is no delay.
        if (!std::isfinite(lo)) lo = std::isfinite(hi) ? hi : 0.0f;
        if (!std::isfinite(hi)) hi = lo;
        // Bounds given the wrong way round are exchanged: 40 and 20 give a delay between 20 and 40
        // s.
        if (lo > hi) std::swap(lo, hi);
    }
    // Finite negative bounds get through the checks above, so the result itself is held at 0 or
    // more.
    return std::max(0.0f, Random::Global().Range(lo, hi));
}

void Boosters::SlideInIfOffered(ButtonState& state) {
    Booster* booster = state.booster.Get();
    // A running button is left where it is, and without an advertisement to show there is nothing
    // to tap for. Cycle goes on to ShowOffer even when this returns early, so an offer can be
    // accepted while its button is off screen; OnRewarded brings the button in then.
    if (!booster || booster->IsActive() || !_isRewardedAvailable) return;
    Slide(state, _showOffset.x, true);
    if (Button* button = state.button.Get()) button->SetInteractable(true);
}

void Boosters::Slide(ButtonState& state, float x, bool shown) {
    // Set when the slide starts, not when it ends: a button still moving in already counts as
    // shown, and one moving out already counts as hidden.
    state.shown = shown;
    // A slide still under way must end first, or two tweens would write different x values to the
    // same button.
    state.slide.Kill();
    Booster* booster = state.booster.Get();
    if (!booster) return;
    Ref<Transform> target = &booster->transform();
    state.slide = scene().tweens().Vector(
        [target] {
            const Transform* t = target.Get();
            return glm::vec4(t ? t->localPosition().x : 0.0f, 0.0f, 0.0f, 0.0f);
        },
        glm::vec4(x, 0.0f, 0.0f, 0.0f), kSlideDuration,
        [target](const glm::vec4& v) {
            if (Transform* t = target.Get()) {
                // The position is read afresh and only x replaced, so a change to y or z during
                // the slide is kept.
                glm::vec3 p = t->localPosition();
                p.x = v.x;
                t->SetLocalPosition(p);
            }
        },
        &booster->transform());
}

// ---- offers ----

void Boosters::ShowOffer(Booster& booster, Ref<IInGameBooster> inGameBooster) {
    OfferWindow* window = _offerWindow.Get();
    if (!window) {
        WarnOnce("NoOfferWindow", "no _offerWindow; no offer can open");
        return;
    }
    Ref<Boosters> self = this;
    Ref<Booster> ref = &booster;
    // Decided once, when the window opens, and handed to the callback. If the booster runs out
    // while the window is up, accepting still counts as a refresh, with 0 seconds left to add.
    const bool refresh = booster.IsActive();
    const std::string durationText = refresh ? "+" + std::to_string(RefreshMinutes()) + kMinutesSuffix
                                             : std::to_string(booster._durationMinutes) + kMinutesSuffix;
    window->Show(booster.GetIcon(), booster.GetTitle(), refresh ? kRefreshLabel : kFreeClaimLabel, durationText,
                 [self, ref, refresh, inGameBooster] {
                     if (Boosters* boosters = self.Get()) boosters->Activate(ref, refresh, inGameBooster);
                 },
                 nullptr);
}

// Starts no effect itself: it works out the duration and asks for the advertisement. OnRewarded
// does the rest once the callback comes.
void Boosters::Activate(Ref<Booster> ref, bool refresh, Ref<IInGameBooster> inGameBooster) {
    Booster* booster = ref.Get();
    if (!booster) return;
    // 1. How long the boost lasts: a refresh or the booster's own time.
    const int minutes = refresh ? RefreshMinutes() : booster->_durationMinutes;
    if (minutes < 1) {
        booster->WarnOnce("BadDuration", "_durationMinutes is " + std::to_string(minutes) + "; the offer does nothing");
        return;
    }
    // A refresh adds to what is left instead of replacing it: 3 minutes with 45.8 s to go give 180
    // + 45 = 225 s. The remainder is read here, when the offer is accepted, not when the
    // advertisement ends.
    const float duration = static_cast<float>(minutes) * 60.0f + (refresh ? static_cast<float>(booster->GetSecondsLeft()) : 0.0f);
    // 2. Granted only if an advertisement is watched; with nobody to show one, nothing happens.
    if (!RewardedAdRequested.HasListeners()) return;
    Ref<Boosters> self = this;
    RewardedAdRequested.Raise(-1, booster->GetPlacementName(), [self, ref, duration, inGameBooster] {
        if (Boosters* boosters = self.Get()) boosters->OnRewarded(ref, duration, inGameBooster);
    });
}

void Boosters::OnRewarded(Ref<Booster> ref, float duration, Ref<IInGameBooster> inGameBooster) {
    Booster* booster = ref.Get();
    // The button may have been destroyed while the advertisement played; then nothing is granted.
    if (!booster) return;
    const BoosterType type = booster->_boosterType;
    // 1. Show the button as running.
    booster->SetActive(true);
    // 2. Each start replaces a running boost of its kind.
    const auto boost = [this](const char* field, float& value, float fallback) {
        // Zero, negative, NaN and infinite multipliers are replaced by the default. The check is
        // made at each grant, so a field changed since the last one is covered.
        return KeepTuning(value > 0.0f && std::isfinite(value), field, value, fallback, "a multiplier above 0");
    };
    Player* player = _player.Get();
    switch (type) {
        case BoosterType::SpeedBooster:
            if (player) player->StartSpeedBooster(boost("_speedBoost", _speedBoost, kDefaultSpeedBoost), duration);
            break;
        case BoosterType::MoneyBooster:
            // A money boost still running must stop first: two countdowns would both lower
            // _moneyBoostTimeLeft, and the first to finish would set the multiplier back to 1.
            StopRoutine(_moneyBoostRoutine);
            _moneyBoostRoutine = StartRoutine(MoneyCountdown(boost("_moneyBoost", _moneyBoost, kDefaultMoneyBoost), duration));
            break;
        case BoosterType::StackBooster:
            if (player) player->StartStackBooster(duration);
            break;
        default:
            booster->WarnOnce("UntimedButton", std::string("a screen button of kind ") + EnumName(type) + " has no timed effect");
            break;
    }
    if ((type == BoosterType::SpeedBooster || type == BoosterType::StackBooster) && !player)
        WarnOnce("NoPlayerEffect", "no Player to apply " + EnumName(type) + " to");
    // 3. A shop booster that was touched goes away.
    if (IInGameBooster* shopObject = inGameBooster.Get()) shopObject->Dismiss();
    // 4. Mark the kind as running.
    if (Bit(type) < _activeBoosters.size()) _activeBoosters.set(Bit(type));
    // 5. Start the button's countdown.
    booster->Activate(duration);
    // A countdown must be seen: a button taken while off screen (an auto-offer made while no
    // advertisement was loaded yet) comes in now.
    if (ButtonState* state = StateOf(booster); state && !state->shown) {
        // Calls Slide directly because SlideInIfOffered refuses a booster that is active, and this
        // one was marked so above.
        Slide(*state, _showOffset.x, true);
        if (Button* button = state->button.Get()) button->SetInteractable(true);
    }
}

Routine Boosters::MoneyCountdown(float multiplier, float duration) {
    // The multiplier holds while time is left and returns to 1 at the end. This countdown runs
    // apart from the button's own, but both start from the same duration and subtract the same
    // deltaTime, so they stay together.
    _moneyMultiplier = multiplier;
    _moneyBoostTimeLeft = duration;
    while (_moneyBoostTimeLeft > 0.0f) {
        co_await NextFrame();
        _moneyBoostTimeLeft -= time().deltaTime;
    }
    _moneyBoostTimeLeft = 0.0f;
    _moneyMultiplier = 1.0f;
}

void Boosters::OnBoosterExpired(Booster* booster) {
    if (!booster) return;
    // Undoes what OnRewarded marked: the kind's bit and the button's running state. The button's
    // Cycle has gone on meanwhile and can slide it in again after a later delay.
    if (Bit(booster->_boosterType) < _activeBoosters.size()) _activeBoosters.reset(Bit(booster->_boosterType));
    booster->SetActive(false);
    if (ButtonState* state = StateOf(booster)) Slide(*state, _hideOffset.x, false);
}

void Boosters::OnInGameBoosterTouched(IInGameBooster* inGameBooster) {
    if (!inGameBooster) return;
    // The offer is answered later, when the shop object may be gone, so it has to be held by a Ref
    // that can tell. An object that no Ref can track is turned away here.
    Ref<IInGameBooster> ref(inGameBooster);
    if (!ref) {
        WarnOnce("UntrackedShopBooster", "a touched shop booster is not a scene object; ignored");
        return;
    }
    const BoosterType type = inGameBooster->GetBoosterType();
    // The money rack pays once and has no countdown, so it is sorted out before the search for a
    // screen button of its kind.
    if (type == BoosterType::OnceMoneyRack) {
        ShowInstantMoneyOffer(ref);
        return;
    }
    ButtonState* state = StateOf(type);
    Booster* booster = state ? state->booster.Get() : nullptr;
    if (!booster) {
        WarnOnce(std::string("NoButtonOfKind:") + EnumName(type), std::string("no screen button of kind ") + EnumName(type) + " for a touched shop booster");
        return;
    }
    // If this kind already runs, the button stays as it is and ShowOffer makes the offer a
    // refresh.
    SlideInIfOffered(*state);
    ShowOffer(*booster, ref);
}

void Boosters::ShowInstantMoneyOffer(Ref<IInGameBooster> inGameBooster) {
    IInGameBooster* shopObject = inGameBooster.Get();
    OfferWindow* window = _offerWindow.Get();
    if (!shopObject) return;
    if (!window) {
        WarnOnce("NoOfferWindow", "no _offerWindow; no offer can open");
        return;
    }
    // A negative amount would take money for watching an advertisement.
    KeepTuning(_instantMoneyBase >= 0, "_instantMoneyBase", _instantMoneyBase, kDefaultInstantMoneyBase, "at least 0");
    KeepTuning(_instantMoneyPerArea >= 0, "_instantMoneyPerArea", _instantMoneyPerArea, kDefaultInstantMoneyPerArea,
               "at least 0");
    // Worked out once, after both amounts are put in range, and captured by the callbacks, so the
    // sum paid is the sum the window showed.
    const int bonus = InstantMoneyBonus(shopObject->GetAreaNumber());
    Ref<Boosters> self = this;
    window->Show(_moneyRackIcon, kInstantMoneyTitle, kFreeClaimLabel, "+" + std::to_string(bonus) + " money",
                 [self, inGameBooster, bonus] {
                     Boosters* boosters = self.Get();
                     if (boosters && boosters->RewardedAdRequested.HasListeners()) {
                         Ref<Player> player = boosters->_player;
                         boosters->RewardedAdRequested.Raise(-1, kInstantMoneyPlacement, [self, player, bonus] {
                             Player* p = player.Get();
                             // Without a player no money is paid and MoneyRewarded is not raised.
                             // It is raised after AddMoney, so its listeners run once the payment
                             // has been made.
                             if (!p) return;
                             p->AddMoney(bonus);
                             if (Boosters* b = self.Get()) b->MoneyRewarded.Raise(bonus);
                         });
                     }
                     // Used up whether or not the advertisement is watched.
                     if (IInGameBooster* object = inGameBooster.Get()) object->Dismiss();
                 },
                 nullptr);
}

// ---- lookups ----

Boosters::ButtonState* Boosters::StateOf(const Booster* booster) {
    // Pass a booster that is not null: a null argument would match a state whose booster has been
    // destroyed.
    for (ButtonState& state : _states)
        if (state.booster.Get() == booster) return &state;
    return nullptr;
}

const Boosters::ButtonState* Boosters::StateOf(const Booster* booster) const {
    for (const ButtonState& state : _states)
        if (state.booster.Get() == booster) return &state;
    return nullptr;
}

Boosters::ButtonState* Boosters::StateOf(BoosterType type) {
    // With two buttons of one kind, the earlier in _uiBoosters answers for it. States whose
    // booster is gone are passed over.
    for (ButtonState& state : _states)
        if (const Booster* booster = state.booster.Get(); booster && booster->_boosterType == type) return &state;
    return nullptr;
}

}  // namespace ts
