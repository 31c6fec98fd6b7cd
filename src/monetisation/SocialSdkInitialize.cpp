/*
 * Brings the SDK up and then activates the app, straight from Awake or from the init callback.
 */
#include "monetisation/SocialSdkInitialize.h"

#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Scene.h"
#include "platform/sdk/SocialSdk.h"

namespace ts {

TS_REGISTER_COMPONENT(SocialSdkInitialize)

void SocialSdkInitialize::Awake() {
    SocialSdk& sdk = scene().System<SocialSdk>();
    // An SDK that is already up is just activated; Init is skipped, so this component hands over
    // no callbacks.
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        return;
    }
    // The SDK keeps the callbacks; they do nothing once this component is gone.
    const Ref<SocialSdkInitialize> self(this);
    sdk.Init(
        [self] {
            if (SocialSdkInitialize* me = self.Get()) me->OnInitComplete();
        },
        [self](bool shown) {
            if (SocialSdkInitialize* me = self.Get()) me->OnGameShown(shown);
        });
}

void SocialSdkInitialize::OnInitComplete() {
    SocialSdk& sdk = scene().System<SocialSdk>();
    // The init callback carries no result, so the SDK's state is asked for again before
    // activating.
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
    } else {
        Log::Warning("social: the SDK failed to initialise");
    }
}

void SocialSdkInitialize::OnGameShown(bool isGameShown) { scene().clock().timeScale = isGameShown ? 1.0f : 0.0f; }

}  // namespace ts
