#pragma once
// The settings of the SDKs the game talks to: keys and web addresses the game passes on, and how
// the stand-in network behaves (fill rate, load latency, consent rules). One per scene, kept in
// its own content file; none of these values is ever written to the log.
#include <string>

#include "platform/Component.h"
#include "platform/sdk/AdNetwork.h"

namespace ts {

class SdkSettings : public Component {
    TS_COMPONENT(SdkSettings)
public:
    std::string _sdkKey;
    std::string _analyticsApiKey;
    std::string _privacyPolicyUrl;
    std::string _storeUrl;
    float _initLatency = 0.5f;
    float _fillRate = 0.9f;
    float _loadLatency = 2.0f;
    float _displayFailRate = 0.0f;
    float _interstitialSeconds = 5.0f;
    float _rewardedSeconds = 15.0f;
    ConsentDialogState _consentDialogState = ConsentDialogState::Unknown;
    bool _socialInitSucceeds = true;
    // Fields:
    //   _sdkKey               the advertising SDK's key (86 letters, digits or underscores)
    //   _analyticsApiKey      the analytics SDK's key
    //   _privacyPolicyUrl     the privacy-policy page (consent window and settings menu)
    //   _storeUrl             the game's store page (rating prompt)
    //   _initLatency          seconds the ad network takes to initialise
    //   _fillRate             chance that an ad load is filled
    //   _loadLatency          seconds an ad load takes
    //   _displayFailRate      chance that showing a loaded ad fails
    //   _interstitialSeconds  countdown of an interstitial before it may be closed
    //   _rewardedSeconds      countdown a rewarded ad runs before its reward
    //   _consentDialogState   whether consent rules apply to the player: Applies, DoesNotApply,
    //                         Unknown
    //   _socialInitSucceeds   whether the social SDK's start-up succeeds

    void Fields(FieldSink& f) override;
    // Hands the network's behaviour to the scene's SDK stand-ins.
    void Awake() override;

    // The scene's settings, or nullptr (with one log line) when it has none.
    static SdkSettings* Find(Scene& scene);
};

}  // namespace ts
