#include "ui/HUDHandler.h"

#include <cmath>
#include <string_view>

#include "platform/Fields.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Numbers.h"
#include "platform/Scene.h"
#include "platform/ui/Text.h"

namespace ts {

TS_REGISTER_COMPONENT(HUDHandler)

namespace {

// Writes through a stack buffer: the label's string keeps its storage, so no frame allocates.
void WriteInt(Text& label, long long value) {
    label.SetText(IntText(value).view());
}

}  // namespace

void HUDHandler::Fields(FieldSink& f) {
    f("_moneyText", _moneyText);
    f("_fpsText", _fpsText);
}

void HUDHandler::Update() {
    // Real frame time: the counter measures frames drawn, whatever the time scale.
    const float frame = time().unscaledDeltaTime;
    _fpsTimer += frame;
    if (_fpsTimer <= 1.0f) return;
    _fpsTimer = 0.0f;
    if (frame <= 0.0f) return;
    if (Text* fps = _fpsText.Get()) WriteInt(*fps, std::llround(1.0 / frame));
}

void HUDHandler::SetMoney(int amount) {
    Text* money = _moneyText.Get();
    if (!money) {
        WarnOnce("noMoneyText", "_moneyText is not set; money not shown");
        return;
    }
    WriteInt(*money, amount);
}

}  // namespace ts
