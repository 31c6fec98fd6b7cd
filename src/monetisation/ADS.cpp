#include "monetisation/ADS.h"

#include "platform/Fields.h"
#include "platform/Scene.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/SdkSettings.h"

namespace ts {

TS_REGISTER_COMPONENT(ADS)

void ADS::Fields(FieldSink& f) { f("_bannerAdUnitId", _bannerAdUnitId); }

void ADS::Start() {
    network_ = &scene().System<AdNetwork>();
    initialized_ = network_->Initialized.Add([this] { OnInitialized(); });
    const SdkSettings* settings = SdkSettings::Find(scene());
    network_->SetSdkKey(settings ? settings->_sdkKey : std::string());
    network_->SetUserId(kUserId);
    network_->Initialize();
}

void ADS::OnDestroy() {
    if (network_ && !scene().isTearingDown()) network_->Initialized.Remove(initialized_);
}

void ADS::OnInitialized() {
    network_->CreateBanner(_bannerAdUnitId, BannerPosition::BottomCenter);
    network_->SetBannerBackgroundColor(_bannerAdUnitId, Color::Black());
    network_->ShowBanner(_bannerAdUnitId);
}

}  // namespace ts
