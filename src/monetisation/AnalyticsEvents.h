#pragma once
// Tells the analytics SDK what the player does: progress through the shop's areas as levels,
// every purchase, the start of production, and every step of every ad. It only listens; it never
// changes the game. The play time sent with purchases is kept across restarts.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/sdk/Analytics.h"
#include "world/GameTypes.h"

namespace ts {

class BuyZone;
class Interstitial;
class NewArea;
class Player;
class Rewarded;
class TerminalPopup;
class UpgradesPopup;
class ToyPartButton;
class Zone;
class ZonesHandler;

class AnalyticsEvents : public Component {
    TS_COMPONENT(AnalyticsEvents)
public:
    std::vector<Ref<NewArea>> _newAreas;
    std::vector<Ref<BuyZone>> _buyZones;
    std::vector<Ref<ToyPartButton>> _partButtons;
    Ref<UpgradesPopup> _upgradesPopup;
    Ref<Player> _player;
    Ref<ZonesHandler> _zonesHandler;
    Ref<TerminalPopup> _terminalPopup;
    Ref<Interstitial> _interstitial;
    Ref<Rewarded> _rewarded;
    std::string _levelName = "Shop";
    // Fields:
    //   _newAreas        areas whose opening in play is reported as the next level
    //   _buyZones        buy zones whose purchases are reported
    //   _partButtons     toy part buttons whose purchases are reported
    //   _upgradesPopup   announces the upgrade panels, whose purchases are reported
    //   _player          whose money is reported with a purchase
    //   _zonesHandler    counts the copies of a bought zone
    //   _terminalPopup   reports the start of production
    //   _interstitial, _rewarded   the ad units whose steps are reported
    //   _levelName       the level name sent with level events (the shop's scene)

    static constexpr const char* kTotalTimeKey = "SpendTimeSpan";
    static constexpr float kLevelReportDelay = 1.0f;

    void Fields(FieldSink& f) override;
    void Awake() override;
    void OnDestroy() override;

    // An area opened in play (restored areas are not reported).
    void OnAreaOpened(int areaNumber);
    // A zone bought by the player: the spawned zone's template and its cost.
    void OnZoneBought(const Zone& zoneToSpawn, int cost);
    // A zone bought by the player that spawns nothing (it switches on zones and objects placed
    // in the shop already): reported under its own name and how many of that name were bought.
    void OnPlainZoneBought(const BuyZone& zone);
    void OnUpgradeBought(UpgradeType type, int level, int cost);

    int64_t totalTimeTicks() const { return _totalTime; }

private:
    std::map<std::string, int, std::less<>> _plainZonesBought;
    void OnPartBought(PartOriginal original, PartType part, PortableType conveyor, int cost);
    void ReportBuy(std::string_view name, int cost);
    void ReportProduction(PortableType type);
    void ReportLevelStart(int level);
    void ReportLevelFinish(int level);
    AnalyticsParams LevelParams(int level) const;
    void ReportAd(const char* event, const char* adType, int area, std::string_view placement, std::string_view result);
    template <class Unit>
    void WatchUnit(Unit& unit, const char* adType);
    Routine LevelReport();

    int64_t _totalTime = 0;       // ticks of 100 ns
    double _lastBuyTime = 0.0;    // real time of the previous purchase report (or of the start)
    int _currentLevel = 1;
    bool _isLevelReportIdle = true;
    Analytics* _analytics = nullptr;
    std::vector<std::function<void()>> _unsubscribe;
};

}  // namespace ts
