#pragma once
// The interstitial ad unit: keeps an ad loaded (AdUnit's back-off), shows it when asked and it is
// ready, and reports every step as events.
#include <string>

#include "monetisation/AdUnit.h"

namespace ts {

class Interstitial : public AdUnit {
    TS_COMPONENT(Interstitial)
public:
    void Show(int area, const std::string& placement);

protected:
    void Load() override;
    bool IsReady() const override;
    void ShowAd(const std::string& placement) override;
    void OnHidden() override;
    void OnDisplayFailed() override;
};

}  // namespace ts
