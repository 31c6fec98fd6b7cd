/*
 * Turns game events into analytics reports. Awake activates the SDK, restores the stored play time
 * and subscribes to the areas, zones, buttons, panels, terminal and ad units it was given, and
 * each subscription leaves an undo function that OnDestroy runs. Purchases of every kind build a
 * name and meet in ReportBuy, which also advances and stores the play time. Area openings go
 * through a delayed routine instead, so openings close together share one report. Handlers use the
 * analytics pointer unchecked, so Awake must have run before any of them is called.
 */
#include "monetisation/AnalyticsEvents.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <type_traits>

#include "constructor/TerminalPopup.h"
#include "constructor/ToyPartButton.h"
#include "monetisation/Interstitial.h"
#include "monetisation/Rewarded.h"
#include "monetisation/TimeSpanText.h"
#include "platform/Enum.h"
#include "platform/Fields.h"
#include "platform/Numbers.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/Scene.h"
#include "platform/sdk/SdkSettings.h"
#include "progression/BuyZone.h"
#include "progression/NewArea.h"
#include "progression/UpgradePanel.h"
#include "progression/UpgradesPopup.h"
#include "world/Player.h"
#include "world/Zone.h"
#include "world/ZonesHandler.h"

namespace ts {

TS_REGISTER_COMPONENT(AnalyticsEvents)

namespace {

// A purchase's name put together on the stack (the names are short), on the heap past that.
class NameText {
public:
    // Text goes into the array while it fits, and exactly 96 characters still do. The first piece
    // that would overflow moves what is there to the heap string, and every later piece follows
    // it, so the order is kept. With 90 characters held, adding 10 moves the 90 and then appends
    // the 10.
    NameText& operator<<(std::string_view s) {
        if (spilled_ || size_ + s.size() > sizeof(text_)) {
            if (!spilled_) heap_.assign(text_, size_);
            spilled_ = true;
            heap_.append(s);
        } else {
            std::copy_n(s.data(), s.size(), text_ + size_);
            size_ += s.size();
        }
        return *this;
    }
    NameText& operator<<(int n) {
        return *this << IntText(n).view();
    }
    template <class E>
        requires std::is_enum_v<E>
    NameText& operator<<(E value) {
        // As EnumName writes it: the member's name, or the number outside the enumeration.
        const int v = static_cast<int>(value);
        // The range check comes before the table lookup, so a value outside the enumeration never
        // indexes past the names.
        if (v >= 0 && v < EnumCount<E>()) return *this << EnumInfo<E>::names[v];
        return *this << v;
    }
    // The view points into this object, so it must not outlive it, and a later append may make it
    // stale.
    std::string_view view() const { return spilled_ ? std::string_view(heap_) : std::string_view(text_, size_); }

private:
    char text_[96];
    size_t size_ = 0;
    bool spilled_ = false;
    std::string heap_;
};

}  // namespace

void AnalyticsEvents::Fields(FieldSink& f) {
    f("_newAreas", _newAreas);
    f("_buyZones", _buyZones);
    f("_partButtons", _partButtons);
    f("_upgradesPopup", _upgradesPopup);
    f("_player", _player);
    f("_zonesHandler", _zonesHandler);
    f("_terminalPopup", _terminalPopup);
    f("_interstitial", _interstitial);
    f("_rewarded", _rewarded);
    f("_levelName", _levelName);
}

template <class Unit>
void AnalyticsEvents::WatchUnit(Unit& unit, const char* adType) {
    // The undo function holds a Ref instead of the reference, so it can tell when the unit has
    // gone before this component. The handlers capture adType as a bare pointer, so callers must
    // pass text that lives as long as the subscriptions, such as a literal.
    const Ref<Unit> ref(&unit);
    EventHandle requested = unit.Requested.Add([this, adType](int area, const std::string& placement, bool available) {
        ReportAd("video_ads_available", adType, area, placement, available ? "success" : "not_available");
    });
    EventHandle displayed = unit.Displayed.Add([this, adType](int area, const std::string& placement, bool) {
        ReportAd("video_ads_started", adType, area, placement, "start");
    });
    EventHandle finished = unit.Finished.Add([this, adType](int area, const std::string& placement, const std::string& result) {
        ReportAd("video_ads_watch", adType, area, placement, result);
    });
    _unsubscribe.push_back([ref, requested, displayed, finished]() mutable {
        if (Unit* u = ref.Get()) {
            u->Requested.Remove(requested);
            u->Displayed.Remove(displayed);
            u->Finished.Remove(finished);
        }
    });
}

void AnalyticsEvents::Awake() {
    _analytics = &scene().System<Analytics>();
    const SdkSettings* settings = SdkSettings::Find(scene());
    _analytics->Activate(settings ? settings->_analyticsApiKey : std::string());

    Preferences& prefs = scene().preferences();
    if (prefs.HasKey(kTotalTimeKey)) {
        const std::string stored = prefs.GetString(kTotalTimeKey);
        // Text that doesn't parse and negative times are both refused, which keeps the total at
        // zero or above.
        if (auto ticks = ParseTimeSpan(stored); ticks && *ticks >= 0) {
            _totalTime = *ticks;
        } else {
            Log::Warning(gameObject().Path() + ": the stored play time \"" + stored + "\" is not a time span; counting from zero");
        }
    }
    // The first purchase has no earlier report to measure from, so its share of play time starts
    // here.
    _lastBuyTime = time().unscaledTime;

    // Areas restored from the save raise Restored, which is not reported.
    for (const Ref<NewArea>& ref : _newAreas) {
        // Empty slots in the list are skipped, here and in the loops below.
        NewArea* area = ref.Get();
        if (!area) continue;
        EventHandle handle = area->Opened.Add([this](int areaNumber) { OnAreaOpened(areaNumber); });
        _unsubscribe.push_back([ref, handle]() mutable {
            if (NewArea* a = ref.Get()) a->Opened.Remove(handle);
        });
    }
    for (const Ref<BuyZone>& ref : _buyZones) {
        BuyZone* zone = ref.Get();
        if (!zone) continue;
        EventHandle handle = zone->BoughtWithCost.Add([this](Zone* spawned, int cost) {
            if (spawned) OnZoneBought(*spawned, cost);
        });
        // Most of the shop's zones switch on what they sell instead of spawning it: they are
        // purchases all the same, and each one gets its report.
        EventHandle plain = zone->BoughtByPlayer.Add([this, ref] {
            // Only a zone without a template is reported here; one that has a template is left to
            // the cost handler above, so it isn't reported twice.
            if (const BuyZone* z = ref.Get(); z && !z->_zoneToSpawn) OnPlainZoneBought(*z);
        });
        _unsubscribe.push_back([ref, handle, plain]() mutable {
            if (BuyZone* z = ref.Get()) {
                z->BoughtWithCost.Remove(handle);
                z->BoughtByPlayer.Remove(plain);
            }
        });
    }
    for (const Ref<ToyPartButton>& ref : _partButtons) {
        ToyPartButton* button = ref.Get();
        if (!button) continue;
        EventHandle handle = button->PartBought.Add(
            [this](PartOriginal original, PartType part, PortableType conveyor, int cost) { OnPartBought(original, part, conveyor, cost); });
        _unsubscribe.push_back([ref, handle]() mutable {
            if (ToyPartButton* b = ref.Get()) b->PartBought.Remove(handle);
        });
    }
    if (UpgradesPopup* upgrades = _upgradesPopup.Get()) {
        // Panels are announced one by one, so their subscriptions are made inside this handler.
        // Each panel adds its own undo function, and the list keeps growing after Awake has
        // returned.
        EventHandle handle = upgrades->PanelAdded.Add([this](UpgradePanel& panel) {
            EventHandle bought = panel.UpgradeBought.Add(
                [this](UpgradeType type, int level, int cost) { OnUpgradeBought(type, level, cost); });
            const Ref<UpgradePanel> panelRef(&panel);
            _unsubscribe.push_back([panelRef, bought]() mutable {
                if (UpgradePanel* p = panelRef.Get()) p->UpgradeBought.Remove(bought);
            });
        });
        const Ref<UpgradesPopup> ref(upgrades);
        _unsubscribe.push_back([ref, handle]() mutable {
            if (UpgradesPopup* u = ref.Get()) u->PanelAdded.Remove(handle);
        });
    }
    if (TerminalPopup* terminal = _terminalPopup.Get()) {
        EventHandle handle = terminal->ProductionStartedForType.Add([this](PortableType type) { ReportProduction(type); });
        const Ref<TerminalPopup> ref(terminal);
        _unsubscribe.push_back([ref, handle]() mutable {
            if (TerminalPopup* t = ref.Get()) t->ProductionStartedForType.Remove(handle);
        });
    }
    // Units are watched from Awake, while an ad unit makes its first load in Start.
    if (Interstitial* interstitial = _interstitial.Get()) WatchUnit(*interstitial, "Interstitial");
    if (Rewarded* rewarded = _rewarded.Get()) WatchUnit(*rewarded, "Rewarded");
}

void AnalyticsEvents::OnDestroy() {
    // Each undo function resolves its Ref first, so objects already destroyed are passed over and
    // the order doesn't matter.
    for (auto& undo : _unsubscribe) undo();
    _unsubscribe.clear();
}

// ---- levels ----

void AnalyticsEvents::OnAreaOpened(int areaNumber) {
    // The level is stored even while a report is waiting, and the waiting routine reads it only
    // after its delay. If area 2 opens and area 3 follows half a second later, one report goes
    // out: level 2 finished, level 3 started.
    _currentLevel = areaNumber;
    if (_isLevelReportIdle) StartRoutine(LevelReport());
}

Routine AnalyticsEvents::LevelReport() {
    // The flag is cleared before the wait so that a second opening can't start another routine,
    // and set again before reporting so that the next opening can.
    _isLevelReportIdle = false;
    co_await WaitForSecondsRealtime(kLevelReportDelay);
    _isLevelReportIdle = true;
    // Level 1 has no level before it to finish. For any other, the finish of the previous level is
    // sent ahead of the start of the new one.
    if (_currentLevel == 1) {
        ReportLevelStart(1);
    } else {
        ReportLevelFinish(_currentLevel - 1);
        ReportLevelStart(_currentLevel);
    }
}

AnalyticsParams AnalyticsEvents::LevelParams(int level) const {
    // Start and finish share these parameters, so a change here alters both events. The level
    // number fills three of them.
    return {
        {"level_number", level},     {"level_name", _levelName}, {"level_count", level},
        {"level_diff", "normal"},    {"level_loop", level},      {"level_random", false},
        {"level_type", "normal"},    {"game_mode", "classic"},
    };
}

void AnalyticsEvents::ReportLevelStart(int level) {
    _analytics->ReportEvent("level_start", LevelParams(level));
    _analytics->SendEventsBuffer();
}

void AnalyticsEvents::ReportLevelFinish(int level) {
    // A finish is the shared set plus a fixed outcome; nothing about how the level was played is
    // measured here.
    AnalyticsParams params = LevelParams(level);
    params.emplace_back("result", "win");
    params.emplace_back("time", 0);
    params.emplace_back("progress", 100);
    params.emplace_back("continue", 0);
    _analytics->ReportEvent("level_finish", params);
    _analytics->SendEventsBuffer();
}

// ---- purchases ----

void AnalyticsEvents::OnZoneBought(const Zone& zoneToSpawn, int cost) {
    const ZonesHandler* zones = _zonesHandler.Get();
    // Without a zone registry the count falls back to 0, and the purchase is still reported.
    const int copies = zones ? zones->CountClones(zoneToSpawn) : 0;
    ReportBuy((NameText() << zoneToSpawn.gameObject().name << "_" << copies).view(), cost);
}

void AnalyticsEvents::OnPlainZoneBought(const BuyZone& zone) {
    const std::string& name = zone.gameObject().name;
    // The first purchase under a name enters it with 0 and the increment below makes it 1, so two
    // zones both named Shelf report Shelf_1 and Shelf_2. The counts are held in memory only and
    // start afresh with each new component.
    auto it = _plainZonesBought.find(name);
    if (it == _plainZonesBought.end()) it = _plainZonesBought.emplace(name, 0).first;
    ReportBuy(name + "_" + std::to_string(++it->second), zone.InitialCost());
}

void AnalyticsEvents::OnPartBought(PartOriginal original, PartType part, PortableType conveyor, int cost) {
    // The three enumeration names are joined by underscores; the view stays valid because the
    // temporary lives until the call ends.
    ReportBuy((NameText() << original << "_" << part << "_" << conveyor).view(), cost);
}

void AnalyticsEvents::OnUpgradeBought(UpgradeType type, int level, int cost) {
    ReportBuy((NameText() << type << "_" << level).view(), cost);
}

void AnalyticsEvents::ReportBuy(std::string_view name, int cost) {
    // The play time grows by the time since the previous purchase report, so that it stays the
    // player's whole time in the game across restarts.
    const double now = time().unscaledTime;
    // A clock reading earlier than the last one counts as no time, so the total never shrinks.
    const double elapsed = std::max(0.0, now - _lastBuyTime);
    _lastBuyTime = now;
    // Seconds are rounded to whole ticks: 2.5 seconds add 25,000,000 ticks of 100 ns.
    _totalTime += static_cast<int64_t>(std::llround(elapsed * static_cast<double>(kTicksPerSecond)));
    // This object owns the characters that the view below points to, so it has to stay in scope
    // until the report is made.
    const TimeSpanChars totalText = FormatTimeSpanChars(_totalTime);
    const std::string_view total = totalText.view();
    // The new total is stored before the event is sent, in the same text form that Awake parses
    // back.
    scene().preferences().SetString(kTotalTimeKey, total);
    const Player* player = _player.Get();
    // With no player assigned, the remaining money is sent as 0.
    _analytics->ReportEvent("Buy", {
                                       {"Name", name},
                                       {"Cost", cost},
                                       {"Remains money", player ? player->GetMoney() : 0},
                                       {"Total time", total},
                                   });
}

void AnalyticsEvents::ReportProduction(PortableType type) {
    // A named local keeps the text alive for the view passed to the report.
    NameText conveyor;
    conveyor << type;
    _analytics->ReportEvent("Production started", {{"Conveyor type", conveyor.view()}});
}

// ---- ads ----

void AnalyticsEvents::ReportAd(const char* event, const char* adType, int area, std::string_view placement,
                               std::string_view result) {
    // All three ad events share this shape and differ in the result: success or not_available for
    // a request, start for a display, and watched or clicked for a finish.
    _analytics->ReportEvent(event, {
                                       {"ad_type", adType},
                                       {"Area", area},
                                       {"placement", placement},
                                       {"result", result},
                                       {"connection", true},
                                   });
}

}  // namespace ts
