/*
 * Brings up the ad network and shows one banner. Start configures and initializes it, and the
 * network's Initialized event leads to OnInitialized, which creates the banner.
 */
#include "monetisation/ADS.h"

#include "platform/Fields.h"
#include "platform/Scene.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/SdkSettings.h"

namespace ts {

TS_REGISTER_COMPONENT(ADS)

void ADS::Fields(FieldSink& f) { f("_bannerAdUnitId", _bannerAdUnitId); }

void ADS::Start() {
    _network = &scene().System<AdNetwork>();
    // Listening starts before Initialize, so an event raised during that call is not missed.
    _initialized = _network->Initialized.Add([this] { OnInitialized(); });
    const SdkSettings* settings = SdkSettings::Find(scene());
    _network->SetSdkKey(settings ? settings->_sdkKey : std::string());
    _network->SetUserId(kUserId);
    _network->Initialize();
}

void ADS::OnDestroy() {
    // _network is null if Start never ran.
    if (_network && !scene().isTearingDown()) _network->Initialized.Remove(_initialized);
}

void ADS::OnInitialized() {
    _network->CreateBanner(_bannerAdUnitId, BannerPosition::BottomCenter);
    _network->SetBannerBackgroundColor(_bannerAdUnitId, Color::Black());
    _network->ShowBanner(_bannerAdUnitId);
}

}  // namespace ts
