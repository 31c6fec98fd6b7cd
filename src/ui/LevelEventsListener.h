#pragma once
// Scene-level wiring: caps the frame rate, shows the player's money on the HUD, and hands other
// components the constructor's template and controller.
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Object.h"

namespace ts {

class ConstructorStates;
class HUDHandler;
class Player;
class ToyTemplate;

class LevelEventsListener : public Component {
    TS_COMPONENT(LevelEventsListener)
public:
    // _player: whose money the HUD shows. _hudHandler: the HUD.
    // ToyTemplate, ConstructorStates: the constructor's objects, read by other components.
    Ref<Player> _player;
    Ref<HUDHandler> _hudHandler;
    Ref<ts::ToyTemplate> ToyTemplate;
    Ref<ts::ConstructorStates> ConstructorStates;

    static constexpr int kTargetFrameRate = 60;

    void Fields(FieldSink& f) override;
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void ShowMoney(int amount);

    EventHandle _moneyChanged;
};

}  // namespace ts
