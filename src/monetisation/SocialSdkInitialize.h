#pragma once
// Starts the social network's SDK and activates the app; while the SDK's own screens cover the
// game, the game's time stands still.
#include "platform/Component.h"

namespace ts {

class SocialSdkInitialize : public Component {
    TS_COMPONENT(SocialSdkInitialize)
public:
    void Awake() override;

private:
    void OnInitComplete();
    void OnGameShown(bool isGameShown);
};

}  // namespace ts
