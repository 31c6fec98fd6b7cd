#pragma once
// The screen boosters' coordinator. Each button slides in now and then and may offer itself;
// taking an offer asks for a rewarded advertisement, and only a watched one starts the booster:
// faster walking, double pay from customers (the money multiplier) or a stack without limit.
// Booster objects touched in the shop are offered through the same window, including the rack
// of instant money.
#include <bitset>
#include <glm/glm.hpp>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "boosters/IInGameBooster.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/InlineFunction.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/Tween.h"
#include "world/GameTypes.h"

namespace ts {

class Booster;
class Button;
class OfferWindow;
class Player;

class Boosters : public Component {
    TS_COMPONENT(Boosters)
public:
    std::vector<Ref<Booster>> _uiBoosters;
    std::string _moneyRackIcon;
    float _minTimeDelay = 30.0f;
    float _maxTimeDelay = 60.0f;
    float _timeToShowBooster = 10.0f;
    glm::vec3 _showOffset{0.0f};
    glm::vec3 _hideOffset{0.0f};
    Ref<OfferWindow> _offerWindow;
    float _speedBoost = kDefaultSpeedBoost;
    float _moneyBoost = kDefaultMoneyBoost;
    int _refreshMinutes = kDefaultRefreshMinutes;
    int _instantMoneyBase = kDefaultInstantMoneyBase;
    int _instantMoneyPerArea = kDefaultInstantMoneyPerArea;
    // Fields:
    //   _uiBoosters                    the screen buttons, one per timed kind
    //   _moneyRackIcon                 sprite of the instant-money offer
    //   _minTimeDelay, _maxTimeDelay   bounds of the random pause (game seconds) before a
    //                                  button slides in
    //   _timeToShowBooster             game seconds a slid-in button stays before sliding out
    //   _showOffset, _hideOffset       x: the button's local x when shown and when hidden
    //   _offerWindow                   the offer popup
    //   _speedBoost                    what the speed booster multiplies the player's speed by
    //   _moneyBoost                    what the money booster multiplies customers' payments by
    //   _refreshMinutes                minutes a refresh of a running booster adds
    //   _instantMoneyBase              money of the instant-money rack in the first area (at least 0)
    //   _instantMoneyPerArea           what each further area adds to it (at least 0)

    // Money handed to the player as an offer's reward (not earned in the shop).
    Event<int> MoneyRewarded;
    using RewardedRequest = Event<int, const std::string&, const Callback&>;

    static constexpr float kSlideDuration = 0.5f;
    // What _speedBoost and _moneyBoost fall back to when not a number above 0.
    static constexpr float kDefaultSpeedBoost = 1.5f;
    static constexpr float kDefaultMoneyBoost = 2.0f;
    // What _refreshMinutes falls back to when not a number of minutes from 1 up.
    static constexpr int kDefaultRefreshMinutes = 2;
    // What the instant-money amounts fall back to when negative.
    static constexpr int kDefaultInstantMoneyBase = 250;
    static constexpr int kDefaultInstantMoneyPerArea = 100;
    static constexpr const char* kFreeClaimLabel = "GET FREE";
    static constexpr const char* kRefreshLabel = "REFRESH";
    static constexpr const char* kMinutesSuffix = " minutes";
    static constexpr const char* kInstantMoneyTitle = "Instant Money!";
    static constexpr const char* kInstantMoneyPlacement = "Instant money";

    // Run-time.
    RewardedRequest RewardedAdRequested;
    Ref<Player> _player;
    bool _isOfferAllowed = false;       // the pause after an advertisement is over
    bool _isRewardedAvailable = false;  // a rewarded advertisement is loaded

    void Fields(FieldSink& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    EventHandle AddRewardedAdRequestListener(std::function<void(int, const std::string&, const Callback&)> listener);
    void RemoveRewardedAdRequestListener(EventHandle& handle) { RewardedAdRequested.Remove(handle); }

    bool IsBoosterActive(BoosterType type) const;
    // Every screen button is running.
    bool AreAllBoostersActive() const;
    // A booster object in the shop was touched: its offer opens.
    void OnInGameBoosterTouched(IInGameBooster* inGameBooster);
    // Opens the offer of a screen button (a tap, the auto-offer, or a touched shop object).
    void ShowOffer(Booster& booster, Ref<IInGameBooster> inGameBooster = nullptr);

    // What customers' payments are multiplied by: 2 while the money booster runs, else 1.
    float MoneyMultiplier() const { return _moneyMultiplier; }
    float MoneyBoostTimeLeft() const { return _moneyBoostTimeLeft; }
    // Whether the button is on screen (slid in and not yet slid out).
    bool IsShown(const Booster& booster) const;

    // _instantMoneyBase, plus _instantMoneyPerArea for each area above the first (capped at the
    // largest int).
    int InstantMoneyBonus(int areaNumber) const;

private:
    // _refreshMinutes, put back to its default with a warning naming it when out of range.
    int RefreshMinutes();
    struct ButtonState {
        Ref<Booster> booster;
        Ref<Button> button;
        EventHandle clickHandle;
        EventHandle expiredHandle;
        Tween slide;
        bool shown = false;
    };

    Routine Cycle(size_t index);
    Routine MoneyCountdown(float multiplier, float duration);
    void Activate(Ref<Booster> booster, bool refresh, Ref<IInGameBooster> inGameBooster);
    void OnRewarded(Ref<Booster> booster, float duration, Ref<IInGameBooster> inGameBooster);
    void ShowInstantMoneyOffer(Ref<IInGameBooster> inGameBooster);
    void OnBoosterExpired(Booster* booster);
    // Step 2 of the cycle: slides in an idle button while a rewarded advertisement is loaded.
    void SlideInIfOffered(ButtonState& state);
    void Slide(ButtonState& state, float x, bool shown);
    ButtonState* StateOf(const Booster* booster);
    const ButtonState* StateOf(const Booster* booster) const;
    ButtonState* StateOf(BoosterType type);
    float NextDelay();
    static size_t Bit(BoosterType type) { return static_cast<size_t>(type); }

    std::vector<ButtonState> _states;
    std::bitset<8> _activeBoosters;
    float _moneyMultiplier = 1.0f;
    RoutineHandle _moneyBoostRoutine;
    float _moneyBoostTimeLeft = 0.0f;
};

}  // namespace ts
