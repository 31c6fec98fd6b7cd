/*
 * Hands the scene's SDK settings to the ad network and the social SDK when the component awakes.
 * The hand-over is a one-time copy, so a field changed later has no effect there until Awake runs
 * again. Keys and web addresses are not part of it; they stay on the component, which Find looks
 * up.
 */
#include "platform/sdk/SdkSettings.h"

#include "platform/Fields.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "platform/sdk/SocialSdk.h"

namespace ts {

TS_REGISTER_COMPONENT(SdkSettings)

void SdkSettings::Fields(FieldSink& f) {
    f("_sdkKey", _sdkKey);
    f("_analyticsApiKey", _analyticsApiKey);
    f("_privacyPolicyUrl", _privacyPolicyUrl);
    f("_storeUrl", _storeUrl);
    f("_initLatency", _initLatency);
    f("_fillRate", _fillRate);
    f("_loadLatency", _loadLatency);
    f("_displayFailRate", _displayFailRate);
    f("_interstitialSeconds", _interstitialSeconds);
    f("_rewardedSeconds", _rewardedSeconds);
    f("_consentDialogState", _consentDialogState);
    f("_socialInitSucceeds", _socialInitSucceeds);
}

void SdkSettings::Awake() {
    AdNetworkConfig config;
    config.initLatency = _initLatency;
    config.fillRate = _fillRate;
    config.loadLatency = _loadLatency;
    config.displayFailRate = _displayFailRate;
    config.interstitialSeconds = _interstitialSeconds;
    config.rewardedSeconds = _rewardedSeconds;
    config.consentDialogState = _consentDialogState;
    scene().System<AdNetwork>().Configure(config);
    // The social SDK reads this flag when its attempt ends, not when Init is called, so it must be
    // set before that Update.
    scene().System<SocialSdk>().SetInitSucceeds(_socialInitSucceeds);
}

SdkSettings* SdkSettings::Find(Scene& scene) {
    SdkSettings* settings = scene.FindObjectOfType<SdkSettings>(true);
    if (!settings) Log::WarnOnce("SdkSettings.Missing", "sdk: the scene has no SdkSettings; keys and web addresses are empty");
    return settings;
}

}  // namespace ts
