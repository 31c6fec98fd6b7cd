/*
 * Simulates an ad network inside the scene: a unit walks from Idle through Loading and Ready to
 * Showing and back to Idle, moved along by timers that Tick counts down in the Update phase. Calls
 * from the game mostly set state and leave the outcome to a tick, while a refused show and a click
 * raise their events at once. The units share one showing slot, so showing_ decides whether an ad
 * may start and whether the debugger may use the overlay. State changes before the matching event
 * is raised, because handlers may call straight back in.
 */
#include "platform/sdk/AdNetwork.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/sdk/BannerView.h"

namespace ts {
namespace {

// Unit identifiers are settings of the game; the debugger shows only their start.
std::string Shortened(const std::string& id) { return id.size() <= 4 ? id : id.substr(0, 4) + "..."; }

bool IsSdkKeyChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

AdNetwork::AdNetwork(Scene& scene) : scene_(scene), random_(0xad5eedULL) {
    showingSlot_.placement.reserve(kPlacementRoom);
}
AdNetwork::~AdNetwork() = default;

void AdNetwork::SetSdkKey(std::string_view key) {
    // The key itself never reaches the log.
    const bool wellFormed = key.size() == 86 && std::all_of(key.begin(), key.end(), IsSdkKeyChar);
    // A malformed key only earns a warning; it is still stored and initialisation goes ahead.
    if (!wellFormed)
        Log::WarnOnce("AdNetwork.SdkKey", "ads: the SDK key is not 86 letters, digits or underscores; requests may be refused");
    sdkKey_ = std::string(key);
}

void AdNetwork::Initialize() {
    if (initialized_ || initializing_) return;
    initializing_ = true;
    // Even with zero latency the Initialized event waits for a tick, so a caller can still add its
    // listener after this call returns.
    initTimer_ = std::max(0.0f, config_.initLatency);
}

ConsentDialogState AdNetwork::GetConsentDialogState() const {
    return initialized_ ? config_.consentDialogState : ConsentDialogState::Unknown;
}

void AdNetwork::SetHasUserConsent(bool consent) {
    hasUserConsent_ = consent;
    ++consentCalls_;
}

// ---- banner ----

void AdNetwork::CreateBanner(std::string_view unitId, BannerPosition) {
    bannerUnit_ = std::string(unitId);
    bannerCreated_ = true;
}

void AdNetwork::SetBannerBackgroundColor(std::string_view unitId, const Color& color) {
    if (!bannerCreated_ || unitId != bannerUnit_) return;
    // The colour is kept even when the scene has no BannerView yet; ShowBanner applies it again
    // once there is one.
    bannerColor_ = color;
    if (BannerView* view = Banner()) view->SetBackground(color);
}

void AdNetwork::ShowBanner(std::string_view unitId) {
    if (!bannerCreated_ || unitId != bannerUnit_) {
        Log::WarnOnce("AdNetwork.BannerNotCreated", "ads: a banner was shown before it was created");
        return;
    }
    bannerShown_ = true;
    if (BannerView* view = Banner()) {
        view->SetBackground(bannerColor_);
        view->SetShown(true);
    }
}

void AdNetwork::HideBanner(std::string_view unitId) {
    if (unitId != bannerUnit_) return;
    bannerShown_ = false;
    if (BannerView* view = Banner()) view->SetShown(false);
}

// ---- units ----

AdUnitEvents& AdNetwork::Events(std::string_view unitId) {
    if (Unit* unit = Find(unitId)) return unit->events;
    // A unit first seen here gets Interstitial as a placeholder, which Load replaces: listening to
    // a rewarded unit before loading it is fine.
    return UnitFor(unitId, AdFormat::Interstitial).events;
}

// Units are never erased and std::map does not move its nodes, so references from Events and the
// pointer in the showing slot stay valid as more units are added. unitOrder_ records creation
// order, which the map's sorted keys would lose.
AdNetwork::Unit& AdNetwork::UnitFor(std::string_view unitId, AdFormat format) {
    auto it = units_.find(unitId);
    if (it == units_.end()) {
        it = units_.emplace(std::string(unitId), Unit{}).first;
        it->second.info.unitId = std::string(unitId);
        it->second.info.format = format;
        unitOrder_.push_back(std::string(unitId));
    }
    return it->second;
}

AdNetwork::Unit* AdNetwork::Find(std::string_view unitId) {
    auto it = units_.find(unitId);
    return it == units_.end() ? nullptr : &it->second;
}

const AdNetwork::Unit* AdNetwork::Find(std::string_view unitId) const {
    auto it = units_.find(unitId);
    return it == units_.end() ? nullptr : &it->second;
}

void AdNetwork::Load(AdFormat format, std::string_view unitId) {
    Unit& unit = UnitFor(unitId, format);
    unit.info.format = format;
    if (unit.info.state != AdUnitState::Idle) return;  // loading, loaded or on screen already
    if (!initialized_) {
        // The state stays Idle until start-up ends, so several early requests for one unit
        // collapse into a single load.
        unit.pendingLoad = true;
        return;
    }
    StartLoad(unit);
}

void AdNetwork::StartLoad(Unit& unit) {
    unit.pendingLoad = false;
    unit.info.state = AdUnitState::Loading;
    unit.timer = std::max(0.0f, config_.loadLatency);
    ++unit.info.loads;
}

bool AdNetwork::IsReady(std::string_view unitId) const {
    const Unit* unit = Find(unitId);
    return unit && unit->info.state == AdUnitState::Ready;
}

// A refusal leaves the unit's state alone: a Ready unit turned down because another ad is up stays
// Ready and can be shown later.
void AdNetwork::Show(AdFormat format, std::string_view unitId, std::string_view placement) {
    Unit& unit = UnitFor(unitId, format);
    // One ad on screen at a time, and only a loaded one: anything else fails to display.
    const bool canShow = unit.info.state == AdUnitState::Ready && !showing_;
    if (!canShow) {
        unit.events.DisplayFailed.Raise();
        return;
    }
    unit.info.state = AdUnitState::Showing;
    ++unit.info.shows;
    // The one ad on screen lives in a kept slot: showing an ad does not touch the heap.
    Showing& s = showingSlot_;
    s.unit = &unit;
    s.placement.assign(placement);
    s.clicked = false;
    s.completed = false;
    showing_ = &s;
    // A failing show is decided here but reported by TickShowing. Until then it holds the slot and
    // counts in shows, though the overlay is never presented for it.
    showing_->step = random_.Chance(config_.displayFailRate) ? ShowStep::Failing : ShowStep::Starting;
    showing_->left = std::max(0.0f, format == AdFormat::Rewarded ? config_.rewardedSeconds : config_.interstitialSeconds);
    if (showing_->step == ShowStep::Starting) PresentOverlay();
}

AdFormat AdNetwork::ShowingFormat() const { return showing_ ? showing_->unit->info.format : AdFormat::Interstitial; }

float AdNetwork::ShowingSecondsLeft() const { return showing_ ? showing_->left : 0.0f; }

// Only requests the close; the next tick hides the ad and raises the events. With a 5 second
// countdown, a tap after 3 seconds does nothing.
void AdNetwork::CloseAd() {
    if (!showing_ || showing_->step != ShowStep::Running || showing_->left > 0.0f) return;
    showing_->step = ShowStep::Closing;
}

void AdNetwork::ClickAd() {
    if (!showing_ || showing_->step != ShowStep::Running || showing_->clicked) return;
    // Set before the event, so a handler that clicks again cannot raise a second one for the same
    // ad.
    showing_->clicked = true;
    showing_->unit->events.Clicked.Raise();
}

// ---- debugger ----

std::vector<AdNetwork::UnitInfo> AdNetwork::Units() const {
    std::vector<UnitInfo> out;
    for (const std::string& id : unitOrder_)
        if (const Unit* unit = Find(id)) out.push_back(unit->info);
    return out;
}

std::string AdNetwork::MediationDebuggerText() const {
    std::string text = std::string("Network: ") + (initialized_ ? "initialised" : "not initialised") + "\n";
    if (bannerCreated_) text += "Banner " + Shortened(bannerUnit_) + (bannerShown_ ? " shown\n" : " hidden\n");
    for (const UnitInfo& u : Units()) {
        // Two lines a unit: each fits the cover's width.
        text += EnumName(u.format) + " " + Shortened(u.unitId) + " " + EnumName(u.state) + "\n" + std::to_string(u.loads) +
                " loads, " + std::to_string(u.fills) + " filled, " + std::to_string(u.failures) + " failed, " +
                std::to_string(u.shows) + " shown\n";
    }
    return text;
}

void AdNetwork::ShowMediationDebugger() {
    if (showing_) return;  // the ad on screen stays in front
    debuggerShown_ = true;
    if (AdOverlay* overlay = Overlay()) overlay->PresentDebugger(MediationDebuggerText());
}

void AdNetwork::CloseMediationDebugger() {
    if (!debuggerShown_) return;
    debuggerShown_ = false;
    if (AdOverlay* overlay = Overlay()) overlay->Dismiss();
}

// ---- the clock ----

void AdNetwork::OnPhase(FramePhase phase, Scene& scene) {
    if (phase != FramePhase::Update || scene.isTearingDown()) return;
    // Unscaled time keeps loads and countdowns running while the game's own time is slowed or
    // paused.
    Tick(scene.clock().unscaledDeltaTime);
}

void AdNetwork::Tick(float dt) {
    if (initializing_) {
        initTimer_ -= dt;
        if (initTimer_ <= 0.0f) {
            initializing_ = false;
            // Set before Initialized is raised, so a handler can read the consent state and its
            // loads start directly. The loop after it then picks up the requests still pending and
            // skips units the handler has already started.
            initialized_ = true;
            Initialized.Raise();
            for (const std::string& id : unitOrder_)
                if (Unit* unit = Find(id); unit && unit->pendingLoad && unit->info.state == AdUnitState::Idle) StartLoad(*unit);
        }
    }
    // Loads finish in the order they were asked for, each at most once a frame.
    for (const std::string& id : unitOrder_) {
        Unit* unit = Find(id);
        if (!unit || unit->info.state != AdUnitState::Loading) continue;
        unit->timer -= dt;
        if (unit->timer > 0.0f) continue;
        if (random_.Chance(config_.fillRate)) {
            unit->info.state = AdUnitState::Ready;
            ++unit->info.fills;
            unit->events.Loaded.Raise();
        } else {
            // Back to Idle before the event, so a LoadFailed handler may call Load again at once;
            // nothing here retries by itself.
            unit->info.state = AdUnitState::Idle;
            ++unit->info.failures;
            unit->events.LoadFailed.Raise();
        }
    }
    // An ad shown from a Loaded handler above takes its first step in this same tick.
    if (showing_) TickShowing(dt);
    if (debuggerShown_ && !showing_)
        if (AdOverlay* overlay = Overlay()) overlay->PresentDebugger(MediationDebuggerText());
}

// Takes one step a tick. With 5 seconds and ticks of 0.5, the first tick raises Displayed without
// using up time, the next ten bring the countdown to zero, and if the ad closes by itself the
// twelfth raises Hidden. Otherwise it stays in Running at zero until CloseAd.
void AdNetwork::TickShowing(float dt) {
    Showing& s = *showing_;
    AdUnitEvents& events = s.unit->events;
    switch (s.step) {
        case ShowStep::Failing: {
            s.unit->info.state = AdUnitState::Idle;
            // The slot is freed before the event because a handler may show another ad, which
            // refills it; s must not be read after that.
            showing_ = nullptr;
            events.DisplayFailed.Raise();
            return;
        }
        case ShowStep::Starting:
            s.step = ShowStep::Running;
            events.Displayed.Raise();
            events.RevenuePaid.Raise();
            break;
        case ShowStep::Running:
            s.left = std::max(0.0f, s.left - dt);
            if (s.left <= 0.0f) {
                s.completed = true;
                if (closesByItself_) s.step = ShowStep::Closing;
            }
            break;
        case ShowStep::Closing:
            FinishShowing();
            return;
    }
    if (showing_)
        if (AdOverlay* overlay = Overlay()) overlay->Refresh(showing_->left);
}

// The unit and the reward decision are copied out first, since clearing showing_ frees the slot
// for reuse. Dismissing has to come before the events: a handler that shows the next ad would
// otherwise have its cover taken down. The reward precedes Hidden, so it has been granted by the
// time the game resumes.
void AdNetwork::FinishShowing() {
    Unit* unit = showing_->unit;
    const bool rewarded = unit->info.format == AdFormat::Rewarded && showing_->completed;
    unit->info.state = AdUnitState::Idle;
    showing_ = nullptr;
    if (AdOverlay* overlay = Overlay()) overlay->Dismiss();
    if (rewarded) unit->events.RewardReceived.Raise();
    unit->events.Hidden.Raise();
}

void AdNetwork::PresentOverlay() {
    // The ad takes over the overlay for good; with the flag left set, Tick would bring the
    // debugger back once the ad ended.
    debuggerShown_ = false;
    if (AdOverlay* overlay = Overlay())
        overlay->Present(showing_->unit->info.format == AdFormat::Rewarded, showing_->left);
}

// Searches the scene only when the kept reference yields nothing. Callers accept null: without an
// overlay an ad still runs its countdown and raises its events.
AdOverlay* AdNetwork::Overlay() {
    if (AdOverlay* overlay = overlay_.Get()) return overlay;
    overlay_ = scene_.FindObjectOfType<AdOverlay>(true);
    return overlay_.Get();
}

BannerView* AdNetwork::Banner() {
    if (BannerView* view = banner_.Get()) return view;
    banner_ = scene_.FindObjectOfType<BannerView>(true);
    return banner_.Get();
}

}  // namespace ts
