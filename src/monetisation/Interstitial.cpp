/*
 * Supplies the interstitial calls that the shared ad unit logic needs, and loads the next ad once
 * one is hidden or fails to display.
 */
#include "monetisation/Interstitial.h"

#include "platform/sdk/AdNetwork.h"

namespace ts {

TS_REGISTER_COMPONENT(Interstitial)

void Interstitial::Show(int area, const std::string& placement) {
    // The network is set in Start; a request before that is dropped uncounted.
    if (!network()) return;
    Request(area, placement);
}

void Interstitial::Load() { network()->LoadInterstitial(_adUnitId); }

bool Interstitial::IsReady() const { return network()->IsInterstitialReady(_adUnitId); }

void Interstitial::ShowAd(const std::string& placement) { network()->ShowInterstitial(_adUnitId, placement); }

void Interstitial::OnHidden() {
    RaiseFinished();
    Load();
}

void Interstitial::OnDisplayFailed() { Load(); }

}  // namespace ts
