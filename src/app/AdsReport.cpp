#include "app/AdsReport.h"

#include "monetisation/Interstitial.h"
#include "monetisation/Rewarded.h"
#include "platform/Scene.h"
#include "platform/sdk/Analytics.h"

namespace ts {

Json AdsReport(const Scene& scene) {
    int interstitialsRequested = 0, interstitialsShown = 0;
    int rewardedRequested = 0, rewardedShown = 0, rewardedRewarded = 0;
    scene.ForEachComponent<Interstitial>(
        [&](const Interstitial& unit) {
            interstitialsRequested += unit.requests();
            interstitialsShown += unit.displays();
        },
        true);
    scene.ForEachComponent<Rewarded>(
        [&](const Rewarded& unit) {
            rewardedRequested += unit.requests();
            rewardedShown += unit.displays();
            rewardedRewarded += unit.rewards();
        },
        true);
    return Json{
        {"interstitials_requested", interstitialsRequested},
        {"interstitials_shown", interstitialsShown},
        {"rewarded_requested", rewardedRequested},
        {"rewarded_shown", rewardedShown},
        {"rewarded_rewarded", rewardedRewarded},
    };
}

Json AnalyticsReport(const Scene& scene) {
    Json out = Json::object();
    if (const Analytics* analytics = scene.FindSystem<Analytics>())
        for (const auto& [name, count] : analytics->Counts()) out[name] = count;
    return out;
}

}  // namespace ts
