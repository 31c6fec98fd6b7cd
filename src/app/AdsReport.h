#pragma once
// The ads part of a run's report: what the ad units were asked for and showed, how many
// analytics events of each name were sent, and what the rewarded ads and the boosters did in the
// shop, watched from the game's own events as they are raised.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Fields.h"
#include "platform/Object.h"

namespace ts {

class Boosters;
class InGameBooster;
class InGameBoosters;
class Scene;

// {"interstitials_requested", "interstitials_shown", "rewarded_requested", "rewarded_shown",
//  "rewarded_rewarded"}; zeros when the scene has no ad units.
Json AdsReport(const Scene& scene);
// Event name -> count.
Json AnalyticsReport(const Scene& scene);

// Watches the rewarded unit, the screen boosters and the boosters lying in the shop:
// - every rewarded request, display and reward by what it was for (boosters, instant money,
//   toy parts, zones, upgrades), and what each reward gave while its callback ran: one thing of
//   its own sort, or nothing when the thing was owned already;
// - booster starts and money rewards that came without a reward (there should be none);
// - screen buttons sliding in, and every shop booster as it spawns: in which area, whether that
//   area was open yet, how many of its kind already lay there, and whether its kind ran.
class AdsWatch {
public:
    explicit AdsWatch(Scene& scene);
    ~AdsWatch();
    AdsWatch(const AdsWatch&) = delete;
    AdsWatch& operator=(const AdsWatch&) = delete;

    enum Sort { kBooster, kInstantMoney, kPart, kZone, kUpgrade, kSorts };
    static const char* SortName(int sort);
    // What a rewarded placement is for.
    static Sort SortOf(int area, const std::string& placement);

    struct Tally {
        int requested = 0;
        int shown = 0;
        int granted = 0;
        int given = 0;
    };
    std::array<Tally, kSorts> rewards{};
    // A reward callback that gave more than one thing, or a thing of another sort.
    int rewardsGivingMore = 0;
    int rewardsGivingOtherSort = 0;
    // Boosters started and money handed out with no reward callback running.
    int givenUnasked = 0;

    int screenBoostersSlidIn = 0;
    int screenBoostersStarted = 0;
    int shopBoostersSpawned = 0;
    std::array<int, 8> shopBoostersByArea{};
    int shopBoostersOutsideOpenAreas = 0;
    int shopBoostersBeyondThreeOfAKind = 0;
    int shopBoostersOfARunningKind = 0;
    std::optional<double> freePlayStarted;

    // Screen buttons' slide-ins. Call once a frame, after the scene's step.
    void Tick();
    // {"rewards": {...}, "boosters": {...}} for the report's "ads" section.
    Json ToJson() const;

private:
    void Given(Sort sort);
    void OnSpawned(InGameBooster& booster);

    Scene& scene_;
    Ref<Boosters> boosters_;
    Ref<InGameBoosters> shopBoosters_;
    std::vector<std::function<void()>> unsubscribe_;
    std::vector<bool> shown_;
    // The reward callback running now, and what it gave so far.
    std::optional<Sort> granting_;
    int givenNow_ = 0;
    int openedArea_ = 1;
};

}  // namespace ts
