#pragma once
// The heads-up display: the wallet's amount and a frame-rate counter refreshed once a second.
#include "platform/Component.h"
#include "platform/Object.h"

namespace ts {

class Text;

class HUDHandler : public Component {
    TS_COMPONENT(HUDHandler)
public:
    // _moneyText: the money counter. _fpsText: frames per second.
    Ref<Text> _moneyText;
    Ref<Text> _fpsText;

    // Run-time: real seconds since the frame-rate label was last written.
    float _fpsTimer = 0.0f;

    void Fields(FieldSink& f) override;
    void Update() override;

    void SetMoney(int amount);
};

}  // namespace ts
