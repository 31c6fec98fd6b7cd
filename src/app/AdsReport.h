#pragma once
// The ads part of a run's report: what the ad units were asked for and showed, and how many
// analytics events of each name were sent.
#include "platform/Fields.h"

namespace ts {

class Scene;

// {"interstitials_requested", "interstitials_shown", "rewarded_requested", "rewarded_shown",
//  "rewarded_rewarded"}; zeros when the scene has no ad units.
Json AdsReport(const Scene& scene);
// Event name -> count.
Json AnalyticsReport(const Scene& scene);

}  // namespace ts
