#pragma once
// The advertising network the game talks to. No real network is reachable here, so this one
// behaves like one: it initialises a moment after being asked, reports whether consent rules
// apply to the player, fills a load request by a fill rate after a load latency, and shows an ad
// by covering the game with the scene's AdOverlay until it is closed. Its callbacks come in the
// order a mediation network raises them: displayed, revenue paid, clicked (if tapped), reward
// received (rewarded units watched to the end), hidden. Everything runs on the unscaled clock and
// its own seeded generator, so a run with the same seed sees the same fills.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Color.h"
#include "platform/Enum.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Random.h"
#include "platform/Scene.h"

namespace ts {

class AdOverlay;
class BannerView;

// Whether consent rules apply to this player, as the network learns it while initialising.
enum class ConsentDialogState { Unknown, Applies, DoesNotApply };
template <>
struct EnumInfo<ConsentDialogState> {
    static constexpr std::string_view names[] = {"Unknown", "Applies", "DoesNotApply"};
};

enum class AdFormat { Interstitial, Rewarded };
template <>
struct EnumInfo<AdFormat> {
    static constexpr std::string_view names[] = {"Interstitial", "Rewarded"};
};

enum class BannerPosition { BottomCenter, TopCenter };

// How the simulated network behaves; set from the content's SdkSettings.
struct AdNetworkConfig {
    float initLatency = 0.5f;          // seconds from Initialize to the initialized event
    float fillRate = 0.9f;             // chance that a load succeeds
    float loadLatency = 2.0f;          // seconds a load takes, filled or not
    float displayFailRate = 0.0f;      // chance that a show fails instead of displaying
    float interstitialSeconds = 5.0f;  // countdown before an interstitial may be closed
    float rewardedSeconds = 15.0f;     // countdown a rewarded ad must run to give its reward
    ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
};

// One unit's callbacks, in the order the network raises them.
struct AdUnitEvents {
    Event<> Loaded;
    Event<> LoadFailed;
    Event<> Displayed;
    Event<> DisplayFailed;
    Event<> RevenuePaid;
    Event<> Clicked;
    Event<> RewardReceived;
    Event<> Hidden;
};

enum class AdUnitState { Idle, Loading, Ready, Showing };
template <>
struct EnumInfo<AdUnitState> {
    static constexpr std::string_view names[] = {"Idle", "Loading", "Ready", "Showing"};
};

class AdNetwork : public SceneSystem {
public:
    explicit AdNetwork(Scene& scene);
    ~AdNetwork() override;

    void Configure(const AdNetworkConfig& config) { config_ = config; }
    const AdNetworkConfig& config() const { return config_; }
    void Seed(uint64_t seed) { random_.Seed(seed ^ 0xad5eedULL); }
    // Headless runs have nobody to tap the close button: an ad then closes at the end of its
    // countdown. In a window the player closes it.
    void SetClosesByItself(bool on) { closesByItself_ = on; }
    bool closesByItself() const { return closesByItself_; }

    // ---- start-up ----
    void SetSdkKey(std::string_view key);
    void SetUserId(std::string_view id) { userId_ = std::string(id); }
    const std::string& userId() const { return userId_; }
    void Initialize();
    bool IsInitialized() const { return initialized_; }
    Event<> Initialized;
    // What the network learnt while initialising; Unknown until then.
    ConsentDialogState GetConsentDialogState() const;
    void SetHasUserConsent(bool consent);
    bool HasUserConsent() const { return hasUserConsent_; }
    int consentCalls() const { return consentCalls_; }

    // ---- banner ----
    void CreateBanner(std::string_view unitId, BannerPosition position);
    void SetBannerBackgroundColor(std::string_view unitId, const Color& color);
    void ShowBanner(std::string_view unitId);
    void HideBanner(std::string_view unitId);
    bool IsBannerShown() const { return bannerShown_; }

    // ---- full-screen units ----
    void LoadInterstitial(std::string_view unitId) { Load(AdFormat::Interstitial, unitId); }
    void LoadRewardedAd(std::string_view unitId) { Load(AdFormat::Rewarded, unitId); }
    bool IsInterstitialReady(std::string_view unitId) const { return IsReady(unitId); }
    bool IsRewardedAdReady(std::string_view unitId) const { return IsReady(unitId); }
    void ShowInterstitial(std::string_view unitId, std::string_view placement) { Show(AdFormat::Interstitial, unitId, placement); }
    void ShowRewardedAd(std::string_view unitId, std::string_view placement) { Show(AdFormat::Rewarded, unitId, placement); }
    // The unit's callbacks; the unit is created on first use.
    AdUnitEvents& Events(std::string_view unitId);

    // ---- the ad on screen ----
    bool IsShowingAd() const { return showing_ != nullptr; }
    AdFormat ShowingFormat() const;
    // Seconds of the countdown still to run (0 once it may be closed).
    float ShowingSecondsLeft() const;
    // The close tap: ignored while the countdown runs.
    void CloseAd();
    // A tap on the ad itself.
    void ClickAd();

    // ---- mediation debugger ----
    struct UnitInfo {
        std::string unitId;
        AdFormat format = AdFormat::Interstitial;
        AdUnitState state = AdUnitState::Idle;
        int loads = 0, fills = 0, failures = 0, shows = 0;
    };
    std::vector<UnitInfo> Units() const;
    // Opens the debugger screen on the overlay: every unit with its state and counts.
    void ShowMediationDebugger();
    bool IsMediationDebuggerShown() const { return debuggerShown_; }
    void CloseMediationDebugger();
    // The debugger's text: one line per unit, identifiers shortened.
    std::string MediationDebuggerText() const;

    void OnPhase(FramePhase phase, Scene& scene) override;

private:
    struct Unit {
        UnitInfo info;
        AdUnitEvents events;
        float timer = 0.0f;
        bool pendingLoad = false;  // asked before the network was initialised
    };
    enum class ShowStep { Starting, Failing, Running, Closing };
    struct Showing {
        Unit* unit = nullptr;
        std::string placement;
        ShowStep step = ShowStep::Starting;
        float left = 0.0f;
        bool clicked = false;
        bool completed = false;
    };

    Unit& UnitFor(std::string_view unitId, AdFormat format);
    Unit* Find(std::string_view unitId);
    const Unit* Find(std::string_view unitId) const;
    void Load(AdFormat format, std::string_view unitId);
    bool IsReady(std::string_view unitId) const;
    void Show(AdFormat format, std::string_view unitId, std::string_view placement);
    void StartLoad(Unit& unit);
    void Tick(float dt);
    void TickShowing(float dt);
    void FinishShowing();
    AdOverlay* Overlay();
    BannerView* Banner();
    void PresentOverlay();

    Scene& scene_;
    AdNetworkConfig config_;
    Random random_;
    bool closesByItself_ = true;
    std::string sdkKey_;  // kept for the requests only; never written anywhere
    std::string userId_;
    bool initializing_ = false;
    bool initialized_ = false;
    float initTimer_ = 0.0f;
    bool hasUserConsent_ = false;
    int consentCalls_ = 0;
    std::string bannerUnit_;
    Color bannerColor_ = Color::Black();
    bool bannerCreated_ = false;
    bool bannerShown_ = false;
    std::map<std::string, Unit, std::less<>> units_;
    std::vector<std::string> unitOrder_;
    Showing* showing_ = nullptr;  // &showingSlot_ while an ad is on screen
    Showing showingSlot_;
    // Room kept for a placement name, so the usual ones are copied without allocating.
    static constexpr size_t kPlacementRoom = 64;
    bool debuggerShown_ = false;
    Ref<AdOverlay> overlay_;
    Ref<BannerView> banner_;
};

}  // namespace ts
